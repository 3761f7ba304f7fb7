// Payment lists on both backends: the amount field's button and key, the window's commands through
// its core object, the total written into the field, and the all-or-nothing save.

#include "f24/archiviof24prova.h"
#include "f24/campif24.h"

#include "f24/core/distinte.h"
#include "f24/core/preparazionef24.h"

#include "sections/core/quadri/quadrorl.h"
#include "sections/core/quadri/quadroru.h"

#include "database/core/lock/attesalock.h"
#include "support/attese.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace {

// The ids of the mask fields used by most tests: the amount that owns the list and, below, the
// field that holds the list's key.
constexpr int IdImporto = 109;
// The buttons of the questions, in order: "Sì", "No", "Annulla".
constexpr int Si = 100;
constexpr int No = 101;
constexpr int Annulla = 102;
constexpr int IdChiave = 999;
const QString Rata = QStringLiteral("rata");

// The window double: runs the steps on the window's state while it is "shown".
class TFinestraDistinteProva {
public:
    // Takes the place of the real window: ApriDistinta hands it the form object, and the given
    // steps act on it as the user would. A second double in the same test replaces the first.
    explicit TFinestraDistinteProva(std::function<void(TDistinteForm &)> Passi) : m_passi(std::move(Passi))
    {
        ImpostaFinestraDistinte([this](TDistinteForm &f) {
            ++Aperture;
            Caption = f.Caption();
            // Loading comes before the steps because a form that has not read its list refuses to
            // save. If it fails, the ASSERT leaves the handler and the steps are not run.
            ASSERT_TRUE(f.Carica());
            m_passi(f);
        });
    }
    // The installed handler holds a pointer to this object, so it must be removed before the
    // object goes away.
    ~TFinestraDistinteProva() { ImpostaFinestraDistinte({}); }
    int Aperture = 0;
    QString Caption;

private:
    std::function<void(TDistinteForm &)> m_passi;
};

} // namespace

// The sum is taken first and rounded afterwards: 10.40 + 20.30 = 30.70 gives 31, where rounding
// each item would give 30. Halves move away from zero, as -0.5 to -1. 0.2 + 0.295 = 0.495 is
// expected to give 1, which agrees with rounding to cents (0.50) before rounding to euros.
TEST(Distinte, TotaleArrotondatoComeGliImporti)
{
    struct {
        std::vector<const char *> Voci;
        const char *Totale;
    } const casi[] = {
        {{"10.40", "20.30"}, "31"}, {{"10.49"}, "10"}, {{"0.2", "0.295"}, "1"}, {{"-0.5"}, "-1"}, {{}, "0"},
    };
    for (const auto &c : casi) {
        QList<TVoceDistinta> voci;
        for (const char *v : c.Voci)
            voci.append({QString(), D(v)});
        EXPECT_EQ(TotaleDistinta(voci), D(c.Totale)) << c.Totale;
    }
}

class DbDistinte : public TProvaArchivioF24 {
protected:
    void SetUp() override
    {
        TProvaArchivioF24::SetUp();
        // The amount starts at zero because a list is not opened on an amount that has no stored
        // items behind it.
        campi.Valori = {{IdImporto, QStringLiteral("0")}, {IdChiave, QStringLiteral("20250101120000000")}};
    }
    QStringList voci(const QString &Key42 = QStringLiteral("20250101120000000"))
    {
        // Reads the table directly, so the checks do not depend on the code under test. The rows
        // come by description and not in the order of the save. The key is pasted into the text,
        // so it suits plain keys and not one with quotes.
        return RigheQuery(QStringLiteral("select descriz, importo from %1 where key1 = '%2' and key2 = 'rata' and key42 = '%3' order by descriz")
                              .arg(GetNomeTabellaRes(IdResDistinte), Cf, Key42));
    }
    const QString Cf = CfSocieta;
    TCampiF24 campi;
};

