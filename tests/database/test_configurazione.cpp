/*
 * Drives the configuration window through TConfigForm and checks where its values end up: in the
 * global PrgConf, in the settings table, in the settings file, and back in a new window. It also
 * runs the commands that start from the window, namely backup, restore and the change of
 * connection parameters. Dialogs and folder choosers are replaced by scripted objects, whose
 * recorded messages are then compared with the expected text. One fixture opens a real archive and
 * loads the settings from it, the other only fills PrgConf in memory. PrgConf, the chooser and the
 * window hooks are global, so the tests set them up afresh and remove the hooks they install.
 */
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/backup/backup.h"
#include "database/core/backup/backupgiornaliero.h"
#include "database/core/finestre/configurazione.h"
#include "database/core/dialetti/dialettopostgres.h"
#include "database/core/sistema/impostazioni.h"
#include "database/core/connessione/infoserver.h"
#include "database/core/lock/locks.h"
#include "database/core/finestre/loginsql.h"
#include "database/core/sistema/tabellesistema.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/finestre/configform.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/configurazione/impostazionidisco.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using G = TGenereControlloConfig;

// The choosers answer what the test put there.
class TFinestreProva : public TInterfacciaFinestre {
public:
    // The object registers itself and withdraws in its destructor, so the global pointer does not
    // outlive it. Use one at a time: the destructor of a second would also remove the first.
    TFinestreProva() { ImpostaInterfacciaFinestre(this); }
    ~TFinestreProva() override { ImpostaInterfacciaFinestre(nullptr); }
    QString ScegliCartella(const QString &, const QString &) override { return Scelta; }
    QString ScegliFile(const QString &, const QString &, const QString &) override { return Scelta; }
    QString Scelta;
};

// Answers each question by the first words of its text; anything else closes without a button.
class THostRisposte : public TMessaggiScriptati {
public:
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &r) override
    {
        // The base class is called for its record of the message, which the tests read through
        // Mostrati and Testi; the answer it returns is dropped in favour of the map below.
        TMessaggiScriptati::MostraDialogo(r);
        for (auto it = Risposte.cbegin(); it != Risposte.cend(); ++it)
            if (r.Contenuto.startsWith(it.key()))
                return {it.value(), false, {}};
        // A question nobody foresaw gets the default answer instead of a button, so a command
        // cannot go ahead on it by accident.
        return {};
    }
    // The key is the beginning of the question, the value the code of the button, 100 for "Si" and
    // 101 for "No". The map is walked in key order and the first match wins, so no key should be
    // the beginning of another.
    QMap<QString, int> Risposte;
};

