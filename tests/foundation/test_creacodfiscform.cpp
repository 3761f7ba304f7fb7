/*
 * Drives two dialogs with simulated keys and clicks and checks what they show and return: one
 * builds an Italian codice fiscale from personal data, the other edits a short code. Widgets are
 * looked up by object name, so renaming one in a form breaks these tests. Some tests build the
 * form directly on a fixed list of municipalities and inspect it between steps. The others call
 * functions that block while their window is open, so the user's actions must be queued before the
 * call.
 */
#include "foundation/core/riferimento/comunicf.h"
#include "foundation/ui/dialoghi/creacodfiscform.h"
#include "foundation/ui/dialoghi/inputcodiceform.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QList<TComuneCF> comuniDiProva()
{
    return {{QStringLiteral("F205"), QStringLiteral("MI"), QString(), QStringLiteral("MILANO")},
            {QStringLiteral("H501"), QStringLiteral("RM"), QString(), QStringLiteral("ROMA")},
            {QStringLiteral("Z404"), QStringLiteral("EE"), QString(), QStringLiteral("STATI UNITI D'AMERICA")}};
}

// Looks a widget up by type and object name. The check is an EXPECT because googletest's ASSERT
// macros return without a value, which a function returning a pointer does not allow.
template <typename T>
T *figlio(QWidget *finestra, const char *nome)
{
    T *w = finestra->findChild<T *>(QLatin1String(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

// Types into an edit as a user would: select what is there, then the keys.
void digita(QWidget *finestra, const char *nome, const QString &testo)
{
    auto *edit = figlio<QLineEdit>(finestra, nome);
    // Backspace over the selection empties the field even when testo is empty, since keyClicks
    // then sends nothing. Typing key by key lets a field refuse single characters.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, testo);
}

void scegliComune(QWidget *finestra, const QString &codice)
{
    auto *combo = figlio<QComboBox>(finestra, "EditComuneNascita");
    // The code is searched in column 0. With no match, value(0) is an invalid index whose row is
    // -1, which clears the choice in the combo.
    combo->setCurrentIndex(combo->model()->match(combo->model()->index(0, 0), Qt::DisplayRole, codice).value(0).row());
}

// A temporary SQLite connection of its own.
class TConnessioneProva {
public:
    TConnessioneProva()
    {
        // The connection has a name of its own, so the default one stays untouched. A second
        // instance alive at the same time would replace this connection.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prova-cf"));
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        m_db.open();
    }
    ~TConnessioneProva()
    {
        m_db.close();
        // Qt wants no QSqlDatabase object left on a connection that is being removed, so the
        // member lets go of it first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("prova-cf"));
    }
    QSqlDatabase Db() const { return m_db; }

private:
    QSqlDatabase m_db;
};

// Runs once the next modal window is up.
void quandoAperta(std::function<void(QWidget *)> azione)
{
    // The zero timer waits for an event loop, here the one the modal window starts, so this must
    // be called before the blocking function. The action has to close the window, or the call
    // under test does not return. azione is captured by copy because this function ends before it
    // runs.
    QTimer::singleShot(0, [azione] {
        QWidget *finestra = QApplication::activeModalWidget();
        ASSERT_NE(finestra, nullptr);
        azione(finestra);
    });
}

} // namespace

TEST(CreaCodFiscForm, SalvaAbilitatoSoloConCodiceValido)
{
    TMessaggiScriptati host;
    TCreaCodFiscForm finestra(comuniDiProva());
    auto *salva = figlio<QPushButton>(&finestra, "ButtonSalva");
    auto *risultato = figlio<QLineEdit>(&finestra, "EditCodFiscResult");
    EXPECT_FALSE(salva->isEnabled());

    digita(&finestra, "EditCognome", QStringLiteral("rossi"));
    EXPECT_EQ(figlio<QLineEdit>(&finestra, "EditCognome")->text(), QStringLiteral("ROSSI"));
    EXPECT_EQ(risultato->text(), QStringLiteral("RSS"));
    digita(&finestra, "EditNome", QStringLiteral("Mario"));
    digita(&finestra, "EditDataNascita", QStringLiteral("01a/01/1980"));
    EXPECT_EQ(figlio<QLineEdit>(&finestra, "EditDataNascita")->text(), QStringLiteral("01/01/1980"));
    // Until a sex is chosen the day is coded as for a woman, with 40 added: 1 + 40 = 41. Choosing
    // M brings it back to 01.
    EXPECT_EQ(risultato->text(), QStringLiteral("RSSMRA80A41"));  // no sex chosen yet
    EXPECT_FALSE(salva->isEnabled());
    figlio<QRadioButton>(&finestra, "RadioButtonM")->click();
    EXPECT_EQ(risultato->text(), QStringLiteral("RSSMRA80A01"));
    // Eleven characters would pass as a partita IVA: still not a code to save.
    EXPECT_FALSE(salva->isEnabled());

    scegliComune(&finestra, QStringLiteral("H501"));
    EXPECT_EQ(figlio<QLineEdit>(&finestra, "EditCodCat")->text(), QStringLiteral("H501"));
    EXPECT_EQ(figlio<QLineEdit>(&finestra, "EditProv")->text(), QStringLiteral("RM"));
    EXPECT_EQ(risultato->text(), QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_TRUE(salva->isEnabled());

    // The steps build on each other: each retypes one field and keeps the rest, so a refused value
    // is followed by an accepted one in the same field. 29/02/1980 passes because 1980 was a leap
    // year; 1/1/1980 fails although 01/01/1980 passed above.
    struct Passo { const char *campo, *testo; bool salvabile; } passi[] = {
        {"EditDataNascita", "31/02/1980", false}, {"EditDataNascita", "29/02/1980", true},
        {"EditDataNascita", "1/1/1980", false},   {"EditDataNascita", "05/05/2005", true},
        {"EditCognome", "", false},               {"EditCognome", "D'ANGELO", true},
        {"EditNome", "", false},                  {"EditNome", "GIANFRANCO", true}};
    for (const auto &p : passi) {
        digita(&finestra, p.campo, QString::fromUtf8(p.testo));
        EXPECT_EQ(salva->isEnabled(), p.salvabile) << p.campo << " " << p.testo;
        // The length is tested too because VerificaCodiceFiscale alone can also accept an
        // eleven-character code.
        EXPECT_EQ(salva->isEnabled(), risultato->text().size() == 16
                                          && VerificaCodiceFiscale(risultato->text(), QString(), QString(), true));
    }
    // D'ANGELO gives DNG, the apostrophe being skipped. GIANFRANCO has more than three consonants,
    // so the first, third and fourth are taken: G, F, R. The day 05 becomes 45 once F is chosen.
    EXPECT_EQ(risultato->text(), QStringLiteral("DNGGFR05E05H501") + CarattereControllo(QStringLiteral("DNGGFR05E05H501")));
    figlio<QRadioButton>(&finestra, "RadioButtonF")->click();
    EXPECT_TRUE(risultato->text().startsWith(QStringLiteral("DNGGFR05E45H501")));
    EXPECT_TRUE(salva->isEnabled());
    scegliComune(&finestra, QStringLiteral("Z404"));
    EXPECT_TRUE(salva->isEnabled());
    EXPECT_TRUE(risultato->text().startsWith(QStringLiteral("DNGGFR05E45Z404")));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

// A code that cannot be saved says why under it; a date typed without slashes is read and shown as
// the date fields show it; the municipalities that did not exist on the birth date are greyed with
// the reason (Lucino, ceased in 1928, for a birth in 2009).
TEST(CreaCodFiscForm, DiceIlPercheEDataCompattaEComuniAllaData)
{
    TMessaggiScriptati host;
    TCreaCodFiscForm finestra({{QStringLiteral("E721"), QStringLiteral("CO"), QString(), QStringLiteral("LUCINO")},
                               {QStringLiteral("F205"), QStringLiteral("MI"), QString(), QStringLiteral("MILANO")}});
    finestra.show();
    auto *salva = figlio<QPushButton>(&finestra, "ButtonSalva");
    auto *motivo = figlio<QLabel>(&finestra, "LabelMotivo");
    EXPECT_EQ(motivo->text(), QStringLiteral("Per salvare il codice manca il cognome, il nome, il sesso, la data di nascita, "
                                             "il comune di nascita."));
    digita(&finestra, "EditCognome", QStringLiteral("Jolli"));
    digita(&finestra, "EditNome", QStringLiteral("Mara"));
    figlio<QRadioButton>(&finestra, "RadioButtonF")->click();
    auto *data = figlio<QLineEdit>(&finestra, "EditDataNascita");
    data->setFocus();
    digita(&finestra, "EditDataNascita", QStringLiteral("2105200"));
    // Missing data is reported before wrong data: seven digits are not a date yet, but the label
    // asks only for the municipality. Once that is chosen, the date becomes the reason.
    EXPECT_EQ(motivo->text(), QStringLiteral("Per salvare il codice manca il comune di nascita."));
    scegliComune(&finestra, QStringLiteral("E721"));
    EXPECT_TRUE(motivo->text().startsWith(QStringLiteral("La data di nascita \u00AB2105200\u00BB non è una data")))
        << motivo->text().toStdString();
    QTest::keyClicks(data, QStringLiteral("9"));
    QTest::keyClick(data, Qt::Key_Return);  // on to the next field: the date is shown with its slashes
    EXPECT_EQ(data->text(), QStringLiteral("21/05/2009"));
    EXPECT_TRUE(figlio<QLineEdit>(&finestra, "EditCodFiscResult")->text().startsWith(QStringLiteral("JLLMRA09E61E721")));
    // The code is complete, with day 21 + 40 = 61, but the municipality no longer existed on that
    // date, so saving stays disabled.
    EXPECT_FALSE(salva->isEnabled());
    EXPECT_TRUE(motivo->text().contains(QStringLiteral("Comune di nascita non esistente alla data di nascita"))) << motivo->text().toStdString();
    EXPECT_EQ(salva->toolTip(), motivo->text());
    const auto *comuni = qobject_cast<QStandardItemModel *>(figlio<QComboBox>(&finestra, "EditComuneNascita")->model());
    ASSERT_TRUE(comuni);
    EXPECT_FALSE(comuni->item(0, 2)->isEnabled());
    EXPECT_TRUE(comuni->item(0, 2)->toolTip().startsWith(QStringLiteral("Non esistente al 21/05/2009: cessato il ")))
        << comuni->item(0, 2)->toolTip().toStdString();
    EXPECT_TRUE(comuni->item(1, 2)->isEnabled());

    // In 1909 the municipality still existed, so changing the date alone makes the choice already
    // made valid again.
    digita(&finestra, "EditDataNascita", QStringLiteral("21/05/1909"));
    EXPECT_TRUE(salva->isEnabled());
    EXPECT_TRUE(motivo->text().isEmpty());
    EXPECT_TRUE(comuni->item(0, 2)->isEnabled());
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(CreaCodFiscForm, SalvaRiempieLeInformazioni)
{
    TMessaggiScriptati host;
    TConnessioneProva connessione;
    // The folder set here outlasts the call that uses it, so it is put back to empty right after.
    ImpostaCartellaDatiRiferimento(PercorsoDatiTest(QStringLiteral("riferimento")));
    quandoAperta([](QWidget *finestra) {
        digita(finestra, "EditCognome", QStringLiteral("Bianchi"));
        digita(finestra, "EditNome", QStringLiteral("Laura"));
        figlio<QRadioButton>(finestra, "RadioButtonF")->click();
        digita(finestra, "EditDataNascita", QStringLiteral("05/05/2005"));
        scegliComune(finestra, QStringLiteral("F205"));
        figlio<QPushButton>(finestra, "ButtonSalva")->click();
    });
    TInfoCodiceFiscale info;
    ASSERT_TRUE(CreaCodFiscForm(info, connessione.Db()));
    ImpostaCartellaDatiRiferimento(QString());
    EXPECT_EQ(info.CodiceFiscale, QStringLiteral("BNCLRA05E45F205O"));
    EXPECT_EQ(info.Cognome, QStringLiteral("BIANCHI"));
    EXPECT_EQ(info.Nome, QStringLiteral("LAURA"));
    EXPECT_EQ(info.Sesso, QStringLiteral("F"));
    EXPECT_EQ(info.DataDiNascita, QStringLiteral("05/05/2005"));
    EXPECT_EQ(info.ComuneDiNascita, QStringLiteral("MILANO"));
    EXPECT_EQ(info.CodiceCatastale, QStringLiteral("F205"));
    EXPECT_EQ(info.Provincia, QStringLiteral("MI"));
    EXPECT_TRUE(info.Cap.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // Closed without saving: nothing comes back.
    quandoAperta([](QWidget *finestra) {
        digita(finestra, "EditCognome", QStringLiteral("Bianchi"));
        figlio<QPushButton>(finestra, "ButtonChiudi")->click();
    });
    // The old text shows that closing the window empties the string instead of leaving it alone,
    // and that the surname typed is discarded.
    QString codice = QStringLiteral("vecchio");
    GetCodiceFiscaleDaForm(codice, connessione.Db());
    EXPECT_TRUE(codice.isEmpty());
}

// A default QSqlDatabase is not a usable connection. No action is queued because no window may
// open: the function empties info, returns false and shows a single message.
TEST(CreaCodFiscForm, ElencoIllegibileNessunaFinestra)
{
    TMessaggiScriptati host;
    TInfoCodiceFiscale info;
    info.Cognome = QStringLiteral("vecchio");
    EXPECT_FALSE(CreaCodFiscForm(info, QSqlDatabase()));
    EXPECT_TRUE(info.Cognome.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Elenco dei comuni non disponibile")));
}

TEST(InputCodiceForm, ConfermaEAnnulla)
{
    quandoAperta([](QWidget *finestra) {
        EXPECT_EQ(finestra->windowTitle(), QStringLiteral("Inserimento nuovo codice"));
        auto *edit = figlio<QLineEdit>(finestra, "EditCodice");
        EXPECT_EQ(edit->text(), QStringLiteral("ABC"));
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("def"));
        QTest::keyClick(edit, Qt::Key_Return);  // "Conferma" is the default button
    });
    QString codice = QStringLiteral("abc");
    EXPECT_TRUE(InputCodiceForm(codice));
    EXPECT_EQ(codice, QStringLiteral("ABCDEF"));

    quandoAperta([](QWidget *finestra) {
        QTest::keyClicks(figlio<QLineEdit>(finestra, "EditCodice"), QStringLiteral("x"));
        figlio<QPushButton>(finestra, "ButtonAnnulla")->click();
    });
    // Cancelling leaves the argument as it was, whereas GetCodiceFiscaleDaForm empties its own
    // when closed.
    EXPECT_FALSE(InputCodiceForm(codice));
    EXPECT_EQ(codice, QStringLiteral("ABCDEF"));
}