// Follows a list from the first item to the reopening: the items are typed, saved, totalled in the
// amount field, counted from the table and read back.
TEST_F(DbDistinte, VociSommateEArrotondateNelCampo)
{
    TFinestraDistinteProva finestra([](TDistinteForm &f) {
        // Nuova returns the index of the item it adds, which is 0 in an empty list.
        f.ImpostaDescrizione(f.Nuova(), QStringLiteral("Prima"));
        f.ImpostaImporto(0, D("10.40"));
        const int seconda = f.Nuova();
        f.ImpostaDescrizione(seconda, QStringLiteral("Seconda"));
        f.ImpostaImporto(seconda, D("20.30"));
        EXPECT_TRUE(f.Modificato());
        EXPECT_EQ(f.Totale(), TDecimale(31));
        ASSERT_TRUE(f.Salva());
        // A successful save clears the modified mark, so closing has nothing left to ask.
        EXPECT_FALSE(f.Modificato());
    });
    ApriDistinta(campi, Cf, IdImporto, Rata, IdChiave);
    EXPECT_EQ(finestra.Caption, QStringLiteral("Distinta - ") + Cf + QStringLiteral(" - rata"));
    EXPECT_EQ(campi.GetMaskObjAsDecimale(IdImporto), TDecimale(31));
    // The items keep their cents: 10.4 and 20.3 are stored as typed, and the rounding to 31
    // touches the total alone.
    EXPECT_EQ(voci(), QStringList({QStringLiteral("Prima|10.4"), QStringLiteral("Seconda|20.3")}));
    EXPECT_EQ(GetCountDistinte(campi, Cf, Rata, IdChiave), 2);
    EXPECT_EQ(GetTotaleDistinte(campi, Cf, Rata, IdChiave), TDecimale(31));
    // the button shows the list now has items
    ASSERT_EQ(campi.BottoniChiave[IdImporto].size(), 1);
    EXPECT_EQ(campi.BottoniChiave[IdImporto][0].Immagine, ImmagineDistintaPresente);

    // reopened: the items in the order of the save; the amount (now 31) no longer blocks the list
    QList<TVoceDistinta> lette;
    // Replaces the first double, so the second opening only copies out what was loaded.
    TFinestraDistinteProva rilettura([&](TDistinteForm &f) { lette = f.Voci(); });
    ApriDistinta(campi, Cf, IdImporto, Rata, IdChiave);
    EXPECT_EQ(lette, (QList<TVoceDistinta>{{QStringLiteral("Prima"), D("10.4")}, {QStringLiteral("Seconda"), D("20.3")}}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Each refusal happens before the window is shown and leaves its own message.
TEST_F(DbDistinte, ImportoSenzaDistintaRifiutatoEChiaveMancante)
{
    campi.Valori[IdImporto] = QStringLiteral("150");
    TFinestraDistinteProva finestra([](TDistinteForm &) {});
    ApriDistinta(campi, Cf, IdImporto, Rata, IdChiave);
    EXPECT_EQ(finestra.Aperture, 0);
    // The amount is still 150, yet the message is now about the key: the key is checked before the
    // amount.
    campi.Valori[IdChiave] = QString();
    ApriDistinta(campi, Cf, IdImporto, Rata, IdChiave);
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Per inserire le distinte è necessario azzerare il campo."),
                                         QStringLiteral("IdMask42 non assegnato")}));
    // Without a row name the count is zero and the message names the function that was called.
    EXPECT_EQ(GetCountDistinte(campi, Cf, QString(), IdChiave), 0);
    EXPECT_EQ(host.Testi().last(), QStringLiteral("IdRigo non assegnato: GetCountDistinte"));
}

// Two lists that differ in the last digit of the key must not touch each other, and a list emptied
// by the user must bring the amount back to zero.
TEST_F(DbDistinte, ListaVuotaScriveZeroEDueChiaviRestanoDistinte)
{
    ASSERT_TRUE(SalvaDistinta({Cf, Rata, QStringLiteral("20250101120000000")}, {{QStringLiteral("A"), D("5")}}));
    ASSERT_TRUE(SalvaDistinta({Cf, Rata, QStringLiteral("20250101120000001")}, {{QStringLiteral("B"), D("7")}}));
    campi.Valori[IdImporto] = QStringLiteral("5");
    // Answers are queued in advance: the question comes up inside ApriDistinta, which does not
    // return until the steps are done.
    host.Rispondi(Si);
    TFinestraDistinteProva finestra([](TDistinteForm &f) { EXPECT_TRUE(f.EliminaTutte()); });
    ApriDistinta(campi, Cf, IdImporto, Rata, IdChiave);
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Eliminare tutte le distinte?")}));
    // The steps never call Salva, yet once ApriDistinta returns the field is zero and the rows of
    // this key are gone.
    EXPECT_EQ(campi.GetMaskObjAsDecimale(IdImporto), TDecimale());
    EXPECT_TRUE(voci().isEmpty());
    EXPECT_EQ(voci(QStringLiteral("20250101120000001")), QStringList({QStringLiteral("B|7")}));

    // a list key read from a stored row is a value, quotes and all
    const QString strana = QStringLiteral("K' or \"1\"=\"1");
    ASSERT_TRUE(SalvaDistinta({Cf, Rata, strana}, {{QStringLiteral("C"), D("2.6")}}));
    campi.Valori[IdChiave] = strana;
    // A key pasted into the query text could change its condition. The count of one, the total of
    // 2.6 rounded to 3 and the untouched list B show that it is handled as a value.
    EXPECT_EQ(GetCountDistinte(campi, Cf, Rata, IdChiave), 1);
    EXPECT_EQ(GetTotaleDistinte(campi, Cf, Rata, IdChiave), TDecimale(3));
    EXPECT_EQ(voci(QStringLiteral("20250101120000001")), QStringList({QStringLiteral("B|7")}));
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Eliminare tutte le distinte?")}));
}