// A fresh configuration of edition KQW for user "mario", as at start-up, on an archive with the
// settings table and the settings file in a folder of the test.
class DbConfigForm : public ::testing::Test {
protected:
    // The order matters: the connection parameters exist only once the archive is open, and the
    // settings table must be there before Ricarica reads it. A failed ASSERT here keeps the body
    // of the test from running.
    void SetUp() override
    {
        ImpostaConfigurazione();
        ASSERT_TRUE(m_archivio.Apri());
        PrgConf.DBParams = m_archivio.Parametri();
        ASSERT_TRUE(CreaTabellaImpostazioni());
        ASSERT_TRUE(Ricarica());
    }
    // Also called in the middle of a test to imitate a restart: it clears what is in memory but
    // leaves the archive and the folder alone, so whatever comes back afterwards was really
    // stored.
    void ImpostaConfigurazione()
    {
        PulisciPrgConf();
        auto &a = PrgConf.AppInfo;
        a.Sigla = QStringLiteral("KQW");
        a.UserName = QStringLiteral("mario");
        a.Titolo = QStringLiteral("Società di Persone");
        // The final slash is needed because the default folders are made by appending to this
        // text.
        PrgConf.Dirs.App = m_cartella.path() + QStringLiteral("/");
        // The edition macro is joined to the text around it by the compiler, so it has to be a
        // string literal itself.
        PrgConf.Impostazioni.NomeFileSuDisco = m_cartella.filePath(QStringLiteral("Impostazioni_" EDIZIONE_ANNO ".txt"));
        PrgConf.Impostazioni.NomeFileSuDiscoAnnoPrecedente = m_cartella.filePath(QStringLiteral("Impostazioni_" EDIZIONE_ANNO_PRECEDENTE ".txt"));
        PrgConf.FileSemaforo.NomeFile = m_cartella.filePath(QStringLiteral("semaforo.txt"));
        ImpostaPathTelematiciPredefinito();
        // Must follow the application folder and the title, because the default documents folder
        // is built from both: the folder, then "Documenti/", then "Società di Persone/".
        ImpostaPathDocumentiPredefinito();
    }
    // What a new start reads: the settings file and the table.
    bool Ricarica() { return CaricaImpostazioniDaDisco() && CaricaImpostazioni(); }
    // A file that cannot be opened gives an empty text, so a missing file and an empty one look
    // the same to the caller.
    QString LeggiFile() const
    {
        QFile f(PrgConf.Impostazioni.NomeFileSuDisco);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Declared before the archive and therefore destroyed after it, so the folder is still there
    // while the archive closes.
    QTemporaryDir m_cartella;
    TArchivioTest m_archivio;
};

// A value other than the control's current one, inside its bounds.
QVariant altroValore(const TControlloConfig &c, const QVariant &attuale, const QString &cartella)
{
    // There is no default branch: a new kind of control falls through to the invalid value at the
    // end until it gets a case of its own.
    switch (c.Genere) {
    case G::Casella:
    case G::Scelta:
        return !attuale.toBool();
    case G::Numero:
        // Goes up by one and wraps at the top: with bounds 1 and 99, 98 becomes 99 and 99 becomes
        // 1. If both bounds were equal the value would not change, and the caller's ASSERT_NE
        // would stop the test.
        return attuale.toInt() < c.Massimo ? attuale.toInt() + 1 : c.Minimo;
    case G::Testo:
        // The name of the control is part of the value, so two text controls that were swapped or
        // shared a key would be noticed.
        return QStringLiteral("valore di ") + c.Nome;
    case G::Memo:
        // The line break checks that a text of several lines survives being saved and read again.
        return QStringLiteral("Buongiorno,\nin allegato ") + c.Nome;
    case G::Data:
        return QStringLiteral("31/12/2026");
    case G::Cartella:
        // Ends with a slash, the form in which the window itself keeps a chosen folder.
        return cartella + QLatin1Char('/') + c.Nome + QLatin1Char('/');
    }
    return {};
}

} // namespace

// Every control of the window goes into its field, is saved where its entry says, and comes back
// after a new start.
TEST_F(DbConfigForm, OgniControlloPassaPerLoStore)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    // The expected values by control name, kept outside the block because they are compared after
    // the first window is gone.
    QHash<QString, QVariant> attesi;
    {
        TConfigForm form;
        for (const TControlloConfig &c : TConfigForm::Controlli()) {
            const QVariant nuovo = altroValore(c, form.Valore(c.Nome), m_cartella.path());
            // Guards the test itself: a value equal to the current one would come back correctly
            // even if nothing had been saved.
            ASSERT_NE(nuovo, form.Valore(c.Nome)) << c.Nome.toStdString();
            form.ImpostaValore(c.Nome, nuovo);
            attesi.insert(c.Nome, nuovo);
        }
        // Up to here the values were only in the window; this call moves them into PrgConf and
        // into their stores.
        ASSERT_TRUE(form.SalvaEdEsci()) << host.TestiUniti().toStdString();
    }
    // The running program has them at once.
    for (const TControlloConfig &c : TConfigForm::Controlli())
        EXPECT_EQ(c.Leggi(), attesi.value(c.Nome)) << c.Nome.toStdString();
    // Each under its key and scope.
    TUniTable *t = LockTabella(QString::fromLatin1(NomeTabellaImpostazioni), QString());
    ASSERT_NE(t, nullptr);
    for (const TControlloConfig &c : TConfigForm::Controlli()) {
        // Controls kept in the file or only in memory have no row in the table.
        if (c.Deposito != TDepositoConfig::Tabella)
            continue;
        QVariant letto;
        // The marker stands for a setting that was not found, so that a missing key is not
        // mistaken for one saved as empty text.
        LeggiImpostazione(t, c.Ambito, c.Chiave, letto, QStringLiteral("<nessuna>"));
        // An EXPECT and not an ASSERT, so that a wrong value does not leave the test before the
        // table is released below.
        EXPECT_EQ(letto.toString(), TestoImpostazione(attesi.value(c.Nome))) << c.Nome.toStdString();
    }
    UnlockTabella(t);
    EXPECT_TRUE(LeggiFile().contains(QStringLiteral("EseguiBackup=")));

    // A new start: the values kept by the store come back into the window.
    ImpostaConfigurazione();
    ASSERT_TRUE(Ricarica());
    TConfigForm riletto;
    // Controls that live only in memory are skipped, since a restart is meant to lose them.
    for (const TControlloConfig &c : TConfigForm::Controlli())
        if (c.Deposito != TDepositoConfig::Memoria)
            EXPECT_EQ(riletto.Valore(c.Nome), attesi.value(c.Nome)) << c.Nome.toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// A save that cannot reach its table must fail as a whole: one message, and the running program
