/*
 * Drives the settings, connection and archive switching windows through their own widgets, without
 * showing them, and checks both what the user would see and what reaches the object behind. Each
 * test builds a form object first and then the Qt window on top of it; a change made in a control
 * is read back from the form, or from the other controls it enables. The message host is created
 * before both, so that questions and errors are recorded and answered instead of waiting for a
 * user. Settings kept in PrgConf are shared by the process, so the tests that use them reset them
 * first.
 */
#include "database/ui/cambiadatabaseform.h"
#include "database/ui/configform.h"
#include "database/ui/loginsqlform.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/ribbon.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Puts known values in the shared configuration. The title and the user name come back in the
// header text checked below.
void configurazione()
{
    PulisciPrgConf();
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    PrgConf.AppInfo.UserName = QStringLiteral("mario");
    PrgConf.AppInfo.Titolo = QStringLiteral("Società di Persone");
}

} // namespace

// The window has one control per entry of the table, shows the scope's tabs and follows the
// enabling rules of the form.
TEST(FinestraConfig, ControlliDallaTabellaEAmbiti)
{
    configurazione();
    // Set before the form is built, so that the number of days starts enabled and the test can
    // watch it being disabled.
    PrgConf.Impostazioni.SuDisco.EseguiBackup = true;
    TMessaggiScriptati host;
    TConfigForm form;
    TConfigFormQt finestra(form);
    // The table drives the check, so a new entry is covered without touching the test. A choice is
    // made of two radio buttons, named after the entry with "Si" and "No" added; any other kind is
    // one widget with the entry's own name.
    for (const TControlloConfig &c : TConfigForm::Controlli()) {
        if (c.Genere == TGenereControlloConfig::Scelta) {
            EXPECT_NE(finestra.findChild<QRadioButton *>(c.Nome + QStringLiteral("Si")), nullptr) << c.Nome.toStdString();
            EXPECT_NE(finestra.findChild<QRadioButton *>(c.Nome + QStringLiteral("No")), nullptr) << c.Nome.toStdString();
        } else {
            EXPECT_NE(finestra.findChild<QWidget *>(c.Nome), nullptr) << c.Nome.toStdString();
        }
    }
    QTabWidget *pagine = finestra.PageControlImpostazioni;
    // Tabs outside the scope are hidden, not removed. They still count in count(), so each one is
    // asked whether it is visible.
    const auto visibili = [&] {
        QStringList t;
        for (int i = 0; i < pagine->count(); ++i)
            if (pagine->isTabVisible(i))
                t << pagine->tabText(i);
        return t;
    };
    EXPECT_EQ(visibili(), QStringList({QStringLiteral("Generale"), QStringLiteral("Backup/Restore"), QStringLiteral("Connessione database")}));
    EXPECT_TRUE(finestra.Bottone(TConfigFormQt::cmdGenerale)->isChecked());
    // Changing scope swaps the tabs and the header together, and moves the check mark from one
    // button to the other.
    finestra.Bottone(TConfigFormQt::cmdApplicazioneUtente)->trigger();
    EXPECT_EQ(visibili(), QStringList({QStringLiteral("Applicazione - Utente")}));
    EXPECT_EQ(finestra.LabelHeader->text(),
              QStringLiteral("Impostazioni valide per l'applicazione e l'utente (Società di Persone * mario)"));
    EXPECT_FALSE(finestra.Bottone(TConfigFormQt::cmdGenerale)->isChecked());
    EXPECT_TRUE(finestra.Bottone(TConfigFormQt::cmdApplicazioneUtente)->isChecked());

    auto *giorni = finestra.findChild<QSpinBox *>(QStringLiteral("EditGiorniBackup"));
    EXPECT_TRUE(giorni->isEnabled());
    // Clearing the box does two things: it disables the field that depends on it and writes the
    // new value to the form.
    finestra.findChild<QCheckBox *>(QStringLiteral("CheckEseguiBackup"))->setChecked(false);
    EXPECT_FALSE(giorni->isEnabled());
    EXPECT_FALSE(form.Valore(QStringLiteral("CheckEseguiBackup")).toBool());
    finestra.findChild<QRadioButton *>(QStringLiteral("SceltaF24ConsideraGiorniNo"))->setChecked(true);
    EXPECT_FALSE(finestra.findChild<QSpinBox *>(QStringLiteral("EditF24GiorniDaConsiderare"))->isEnabled());
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

// The connection window enables what the chosen backend and access need, and forwards "Connetti".
TEST(FinestraLoginSQL, AbilitazioniEControlli)
{
    TMessaggiScriptati host;
    TDBParams p;
    p.CartellaSQLite = QStringLiteral("/tmp/dati");
    // The parameters name no server, so the window opens on SQLite with the folder enabled.
    TLoginSQLForm form(p);
    TLoginSQLFormQt finestra(form);
    EXPECT_TRUE(finestra.RadioSQLite->isChecked());
    EXPECT_TRUE(finestra.EditCartella->isEnabled());
    EXPECT_FALSE(finestra.EditServer->isEnabled());
    EXPECT_EQ(finestra.EditPassword->echoMode(), QLineEdit::Password);
    // The server becomes available at once, but the access fields stay closed until the user asks
    // to change them.
    finestra.RadioPostgreSQL->setChecked(true);
    EXPECT_TRUE(finestra.EditServer->isEnabled());
    EXPECT_FALSE(finestra.EditAutent->isEnabled());
    finestra.CheckModificaAccesso->setChecked(true);
    EXPECT_TRUE(finestra.EditAutent->isEnabled());
    EXPECT_FALSE(finestra.EditUsername->isEnabled());
    // The user name depends on the kind of authentication too: it is still disabled after the box
    // is ticked and opens only with entry 1 of the list.
    finestra.EditAutent->setCurrentIndex(1);
    EXPECT_TRUE(finestra.EditUsername->isEnabled());
    EXPECT_TRUE(finestra.CheckSalvaPassword->isEnabled());
    // The server is still empty, so the form refuses. A result of 0 means that the window was not
    // accepted.
    finestra.ButtonConnetti->click();
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Server non selezionato")}));
    EXPECT_EQ(finestra.result(), 0);
    EXPECT_TRUE(finestra.ButtonConnetti->isDefault());
}

// The connection's protection as a user sets it: encrypted and verified unless "Non cifrata" is
// chosen, after a question whose default keeps the encryption, which leaves no CA certificate to
// give; a CA file that is not there is refused.
TEST(FinestraLoginSQL, ProtezioneDellaConnessioneDallaTastiera)
{
    TMessaggiScriptati host;
    TDBParams p;
    TLoginSQLForm form(p);
    TLoginSQLFormQt finestra(form);
    finestra.RadioPostgreSQL->setChecked(true);
    // With a server given, the check made on "Connetti" gets past it and reaches the certificate.
    QTest::keyClicks(finestra.EditServer, QStringLiteral("db.studio"));
    EXPECT_EQ(finestra.EditModoTLS->currentText(), QStringLiteral("Cifrata, verificati certificato e nome del server"));
    ASSERT_TRUE(finestra.EditCertificatoCA->isEnabled());
    QTest::keyClicks(finestra.EditCertificatoCA, QStringLiteral("/nessuna/ca.crt"));
    finestra.ButtonConnetti->click();
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Certificato CA non trovato: /nessuna/ca.crt")}));
    // Besides the message, the form says which field the user has to correct.
    EXPECT_EQ(form.CampoFocus(), clCertificato);
    EXPECT_EQ(finestra.result(), 0);

    // leaving encryption asks first: "No" keeps it, "Sì" leaves it
    host.Mostrati.clear();
    // The answer is prepared before the key is pressed, because the question is asked and answered
    // inside keyClick. 101 is "No", which is also the default expected below.
    host.Rispondi(101);
    // End moves to the last entry, the unencrypted one. After "No" the list must show the
    // encrypted entry again, and not just keep the old value in the form.
    QTest::keyClick(finestra.EditModoTLS, Qt::Key_End);
    EXPECT_EQ(finestra.EditModoTLS->currentText(), QStringLiteral("Cifrata, verificati certificato e nome del server"));
    // An empty mode stands for the encrypted and verified connection.
    EXPECT_TRUE(form.ModoTLS.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Istruzione, QStringLiteral("Conferma"));
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Con la connessione \"Non cifrata\" i dati delle dichiarazioni e "
                                                                       "la password del database viaggiano in chiaro sulla rete")))
        << host.Mostrati[0].Contenuto.toStdString();
    EXPECT_EQ(host.Mostrati[0].IdPredefinito, 101);
    // 100 is "Sì". The messages are not cleared this time, so the second question brings the count
    // to 2.
    host.Rispondi(100);
    QTest::keyClick(finestra.EditModoTLS, Qt::Key_End);
    EXPECT_EQ(host.Mostrati.size(), 2);
    EXPECT_EQ(finestra.EditModoTLS->currentText(), QStringLiteral("Non cifrata (solo in una rete fidata)"));
    EXPECT_EQ(form.ModoTLS, QStringLiteral("disable"));
    EXPECT_FALSE(finestra.EditCertificatoCA->isEnabled());
    EXPECT_FALSE(finestra.ButtonCertificatoCA->isEnabled());
    // Home returns to the first entry. The mode is empty again, and the path typed earlier is
    // still there, because disabling the field did not clear it.
    QTest::keyClick(finestra.EditModoTLS, Qt::Key_Home);
    EXPECT_TRUE(form.ModoTLS.isEmpty());
    EXPECT_TRUE(finestra.EditCertificatoCA->isEnabled());
    EXPECT_EQ(finestra.EditCertificatoCA->text(), QStringLiteral("/nessuna/ca.crt"));
}