// Deleting asks first, and anything other than "Sì" leaves the items as they are, including a
// question closed without a button.
TEST_F(DbDistinte, EliminaSoloConSi)
{
    ASSERT_TRUE(SalvaDistinta({Cf, Rata, QStringLiteral("20250101120000000")},
                              {{QStringLiteral("Uno"), D("1")}, {QStringLiteral("Due"), D("2")}}));
    campi.Valori[IdImporto] = QStringLiteral("3");
    // Four answers for the four questions below, used in this order.
    host.Rispondi(0);  // the question closed without a button
    host.Rispondi(No);
    host.Rispondi(0);
    host.Rispondi(Si);
    // Index 0 is "Uno", the first item saved, although the table helper sorts "Due" before it.
    TFinestraDistinteProva finestra([](TDistinteForm &f) {
        EXPECT_FALSE(f.Elimina(0));
        EXPECT_FALSE(f.Elimina(0));
        EXPECT_FALSE(f.EliminaTutte());
        EXPECT_EQ(f.Voci().size(), 2);
        EXPECT_TRUE(f.Elimina(0));
    });
    ApriDistinta(campi, Cf, IdImporto, Rata, IdChiave);
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Elimina elemento: Uno"), QStringLiteral("Elimina elemento: Uno"),
                                         QStringLiteral("Eliminare tutte le distinte?"), QStringLiteral("Elimina elemento: Uno")}));
    EXPECT_EQ(voci(), QStringList({QStringLiteral("Due|2")}));
    // The amount goes from 3 to 2: the confirmed deletion reaches both the table and the field
    // without a call to Salva.
    EXPECT_EQ(campi.GetMaskObjAsDecimale(IdImporto), TDecimale(2));
}

// Closing with unsaved changes has three outcomes: cancelling or dismissing the question keeps the
// window open, "No" closes without saving, and "Sì" saves and then closes.
TEST_F(DbDistinte, ChiusuraConModifiche)
{
    TFinestraDistinteProva finestra([this](TDistinteForm &f) {
        f.ImpostaImporto(f.Nuova(), D("4"));
        host.Rispondi(Annulla);
        EXPECT_FALSE(f.PuoChiudere());
        host.Rispondi(0);
        EXPECT_FALSE(f.PuoChiudere());
        host.Rispondi(No);
        EXPECT_TRUE(f.PuoChiudere());
        // "No" has written nothing. The change is still pending in the form, so the next call asks
        // again and can be answered with "Sì".
        EXPECT_TRUE(voci().isEmpty());
        host.Rispondi(Si);
        EXPECT_TRUE(f.PuoChiudere());
    });
    ApriDistinta(campi, Cf, IdImporto, Rata, IdChiave);
    // One question for each of the four calls.
    EXPECT_EQ(host.Mostrati.size(), 4);
    EXPECT_EQ(voci(), QStringList({QStringLiteral("|4")}));
    EXPECT_EQ(campi.GetMaskObjAsDecimale(IdImporto), TDecimale(4));
}

// Saving deletes the old items and inserts the new ones in one transaction, so a failure at any
// insert must bring the old items back.
TEST_F(DbDistinte, SalvataggioInterrottoLasciaLaListaDiPrima)
{
    const TChiaveDistinta chiave{Cf, Rata, QStringLiteral("20250101120000000")};
    ASSERT_TRUE(SalvaDistinta(chiave, {{QStringLiteral("Vecchia"), D("9")}}));
    // the second item cannot be stored: the delete and the first insert are undone with it
    EXPECT_FALSE(SalvaDistinta(chiave, {{QStringLiteral("Nuova"), D("1")}, {QString(101, u'x'), D("2")}}));
    // The description of 101 characters is what gets refused. It comes second, so the failure
    // falls after the delete and one good insert, when the most has to be undone.
    EXPECT_FALSE(host.Mostrati.isEmpty());
    EXPECT_EQ(voci(), QStringList({QStringLiteral("Vecchia|9")}));
}