// keeps the old value, so memory and store do not drift apart.
TEST_F(DbConfigForm, SenzaTabellaNonSalvaNiente)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TConfigForm form;
    form.ImpostaValore(QStringLiteral("CheckBoldInput"), true);
    // The table is removed after the window was filled, so the failure happens in the save and not
    // in the loading.
    ASSERT_TRUE(EliminaTabella(QString::fromLatin1(NomeTabellaImpostazioni)));
    EXPECT_FALSE(form.SalvaEdEsci());
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("File tabella: tbl_impostazioni_" EDIZIONE_ANNO " non trovato")}));
    EXPECT_FALSE(PrgConf.Impostazioni.Utente.BoldInput);
}

// A restore with other workstations connected asks, and "No" leaves the archive as it is; with the
// answers given it replaces the archive with the backup.
TEST_F(DbConfigForm, RestoreConAltreConnessioni)
{
    RICHIEDI_BACKEND();
    // An archive holding only the table of the test.
    ASSERT_TRUE(EliminaTabella(QString::fromLatin1(NomeTabellaImpostazioni)));
    ASSERT_TRUE(InitLocks(GetNomeDatabase()));
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    ASSERT_TRUE(CreaTabella(QStringLiteral("prova"), campi));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"PRIMA\")")));
    // The name is built from the instance, the archive and a day, because the restore refuses a
    // file that does not name the archive.
    const QString file = GetDirectoryBackup() + NomeFileBackupGiornaliero(GetNomeIstanza(), GetNomeDatabase(), QStringLiteral("20250101"));
    ASSERT_TRUE(BackupDatabase(GetNomeDatabase(), file, QStringLiteral("Backup"), QStringLiteral("Prova"), true));
    // Written after the backup, so this row tells the two states apart: present means the archive
    // was left alone, absent means it was replaced.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"DOPO\")")));
    TFinestreProva finestre;
    finestre.Scelta = file;

    // Another workstation of the office on the server.
    const QString altra = QStringLiteral("altra-postazione");
    // Only PostgreSQL has a server on which a second connection can be listed; with SQLite the
    // test goes straight to the restore that succeeds.
    if (m_archivio.IsPostgres()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), altra);
        const TDBParams &p = m_archivio.Parametri();
        db.setHostName(p.Server);
        if (p.Porta > 0)
            db.setPort(p.Porta);
        db.setDatabaseName(p.DatabaseServer);
        db.setUserName(p.Username);
        db.setPassword(p.Password);
        // The name the connection declares to the server; the question is expected to show its
        // "redditi-sp" part.
        db.setConnectOptions(QStringLiteral("application_name=redditi-sp#999999"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        THostRisposte host;
        // Goes on at the first question, declines the backup at the second and stops at the third,
        // the one about the other connections.
        host.Risposte = {{QStringLiteral("Attenzione tutti i dati"), 100},
                         {QStringLiteral("Effettuare un backup"), 101},
                         {QStringLiteral("Attenzione: sono presenti altre connessioni"), 101}};
        TConfigForm form;
        EXPECT_FALSE(form.EseguiRestore());
        // The third message. value() gives an empty text if fewer were shown, so the checks below
        // fail instead of reading out of range.
        const QString domanda = host.Testi().value(2);
        EXPECT_TRUE(domanda.contains(QStringLiteral("Nome computer * Applicazione"))) << host.TestiUniti().toStdString();
        EXPECT_TRUE(domanda.contains(QStringLiteral(" * redditi-sp"))) << domanda.toStdString();
        EXPECT_TRUE(domanda.endsWith(QStringLiteral("Procedere comunque con il ripristino del database?")));
        EXPECT_EQ(host.Mostrati.size(), 3);
        // Both rows are still there, "DOPO" first because of the sorting, so the refused restore
        // changed nothing.
        EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova order by key1")),
                  QStringList({QStringLiteral("DOPO"), QStringLiteral("PRIMA")}));
    }
    // Stands outside the block because Qt wants no QSqlDatabase object still using the connection
    // when it is removed. With SQLite the name was never added and the call does nothing.
    QSqlDatabase::removeDatabase(altra);

    THostRisposte host;
    // Now the third question is answered with 100. An answer whose question is never asked does no
    // harm, so the same map serves both kinds of archive.
    host.Risposte = {{QStringLiteral("Attenzione tutti i dati"), 100},
                     {QStringLiteral("Effettuare un backup"), 101},
                     {QStringLiteral("Attenzione: sono presenti altre connessioni"), 100}};
    TConfigForm form;
    EXPECT_TRUE(form.EseguiRestore()) << host.TestiUniti().toStdString();
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Restore del database(") + GetNomeDatabase() +
                                       QStringLiteral(") effettuato.\r\nPer rendere effettive le impostazioni, è necessario "
                                                      "uscire e rientrare nel programma"));
    // Only the row from before the backup is left, which proves that the data was replaced and not
    // merged.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova")), QStringList({QStringLiteral("PRIMA")}));
    FreeLocks();
}