// The switching window lists the archives and enables the row actions only on a focused row.
TEST(FinestraCambiaDatabase, ListaEAzioni)
{
    TMessaggiScriptati host;
    PulisciPrgConf();
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    // The form takes no arguments and finds the current archive through the shared configuration,
    // so this comes before it is built.
    PrgConf.DBParams = archivio.Parametri();
    TCambiaDatabaseForm form;
    TCambiaDatabaseFormQt finestra(form);
    ASSERT_EQ(finestra.ListaDatabase->topLevelItemCount(), 1);
    EXPECT_EQ(finestra.ListaDatabase->topLevelItem(0)->text(1), QStringLiteral("Predefinito"));
    EXPECT_EQ(finestra.ListaDatabase->topLevelItem(0)->text(2), QStringLiteral("Attivo"));
    EXPECT_EQ(finestra.LabelDatabaseCorrente->text(), QStringLiteral("Database corrente: ") + archivio.Parametri().Database);
    // No row has been chosen by the test, so the only archive starts as the current one.
    EXPECT_TRUE(finestra.Bottone(TCambiaDatabaseFormQt::cmdAttiva)->isEnabled());
    // Takes the focus away from the row without emptying the list. Deleting and duplicating have
    // nothing to act on then and must be disabled.
    finestra.ListaDatabase->setCurrentItem(nullptr);
    EXPECT_FALSE(finestra.Bottone(TCambiaDatabaseFormQt::cmdElimina)->isEnabled());
    EXPECT_FALSE(finestra.Bottone(TCambiaDatabaseFormQt::cmdDuplica)->isEnabled());
    finestra.CheckCopiaAnagrafica->setChecked(true);
    EXPECT_TRUE(form.CopiaAnagraficaUnica);
    // Called on the form, as a long copy would do. The two texts must reach two separate labels of
    // the window.
    form.WriteStatusBar(QStringLiteral("Copia tabella : prova"), QStringLiteral("1 di 3"));
    EXPECT_EQ(finestra.StatusOperazione->text(), QStringLiteral("Copia tabella : prova"));
    EXPECT_EQ(finestra.StatusAvanzamento->text(), QStringLiteral("1 di 3"));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}