// A second workstation is changing the same rows: the user gives up waiting, the failure is told,
// the stored list and the amount stay and the changes wait to be saved; once the other is done,
// the same save goes through.
TEST_F(DbDistinte, SecondaPostazioneSullaStessaLista)
{
    ASSERT_TRUE(SalvaDistinta({Cf, Rata, QStringLiteral("20250101120000000")}, {{QStringLiteral("Vecchia"), D("9")}}));
    campi.Valori[IdImporto] = QStringLiteral("9");
    // A second connection to the same database, with its own transaction.
    TAltraPostazione altra(archivio.archivio.Parametri());
    ASSERT_TRUE(altra.Esegui(QStringLiteral("begin")));
    // Deleted but not committed: the other connection now holds these rows, and a save of the same
    // list has to wait.
    ASSERT_TRUE(altra.Esegui(QStringLiteral("delete from %1 where key1 = '%2'").arg(GetNomeTabellaRes(IdResDistinte), Cf)));
    int attese = 0;
    // Called when a save runs into the lock. It tries once more, counts the wait and returns false
    // to give up.
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;  // the user gives up
    });
    TFinestraDistinteProva finestra([&](TDistinteForm &f) {
        f.ImpostaImporto(f.Nuova(), D("4"));
        EXPECT_FALSE(f.Salva());
        // A failed save keeps the modified mark, so the typed item is not lost and can be saved
        // again.
        EXPECT_TRUE(f.Modificato());
        EXPECT_EQ(campi.GetMaskObjAsDecimale(IdImporto), TDecimale(9));
        // The other connection's delete is not committed, so it cannot be seen here and the old
        // item is still read.
        EXPECT_EQ(voci(), QStringList({QStringLiteral("Vecchia|9")}));
        EXPECT_FALSE(host.Mostrati.isEmpty());
        host.Mostrati.clear();
        // Ends the other transaction without effect and releases the rows, so the same form can
        // now save.
        ASSERT_TRUE(altra.Esegui(QStringLiteral("rollback")));
        EXPECT_TRUE(f.Salva());
    });
    ApriDistinta(campi, Cf, IdImporto, Rata, IdChiave);
    // The handler refers to a local counter, so it is removed before the test ends.
    ImpostaFinestraAttesaLock({});
    EXPECT_GE(attese, 1);
    EXPECT_EQ(voci(), QStringList({QStringLiteral("|4"), QStringLiteral("Vecchia|9")}));
    // The old 9 and the new 4: the form had loaded the stored item, so the repeated save writes
    // both.
    EXPECT_EQ(campi.GetMaskObjAsDecimale(IdImporto), TDecimale(13));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A list that could not be read is never saved over: what is stored stays.
TEST_F(DbDistinte, ListaNonLettaNonSiSalva)
{
    const TChiaveDistinta chiave{Cf, Rata, QStringLiteral("20250101120000000")};
    ASSERT_TRUE(SalvaDistinta(chiave, {{QStringLiteral("Vecchia"), D("9")}}));
    const QString tabella = GetNomeTabellaRes(IdResDistinte);
    // With the table under another name the reading must fail. Both uses of %1 are replaced by the
    // one argument.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("alter table %1 rename to %1_altrove").arg(tabella)));
    // Built directly and without the window double, because the double insists that loading
    // succeeds.
    TDistinteForm form(campi, chiave, IdImporto);
    EXPECT_FALSE(form.Carica());
    EXPECT_EQ(host.Mostrati.size(), 1);
    host.Mostrati.clear();
    // The table is back before the save is tried, so the refusal can only come from the failed
    // loading. Saving here would have replaced the stored item with the new one.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("alter table %1_altrove rename to %1").arg(tabella)));
    form.ImpostaImporto(form.Nuova(), D("4"));
    EXPECT_FALSE(form.Salva());
    EXPECT_EQ(voci(), QStringList({QStringLiteral("Vecchia|9")}));
    EXPECT_EQ(campi.GetMaskObjAsDecimale(IdImporto), TDecimale());
}