// A backup file that does not name the archive is refused before any question.
TEST_F(DbConfigForm, RestoreDiUnAltroArchivioRifiutato)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TFinestreProva finestre;
    finestre.Scelta = m_cartella.filePath(QStringLiteral("backup__altro_20250101.bak"));
    QFile f(finestre.Scelta);
    // The file is really created, though empty, so the refusal comes from its name and not from
    // its absence.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    TConfigForm form;
    EXPECT_FALSE(form.EseguiRestore());
    // Comparing the whole list also proves that no question came before the refusal.
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Nome file di backup non valido.\r\nNome database: ") + GetNomeDatabase() +
                                         QStringLiteral("\r\nNome file di backup: ") + finestre.Scelta}));
}

// "Esegui backup ora" takes the extra folders of the window and reports the backup.
TEST_F(DbConfigForm, BackupOraConIPercorsiDellaFinestra)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    ASSERT_TRUE(EliminaTabella(QString::fromLatin1(NomeTabellaImpostazioni)));
    ASSERT_TRUE(InitLocks(GetNomeDatabase()));
    // Set before the window is built, because the window takes its starting values from PrgConf.
    // With false, one file is expected in the extra folder.
    PrgConf.Impostazioni.Globale.BackupDiTuttiIDatabase = false;
    QTemporaryDir extra;
    TConfigForm form;
    // The spaces around the path must be trimmed, as the check on PathBackupSupp shows. Positions
    // there start at 0, so the second box is element 1.
    form.ImpostaValore(QStringLiteral("EditPathBackup2"), QStringLiteral("  ") + extra.path() + QStringLiteral("  "));
    EXPECT_TRUE(form.EseguiBackupOra()) << host.TestiUniti().toStdString();
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Backup eseguito")}));
    EXPECT_EQ(PrgConf.Impostazioni.Globale.PathBackupSupp[1], extra.path());
    // The folder was created empty for this test, so the one file in it can only come from this
    // backup.
    EXPECT_EQ(QDir(extra.path()).entryList(QDir::Files).size(), 1);
    FreeLocks();
}

// New connection parameters are saved for the next start only after a connection succeeded; a
// refused one (a wrong password) leaves the settings file as it was and shows the driver's error.
TEST_F(DbConfigForm, ParametriDiConnessione)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    PrgConf.DBParams.Database = GetNomeDatabase();
    // Written first so that the file has a known content to compare with after the refused
    // attempt.
    ASSERT_TRUE(SalvaParametriDatabase(PrgConf.DBParams));
    const QString prima = LeggiFile();
    const TDBParams p = m_archivio.Parametri();
    QString password = QStringLiteral("sbagliata");
    // Takes the place of the login window: it fills the fields and returns the outcome of the
    // connection. The password is captured by reference, so changing the variable later changes
    // what the second attempt sends.
    ImpostaFinestraLoginSQL([&](TLoginSQLForm &form) {
        form.PostgreSQL = p.Backend == TBackend::PostgreSQL;
        // For SQLite the folder is placed under "semaforo.txt", which is created as an ordinary
        // file further down, so the folder cannot be made and the connection fails.
        form.CartellaSQLite = form.PostgreSQL ? p.CartellaSQLite : m_cartella.filePath(QStringLiteral("semaforo.txt/x"));
        form.Server = p.Server;
        form.Porta = p.Porta;
        form.DatabaseServer = p.DatabaseServer;
        if (form.PostgreSQL) {
            form.ImpostaModificaAccesso(true);
            form.ImpostaAutenticazione(1);
            form.Username = p.Username;
            form.Password = password;
            form.SalvaPassword = true;
        }
        return form.Connetti();
    });
    QFile semaforo(PrgConf.FileSemaforo.NomeFile);
    if (p.Backend == TBackend::SQLite) {
        // The folder of the embedded archive cannot be made under a file.
        ASSERT_TRUE(semaforo.open(QIODevice::WriteOnly));
        semaforo.close();
    }
    TConfigForm form;
    EXPECT_FALSE(form.ModificaParametriConnessione());
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Impossibile connettersi al server: ")));
    // The beginning of the message is common to both; the reason differs, a rejected login for
    // PostgreSQL and an unusable folder for SQLite.
    EXPECT_TRUE(host.Testi()[0].contains(p.Backend == TBackend::PostgreSQL ? QStringLiteral("Accesso negato dal server")
                                                                           : QStringLiteral("Cartella dell'archivio non disponibile")))
        << host.Testi()[0].toStdString();
    EXPECT_EQ(LeggiFile(), prima);
    // The obstacle is removed again. With PostgreSQL the file was not created here, and a failed
    // removal is of no interest.
    semaforo.remove();

    // The attempt that succeeds is made only with PostgreSQL, where correcting the password is
    // enough.
    if (p.Backend == TBackend::PostgreSQL) {
        host.Mostrati.clear();
        password = p.Password;
        host.Rispondi(100);  // the server already holds the main archive: go on
        EXPECT_TRUE(form.ModificaParametriConnessione()) << host.TestiUniti().toStdString();
        EXPECT_EQ(host.Testi().last(), QStringLiteral("Per rendere effettive le impostazioni, è necessario uscire e rientrare nel programma"));
        const QString dopo = LeggiFile();
        EXPECT_TRUE(dopo.contains(QStringLiteral("Backend=PostgreSQL")));
        EXPECT_TRUE(dopo.contains(QStringLiteral("Username=") + p.Username));
        // The password goes to the user's secret store, never into the shared file.
        EXPECT_FALSE(dopo.contains(p.Password));
        TDBParams letti;
        // Starts from an empty structure, so the password found in it comes from the store and not
        // from the values still in memory.
        ASSERT_TRUE(CaricaParametriDatabase(letti));
        EXPECT_EQ(letti.Password, p.Password);
        // The running program keeps its connection.
        EXPECT_EQ(PrgConf.DBParams.Backend, p.Backend);
    }
    // The hook holds references to local variables of this test, so it must be gone before they
    // are.
    ImpostaFinestraLoginSQL({});
}

namespace {

// For the tests that need no archive: it only resets PrgConf and fills in the edition, user and
// title that the window shows.
class ConfigForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        PulisciPrgConf();
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        PrgConf.AppInfo.Titolo = QStringLiteral("Società di Persone");
    }
};

} // namespace