// Another workstation killed while it saves the same list: the list stored before stays whole,
// and the list can be saved again afterwards.
TEST_F(DbDistinte, SalvataggioDiUnProcessoUccisoLasciaLaListaDiPrima)
{
    const QString key42 = QStringLiteral("20250101120000000");
    ASSERT_TRUE(SalvaDistinta({Cf, Rata, key42}, {{QStringLiteral("Vecchia"), D("9")}, {QStringLiteral("Seconda"), D("1")}}));
    const TDBParams &p = archivio.archivio.Parametri();
    QProcess aiuto;
    // The arguments follow the order the helper program reads: backend, SQLite folder, database,
    // key1 and list key.
    aiuto.start(ProgrammaAiuto(AIUTO_DISTINTE), {archivio.archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                 p.CartellaSQLite, p.Database, Cf, key42});
    // The helper prints once it has stopped between the delete and the first insert, so from here
    // on its transaction is open and half done.
    ASSERT_TRUE(aiuto.waitForReadyRead(LimiteAttesaMs)) << aiuto.readAllStandardError().toStdString();
    ASSERT_EQ(aiuto.readAllStandardOutput().trimmed(), QByteArray("A META"));
    // Killed outright, so the helper cannot roll back by itself: undoing the delete is left to the
    // database.
    aiuto.kill();
    ASSERT_TRUE(aiuto.waitForFinished(LimiteAttesaMs));
    EXPECT_EQ(voci(), QStringList({QStringLiteral("Seconda|1"), QStringLiteral("Vecchia|9")}));
    // what the dead process held is released: the list is saved again
    const QDeadlineTimer limite(LimiteAttesaMs);
    bool salvata = false;
    // The server may take a moment to notice that the connection is dead, so the save is tried
    // again until it succeeds or the time runs out. The assignment in the condition is intended: a
    // success ends the loop at once.
    while (!(salvata = SalvaDistinta({Cf, Rata, key42}, {{QStringLiteral("Dopo"), D("3")}})) && !limite.hasExpired()) {
        // Messages of a failed try are expected here and are dropped.
        host.Mostrati.clear();
        QThread::msleep(100);
    }
    EXPECT_TRUE(salvata);
    EXPECT_EQ(voci(), QStringList({QStringLiteral("Dopo|3")}));
}