// Each scope shows its own heading and its own pages. The edition matters too: in the application
// scope "f24" adds a page and opens on it, where "KQW" shows just the common one.
TEST_F(ConfigForm, AmbitiIntestazioniEPagine)
{
    struct TCaso {
        TAmbitoConfig Ambito;
        const char *Sigla;
        QString Intestazione;
        QList<TPaginaConfig> Pagine;
        TPaginaConfig Attiva;
    };
    const QList<TCaso> casi = {
        {acGenerale, "KQW", QStringLiteral("Impostazioni valide per tutte le applicazioni e per tutti gli utenti"),
         {pcGenerale, pcBackupRestore, pcConnessioneDatabase}, pcGenerale},
        {acUtente, "KQW", QStringLiteral("Impostazioni valide per l'utente (mario)"), {pcUtente}, pcUtente},
        {acApplicazione, "KQW", QStringLiteral("Impostazioni valide per l'applicazione (Società di Persone)"), {pcApplicazione},
         pcApplicazione},
        {acApplicazione, "f24", QStringLiteral("Impostazioni valide per l'applicazione (Società di Persone)"),
         {pcApplicazione, pcF24}, pcF24},
        {acApplicazioneUtente, "KQW", QStringLiteral("Impostazioni valide per l'applicazione e l'utente (Società di Persone * mario)"),
         {pcApplicazioneUtente}, pcApplicazioneUtente},
    };
    for (const TCaso &c : casi) {
        // Changed before the window is built, and each case gets a new window, so no page
        // selection is carried over from the case before.
        PrgConf.AppInfo.Sigla = QString::fromLatin1(c.Sigla);
        TConfigForm form;
        form.SelezionaAmbito(c.Ambito);
        EXPECT_EQ(form.Intestazione(), c.Intestazione);
        EXPECT_EQ(form.PagineVisibili(), c.Pagine) << c.Intestazione.toStdString();
        EXPECT_EQ(form.PaginaAttiva(), c.Attiva) << c.Intestazione.toStdString();
    }
    // Built with 1, the window opens directly on the backup page in the general scope, the same
    // page that OpenConfigForm(1) must reach.
    TConfigForm backup(1);
    EXPECT_EQ(backup.Ambito(), acGenerale);
    EXPECT_EQ(backup.PaginaAttiva(), pcBackupRestore);
}

TEST_F(ConfigForm, AbilitazioniEDataF24)
{
    auto &f = PrgConf.Impostazioni.Applicazione.F24;
    // This day does not exist. With the days option on, the window must show today plus 10 days
    // instead: opened on 25 January it would show 4 February.
    f.DataDaConsiderare = QStringLiteral("31/02/2025");
    f.GiorniDaConsiderare = 10;
    f.ConsideraGiorni = true;
    PrgConf.Impostazioni.Globale.GiorniBackup = 3;
    TConfigForm form;
    EXPECT_EQ(form.Valore(QStringLiteral("EditF24DataDaConsiderare")).toString(),
              QDate::currentDate().addDays(10).toString(QStringLiteral("dd/MM/yyyy")));
    // The stored 3 set above comes up as 7 in the window.
    EXPECT_EQ(form.Valore(QStringLiteral("EditGiorniBackup")).toInt(), 7);
    struct TCaso {
        QString Interruttore;
        QVariant Valore;
        QStringList Abilitati, Disabilitati;
    };
    // The cases run in this order on the same window, so the switches add up. In the third, folder
    // 3 is switched on while the backup is still active from the second, and the days of folder 2
    // must stay disabled because its own switch was not touched.
    const QList<TCaso> casi = {
        {QStringLiteral("CheckEseguiBackup"), false, {}, {QStringLiteral("EditGiorniBackup"), QStringLiteral("CheckBackupUscita")}},
        {QStringLiteral("CheckEseguiBackup"), true, {QStringLiteral("EditGiorniBackup"), QStringLiteral("CheckBackupUscita")}, {}},
        {QStringLiteral("CheckAbilitaGiorniBackup3"), true, {QStringLiteral("EditGiorniBackup3")}, {QStringLiteral("EditGiorniBackup2")}},
        {QStringLiteral("SceltaF24ConsideraGiorni"), false, {QStringLiteral("EditF24DataDaConsiderare")},
         {QStringLiteral("EditF24GiorniDaConsiderare")}},
        {QStringLiteral("SceltaF24ConsideraGiorni"), true, {QStringLiteral("EditF24GiorniDaConsiderare")},
         {QStringLiteral("EditF24DataDaConsiderare")}},
    };
    for (const TCaso &c : casi) {
        form.ImpostaValore(c.Interruttore, c.Valore);
        for (const QString &n : c.Abilitati)
            EXPECT_TRUE(form.Abilitato(n)) << n.toStdString();
        for (const QString &n : c.Disabilitati)
            EXPECT_FALSE(form.Abilitato(n)) << n.toStdString();
    }
    // The days/date choice holds at once; the other controls wait for "Salva ed esci".
    form.ImpostaValore(QStringLiteral("SceltaF24ConsideraGiorni"), false);
    // f is a reference into PrgConf, so this reads the value of the running program and not a
    // copy.
    EXPECT_FALSE(f.ConsideraGiorni);
    form.ImpostaValore(QStringLiteral("CheckBoldInput"), true);
    EXPECT_FALSE(PrgConf.Impostazioni.Utente.BoldInput);
}

// The backup choice names the archives in words, never by their internal names.
TEST_F(ConfigForm, SceltaDelBackupInParole)
{
    const TConfigForm form;
    // The second argument picks which of the captions is returned; with true it is the one for the
    // default archive only.
    const QString solo = form.CaptionControllo(QStringLiteral("SceltaBackupDiTuttiIDatabase"), true);
    EXPECT_TRUE(solo.startsWith(QStringLiteral("Solo database predefinito ("))) << solo.toStdString();
    EXPECT_TRUE(solo.endsWith(QStringLiteral(" e archivio dei bilanci)"))) << solo.toStdString();
    EXPECT_FALSE(solo.contains(QStringLiteral("xbrl"), Qt::CaseInsensitive)) << solo.toStdString();
}

TEST_F(ConfigForm, CartelleModificaEPercorsoOriginale)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    // The fixture sets no folders, so the application folder and the default derived from it have
    // to be ready before the window reads them.
    PrgConf.Dirs.App = cartella.path() + QStringLiteral("/");
    ImpostaPathDocumentiPredefinito();
    TFinestreProva finestre;
    TConfigForm form;
    const QString nome = QStringLiteral("EditPathDocumenti");
    const QString predefinita = form.Valore(nome).toString();
    // Given without a final slash; the window must add it, as the next check shows.
    finestre.Scelta = cartella.path();
    form.ModificaCartella(nome);
    EXPECT_EQ(form.Valore(nome).toString(), cartella.path() + QStringLiteral("/"));
    // Cancelled: unchanged.
    finestre.Scelta.clear();
    // An empty answer is how the chooser reports a cancellation, and it must not blank the folder
    // already set.
    form.ModificaCartella(nome);
    EXPECT_EQ(form.Valore(nome).toString(), cartella.path() + QStringLiteral("/"));
    // Goes back to the default that was computed at the start, not to the previous choice.
    form.CartellaOriginale(nome);
    EXPECT_EQ(form.Valore(nome).toString(), predefinita);
    EXPECT_EQ(predefinita, PrgConf.Dirs.App + QStringLiteral("Documenti/Società di Persone/"));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(ConfigForm, OpenConfigFormSoloConLaFinestra)
{
    // With no window installed the call must report failure, so that the caller knows nothing was
    // opened.
    EXPECT_FALSE(OpenConfigForm(0));
    // Neither 0 nor 1, so a hook that was never called would be noticed.
    int comando = -1;
    ImpostaFinestraConfig([&](TConfigForm &form) { comando = form.PaginaAttiva() == pcBackupRestore ? 1 : 0; });
    EXPECT_TRUE(OpenConfigForm(1));
    EXPECT_EQ(comando, 1);
    // The hook refers to a local variable and is removed before the test ends; the last check then
    // finds the same refusal as at the beginning.
    ImpostaFinestraConfig({});
    EXPECT_FALSE(OpenConfigForm(0));
}