// Preparing an amount field does two things: it adds the list button and gives the row a key if it
// has none.
TEST_F(DbDistinte, BottoneEChiaveDellaRiga)
{
    campi.Valori[IdChiave] = QString();
    AggiornaBottoneDistinta(campi, Cf, IdImporto, Rata, IdChiave);
    const QString chiave = campi.GetMaskObjAsString(IdChiave);
    // As long as the sample keys above, such as 20250101120000000.
    EXPECT_EQ(chiave.size(), 17);
    AggiornaBottoneDistinta(campi, Cf, IdImporto, Rata, IdChiave);
    // The key must not change once given, since the stored items are filed under it. The second
    // call also adds no second button.
    EXPECT_EQ(campi.GetMaskObjAsString(IdChiave), chiave);
    ASSERT_EQ(campi.BottoniChiave[IdImporto].size(), 1);
    const TCampiF24::TBottone &b = campi.BottoniChiave[IdImporto][0];
    EXPECT_EQ(b.Caption, QStringLiteral("Distinta"));
    EXPECT_EQ(b.Hint, QStringLiteral("Distinta: rata"));
    EXPECT_EQ(b.Immagine, ImmagineDistintaVuota);

    // silent recalculation: nothing
    TCampiF24 silenziosi;
    // A recalculation without a visible mask must leave the fields as they were, so neither a key
    // nor a button is made.
    silenziosi.Ricalcolo = true;
    AggiornaBottoneDistinta(silenziosi, Cf, IdImporto, Rata, IdChiave);
    EXPECT_TRUE(silenziosi.BottoniChiave.isEmpty());
    EXPECT_TRUE(silenziosi.Valori.isEmpty());
    // a mask without the key field: the button only
    TCampiF24 senzaChiave;
    senzaChiave.Mancanti = {IdChiave};
    AggiornaBottoneDistinta(senzaChiave, Cf, IdImporto, Rata, IdChiave);
    EXPECT_EQ(senzaChiave.BottoniChiave[IdImporto].size(), 1);
    // With no field for the key there can be no list, so the total is zero and nothing is
    // reported.
    EXPECT_EQ(GetTotaleDistinte(senzaChiave, Cf, Rata, IdChiave), TDecimale());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The list of section RU's amount 245 ("RU512Altri") reaches the section through the entries the
// F24 subsystem installs: the button after loading, and the check when the amount is left.
TEST_F(DbDistinte, ListaDelQuadroRU)
{
    // Must come before the section's events, because the section reaches the lists through what is
    // installed here.
    InstallaServiziF24();
    const QString chiave = QStringLiteral("20250101120000001");
    ASSERT_TRUE(SalvaDistinta({Cf, QStringLiteral("RU512Altri"), chiave},
                              {{QStringLiteral("Prima"), D("10.40")}, {QStringLiteral("Seconda"), D("20.30")}}));
    campi.Chiave = Cf;
    // Field 245 is the amount and 320 holds the list's key. The items sum to 30.70, so the list is
    // worth 31 and the 30 written here disagrees with it.
    campi.Valori = {{15, 2}, {245, QStringLiteral("30")}, {320, chiave}};
    TQuadroRU ru;
    ru.ImpostaCampi(&campi);
    ru.GestisciEvento(MSG_DORIPRESA, 0, 0);
    ASSERT_EQ(campi.BottoniChiave[245].size(), 1);
    EXPECT_EQ(campi.BottoniChiave[245][0].Immagine, ImmagineDistintaPresente);

    ru.GestisciEvento(MSG_ON_EXIT, 245, 0);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("L'importo è diverso da quanto indicato nella distinta, modificare la distinta")});
    // The focus is put back on the amount, so the user stays on the field to be corrected.
    EXPECT_EQ(campi.Focus, 245);
    host.Mostrati.clear();
    // The rounded total of the list, which ends the disagreement.
    campi.Valori[245] = QStringLiteral("31");
    ru.GestisciEvento(MSG_ON_EXIT, 245, 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Section RL: each amount of section II has its own list, named by its field's id and keyed in field
// 999. The total is compared in whole euros: a list of 100.40 agrees with 100 and not with 101.
TEST_F(DbDistinte, ListeDelQuadroRL)
{
    // the take-over also sums the section's further elements
    ASSERT_TRUE(CreaTabellaDaIdRes(campi::rl::Quadro::Numero, QString(), QString(), false, true));
    InstallaServiziF24();
    const QString chiave = QStringLiteral("20250101120000002");
    // The row name is the field's id as text. 60.20 + 40.20 = 100.40, so the list is worth 100.
    ASSERT_TRUE(SalvaDistinta({Cf, QStringLiteral("110"), chiave}, {{QStringLiteral("Prima"), D("60.20")}, {QStringLiteral("Seconda"), D("40.20")}}));
    campi.Chiave = Cf;
    campi.Valori = {{15, 1}, {999, chiave}};
    TQuadroRL rl;
    rl.ImpostaCampi(&campi);
    rl.GestisciEvento(MSG_DORIPRESA, 0, 0);
    for (int id : {108, 109, 110, 210, 111, 120, 121, 123, 124, 125, 126, 127, 128})
        EXPECT_EQ(campi.BottoniChiave[id].size(), 1) << id;
    EXPECT_EQ(campi.BottoniChiave[110][0].Immagine, ImmagineDistintaPresente);
    // Field 108 shares the key in field 999 but has no items under the name "108", so its button
    // shows an empty list.
    EXPECT_EQ(campi.BottoniChiave[108][0].Immagine, ImmagineDistintaVuota);
    // Field 211 gets no button, although its neighbour 210 does.
    EXPECT_FALSE(campi.BottoniChiave.contains(211));

    const struct {
        int Campo;
        const char *Valore;
        bool Avviso;
    } casi[] = {{110, "100", false}, {110, "101", true}, {110, "99", true}, {108, "5", false}, {101, "7", false}};
    for (const auto &c : casi) {
        // Messages and focus are reset for each case, so a warning from the previous one is not
        // counted again.
        host.Mostrati.clear();
        campi.Focus = 0;
        campi.Valori[c.Campo] = QString::fromLatin1(c.Valore);
        rl.GestisciEvento(MSG_ON_EXIT, c.Campo, 0);
        EXPECT_EQ(host.Testi(), c.Avviso ? QStringList{QStringLiteral("L'importo è diverso da quanto indicato nella distinta, modificare la distinta")}
                                         : QStringList())
            << c.Campo << " " << c.Valore;
        EXPECT_EQ(campi.Focus, c.Avviso ? c.Campo : 0) << c.Campo << " " << c.Valore;
    }
    host.Mostrati.clear();
}