// Another workstation holds a declarant: the restore asks, and once it has replaced the archive
// that workstation's next save of the declarant is refused, never written over the restored data.
TEST_F(DbConfigForm, RestoreConUnAltraPostazioneCheTieneUnDichiarante)
{
    RICHIEDI_BACKEND();
    ASSERT_TRUE(EliminaTabella(QString::fromLatin1(NomeTabellaImpostazioni)));
    ASSERT_TRUE(InitLocks(GetNomeDatabase()));
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("numero"), tcInteger, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("salvataggi"), campi));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into salvataggi (key1, numero) values (\"PRIMA\", 0)")));
    const QString file = GetDirectoryBackup() + NomeFileBackupGiornaliero(GetNomeIstanza(), GetNomeDatabase(), QStringLiteral("20250101"));
    ASSERT_TRUE(BackupDatabase(GetNomeDatabase(), file, QStringLiteral("Backup"), QStringLiteral("Prova"), true));
    // Added after the backup: if the restore works, this row disappears and "PRIMA" alone remains.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into salvataggi (key1, numero) values (\"DOPO\", 0)")));
    TFinestreProva finestre;
    finestre.Scelta = file;

    const TDBParams &p = m_archivio.Parametri();
    QProcess altra;
    // The other workstation is a separate process, with its own connection to the same archive. It
    // is told which archive to open and which declarant to hold.
    altra.start(ProgrammaAiuto(AIUTO_SALVATAGGI), {m_archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                     p.CartellaSQLite, p.Database, QStringLiteral("D1"), QStringLiteral("richiesta")});
    // The restore must not start before the helper has reported "preso", otherwise there might be
    // no other workstation to find.
    ASSERT_TRUE(altra.waitForReadyRead(LimiteAttesaMs)) << altra.readAllStandardError().toStdString();
    ASSERT_EQ(altra.readLine().trimmed(), QByteArray("preso"));

    THostRisposte host;
    host.Risposte = {{QStringLiteral("Attenzione tutti i dati"), 100},
                     {QStringLiteral("Effettuare un backup"), 101},
                     {QStringLiteral("Attenzione: sono presenti altre connessioni"), 100}};
    TConfigForm form;
    EXPECT_TRUE(form.EseguiRestore()) << host.TestiUniti().toStdString();
    // Three questions and the final report. The third question, at position 2, is the one that
    // lists the workstations.
    ASSERT_EQ(host.Mostrati.size(), 4) << host.TestiUniti().toStdString();
    const QString domanda = host.Testi().value(2);
    EXPECT_TRUE(domanda.startsWith(QStringLiteral("Attenzione: sono presenti altre connessioni attive"))) << domanda.toStdString();
    if (!m_archivio.IsPostgres())
        EXPECT_TRUE(domanda.contains(QStringLiteral("\r\nPC-DUE * "))) << domanda.toStdString();
    // every other workstation named: its computer, its user or role and since when it is connected
    const QStringList altre = domanda.split(QStringLiteral("\r\n")).mid(3, domanda.count(QStringLiteral("\r\n")) - 3);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(altre.isEmpty()) << domanda.toStdString();
    // Only the shape is checked: a computer name, " * ", more text, then a user without spaces and
    // a date and time made of digits. Whether the day exists is not looked at.
    static const QRegularExpression postazione(
        QStringLiteral("^\\S.* \\* .+ \\(utente \\S+, collegato dal \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d\\)$"));
    for (const QString &riga : altre)
        EXPECT_TRUE(postazione.match(riga).hasMatch()) << riga.toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from salvataggi")), QStringList({QStringLiteral("PRIMA")}));

    // its save after the restore
    altra.write("\n");
    ASSERT_TRUE(altra.waitForReadyRead(LimiteAttesaMs)) << altra.readAllStandardError().toStdString();
    EXPECT_EQ(altra.readLine().trimmed(), QByteArray("rifiutato"));
    // Closing its input tells the helper that nothing more will come, so it can end.
    altra.closeWriteChannel();
    ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
    // Read after the process has ended, so that the whole error text is there.
    const QString errori = QString::fromUtf8(altra.readAllStandardError());
    EXPECT_TRUE(errori.contains(QStringLiteral("Il quadro non è stato salvato."))) << errori.toStdString();
    EXPECT_TRUE(errori.contains(QStringLiteral("Un ripristino dell'archivio eseguito da un'altra postazione ha sostituito questi dati")))
        << errori.toStdString();
    // Checked a second time, after the refused save: the restored data must still be untouched.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from salvataggi")), QStringList({QStringLiteral("PRIMA")}));
    FreeLocks();
}
