/*
 * Checks how settings travel between the global PrgConf record and the settings table of the
 * edition's year, on a real test archive. A test fills the table through the store's own routines
 * or plain SQL, calls CaricaImpostazioni or SalvaImpostazioni, then looks at the record, the rows
 * and the messages shown. Whose rows are read or written depends on the user and edition held in
 * PrgConf at that moment, so tests switch identity by changing it. The table must exist before a
 * load or a save. Copying the previous year's rows is also tried with a helper process playing a
 * second workstation.
 */
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/sistema/impostazioni.h"
#include "database/core/sistema/tabellesistema.h"
#include "database/core/connessione/unidb.h"
#include "database/core/lock/locks.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// EDIZIONE_ANNO must be a quoted literal, since it is joined to the name at compile time. Spliced
// inside the SQL texts below, the same macro becomes a bare number.
const QString TabellaImpostazioni = QStringLiteral("tbl_impostazioni_" EDIZIONE_ANNO);

// googletest builds a new fixture for each test, so folder and archive start afresh. PrgConf is
// global and is not renewed with them, which is why SetUp has to reset it.
class DbImpostazioni : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImpostaConfigurazione();
        // A failed assertion here ends SetUp and googletest then skips the test body, so the tests
        // can count on an open archive with an empty settings table.
        ASSERT_TRUE(m_archivio.Apri());
        ASSERT_TRUE(CreaTabellaImpostazioni());
    }

    // A fresh configuration record of edition KQW for user "mario", as at start-up.
    void ImpostaConfigurazione()
    {
        PulisciPrgConf();
        auto &a = PrgConf.AppInfo;
        a.Sigla = QStringLiteral("KQW");
        a.UserName = QStringLiteral("mario");
        a.Titolo = QStringLiteral("Società di Persone");
        // QTemporaryDir gives its path without a final slash, so one is added before the two
        // default folders are set.
        PrgConf.Dirs.App = m_cartella.path() + QStringLiteral("/");
        ImpostaPathTelematiciPredefinito();
        ImpostaPathDocumentiPredefinito();
    }
    // Writes a row of a scope as the store does.
    void Scrivi(TAmbitoImpostazione ambito, const QString &chiave, const QString &valore)
    {
        // The row gets its user and edition from PrgConf.AppInfo as it stands at this call, not
        // from an argument. The table stays locked only for the one write. If the lock is refused
        // the assertion leaves this helper alone: the calling test goes on, already marked as
        // failed.
        TUniTable *t = LockTabella(TabellaImpostazioni, QString());
        ASSERT_NE(t, nullptr);
        ScriviImpostazione(t, ambito, chiave, valore);
        UnlockTabella(t);
    }
    // Gives "<nessuna>" when the scope has no value for the key. No test stores that text, so
    // getting it back can only mean that nothing was found.
    QString Leggi(TAmbitoImpostazione ambito, const QString &chiave)
    {
        TUniTable *t = LockTabella(TabellaImpostazioni, QString());
        QVariant v;
        LeggiImpostazione(t, ambito, chiave, v, QStringLiteral("<nessuna>"));
        UnlockTabella(t);
        return v.toString();
    }

    QTemporaryDir m_cartella;
    TArchivioTest m_archivio;
};

} // namespace

// Loading from an empty table must give every setting checked here its default, and the first save
// must then write the rows. Further saves and a repeated creation must leave their number alone.
TEST_F(DbImpostazioni, TabellaVuotaDaiPredefinitiEIlSalvataggioScriveOgniChiave)
{
    RICHIEDI_BACKEND();
    // Gathers the messages meant for the user, so that the closing check can require that none was
    // shown and print their text if one was.
    TMessaggiScriptati host;
    // A leftover entry put in before the load: the list must come out empty below, which proves
    // that loading replaces it rather than adding to it.
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = {QStringLiteral("X*Y*Z*W")};
    ASSERT_TRUE(CaricaImpostazioni());
    const auto &i = PrgConf.Impostazioni;
    EXPECT_TRUE(i.Globale.CheckUpgradeOnStart);
    EXPECT_TRUE(i.Globale.ControlloTelematico);
    EXPECT_EQ(i.Globale.GiorniBackup, 15);
    EXPECT_EQ(i.Globale.GiorniBackupSupp[3], 15);
    EXPECT_TRUE(i.Globale.BackupDiTuttiIDatabase);
    EXPECT_FALSE(i.Globale.BackupUscita);
    EXPECT_TRUE(i.Utente.PrintScreen);
    EXPECT_EQ(i.Utente.CurrentSkin, 0);
    EXPECT_EQ(i.Applicazione.F24.GiorniDaConsiderare, 365);
    // The default date is worked out from the day of the load: on 01/03/2025 it would be the text
    // 01/03/2026, 365 days later.
    EXPECT_EQ(i.Applicazione.F24.DataDaConsiderare, QDate::currentDate().addDays(365).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(i.ApplicazioneUtente.RicordaInfoBackup);
    // a changed section is not thrown away on closing without a question
    EXPECT_TRUE(i.ApplicazioneUtente.ChiediConfermaExitMaskForm);
    EXPECT_TRUE(i.ApplicazioneUtente.DocumentiRecenti.isEmpty());

    // Two recent documents take one row each, the last 2 in the sum below.
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = {QStringLiteral("A*B*C*D"), QStringLiteral("E*F*G*H")};
    ASSERT_TRUE(SalvaImpostazioni());
    // 19 global, 10 user, 8 edition, 5 + 2 folders + 2 documents of the user in the edition.
    EXPECT_EQ(GetNumeroRecord(TabellaImpostazioni), 19 + 10 + 8 + 5 + 2 + 2);
    ASSERT_TRUE(SalvaImpostazioni());
    // 46 is the sum above, 19 + 10 + 8 + 5 + 2 + 2: saving the same settings again adds no row.
    EXPECT_EQ(GetNumeroRecord(TabellaImpostazioni), 46);
    // The table's existence is all the creator checks: an existing table is left as it is.
    ASSERT_TRUE(CreaTabellaImpostazioni());
    EXPECT_EQ(GetNumeroRecord(TabellaImpostazioni), 46);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// One key name is stored in all four scopes. A global row is common to everybody, a user row
// follows the user, an edition row the Sigla, and the last scope needs both to match.
TEST_F(DbImpostazioni, AmbitiDistintiPerUtenteEdizione)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    Scrivi(aiGlobale, QStringLiteral("Chiave"), QStringLiteral("tutti"));
    Scrivi(aiUtente, QStringLiteral("Chiave"), QStringLiteral("mario"));
    Scrivi(aiApplicazione, QStringLiteral("Chiave"), QStringLiteral("kqw"));
    Scrivi(aiApplicazioneUtente, QStringLiteral("Chiave"), QStringLiteral("mario in kqw"));
    // From here the same calls act for another user in another edition, as neither Scrivi nor
    // Leggi is told whose rows to use.
    PrgConf.AppInfo.UserName = QStringLiteral("lucia");
    PrgConf.AppInfo.Sigla = QStringLiteral("KPF");
    Scrivi(aiUtente, QStringLiteral("Chiave"), QStringLiteral("lucia"));
    // Written as "Chiave" and asked for in capitals: the search for a key ignores case.
    EXPECT_EQ(Leggi(aiGlobale, QStringLiteral("CHIAVE")), QStringLiteral("tutti"));
    EXPECT_EQ(Leggi(aiUtente, QStringLiteral("Chiave")), QStringLiteral("lucia"));
    // Nothing was written for KPF, and the search does not fall back on the rows of KQW or on the
    // global one.
    EXPECT_EQ(Leggi(aiApplicazione, QStringLiteral("Chiave")), QStringLiteral("<nessuna>"));
    EXPECT_EQ(Leggi(aiApplicazioneUtente, QStringLiteral("Chiave")), QStringLiteral("<nessuna>"));
    PrgConf.AppInfo.UserName = QStringLiteral("mario");
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    // Back to the first identity: what lucia wrote under the same key has not touched mario's row.
    EXPECT_EQ(Leggi(aiUtente, QStringLiteral("Chiave")), QStringLiteral("mario"));
    EXPECT_EQ(Leggi(aiApplicazione, QStringLiteral("Chiave")), QStringLiteral("kqw"));
    EXPECT_EQ(Leggi(aiApplicazioneUtente, QStringLiteral("Chiave")), QStringLiteral("mario in kqw"));
    // An update keeps one row.
    Scrivi(aiUtente, QStringLiteral("Chiave"), QStringLiteral("mario 2"));
    // Six writes, five rows: four for mario and KQW, one for lucia, while "mario 2" replaced a
    // value already there.
    EXPECT_EQ(GetNumeroRecord(TabellaImpostazioni), 5);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbImpostazioni, LimitiEValoriCaricati)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    // The main backup interval has a minimum, so this 3 is loaded as 7. The supplementary one on
    // the next line has no such limit at 3 and stays as stored.
    Scrivi(aiGlobale, QStringLiteral("GiorniBackup"), QStringLiteral("3"));
    Scrivi(aiGlobale, QStringLiteral("GiorniBackup1"), QStringLiteral("3"));
    Scrivi(aiGlobale, QStringLiteral("BackupUscita"), QStringLiteral("True"));
    Scrivi(aiApplicazione, QStringLiteral("F24_DataDaConsiderare"), QStringLiteral("31/12/2025"));
    // Four entries try the rules of the list. The first is complete; the second has an empty first
    // field and is dropped; the third lacks only its last fields and is kept; number 4 is missing,
    // which ends the reading, so number 5 is not reached. The result is AAA and BBB.
    Scrivi(aiApplicazioneUtente, QStringLiteral("DocumentiRecenti1"), QStringLiteral("AAA*Rossi*Mario*01/01/2025"));
    Scrivi(aiApplicazioneUtente, QStringLiteral("DocumentiRecenti2"), QStringLiteral("*Senza*Codice*"));
    Scrivi(aiApplicazioneUtente, QStringLiteral("DocumentiRecenti3"), QStringLiteral("BBB*Bianchi**"));
    Scrivi(aiApplicazioneUtente, QStringLiteral("DocumentiRecenti5"), QStringLiteral("CCC*Dopo*Il*Buco"));
    const QString cartella = m_cartella.path() + QStringLiteral("/Altrove");
    Scrivi(aiApplicazioneUtente, QStringLiteral("PathTelematici"), cartella);
    ASSERT_TRUE(CaricaImpostazioni());
    const auto &i = PrgConf.Impostazioni;
    EXPECT_EQ(i.Globale.GiorniBackup, 7);
    // Keys count from 1 and the array from 0: GiorniBackup1 fills element 0.
    EXPECT_EQ(i.Globale.GiorniBackupSupp[0], 3);
    EXPECT_TRUE(i.Globale.BackupUscita);
    // A stored date wins over the default of today plus 365 days.
    EXPECT_EQ(i.Applicazione.F24.DataDaConsiderare, QStringLiteral("31/12/2025"));
    EXPECT_EQ(i.ApplicazioneUtente.DocumentiRecenti,
              QStringList({QStringLiteral("AAA*Rossi*Mario*01/01/2025"), QStringLiteral("BBB*Bianchi**")}));
    // The folder goes into PrgConf.Dirs, not into Impostazioni, and gains the final slash that the
    // stored text lacks.
    EXPECT_EQ(PrgConf.Dirs.Telematici, cartella + QStringLiteral("/"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbImpostazioni, SalvataggioDocumentiECartellePredefinite)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    QStringList recenti;
    // Five more than the 30 that a save keeps: entry 30, at index 29, must be stored and entry 31
    // must not.
    for (int n = 1; n <= 35; ++n)
        recenti << QStringLiteral("CF%1*Cognome*Nome*01/01/2025").arg(n);
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = recenti;
    // A folder differing from the default only in case still counts as the default, so reading its
    // key below finds no value of its own.
    PrgConf.Dirs.Telematici = PrgConf.Dirs.Telematici.toUpper();
    ASSERT_TRUE(SalvaImpostazioni());
    EXPECT_EQ(Leggi(aiApplicazioneUtente, QStringLiteral("DocumentiRecenti30")), recenti[29]);
    EXPECT_EQ(Leggi(aiApplicazioneUtente, QStringLiteral("DocumentiRecenti31")), QStringLiteral("<nessuna>"));
    EXPECT_EQ(Leggi(aiApplicazioneUtente, QStringLiteral("PathTelematici")), QStringLiteral("<nessuna>"));
    // A shorter list leaves no stale rows behind.
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = recenti.mid(0, 2);
    ASSERT_TRUE(SalvaImpostazioni());
    EXPECT_EQ(Leggi(aiApplicazioneUtente, QStringLiteral("DocumentiRecenti3")), QStringLiteral("<nessuna>"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A save writes only what differs from the stored rows: with nothing changed it reads the table
// once and takes neither the table lock nor a transaction.
TEST_F(DbImpostazioni, SalvataggioScriveSoloCiòCheÈCambiato)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    // Load and first save bring record and table into agreement. Without this starting point the
    // first case would have rows to write and would go over its limit.
    ASSERT_TRUE(CaricaImpostazioni());
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    ASSERT_TRUE(SalvaImpostazioni());
    // Each case changes PrgConf, saves, and reads one key back. The cases share one archive and
    // run in order, so each starts from what the previous one left; the one that changes nothing
    // has to come first.
    struct TCaso {
        const char *Nome;
        std::function<void()> Cambia;
        qint64 MassimoIstruzioni;  // 0: not bounded
        TAmbitoImpostazione Ambito;
        const char *Chiave;
        const char *Atteso;
    };
    const TCaso casi[] = {
        // the table's existence and one read
        {"nulla di cambiato", [] {}, 2, aiGlobale, "GiorniBackup", "15"},
        {"un valore", [] { PrgConf.Impostazioni.Globale.GiorniBackup = 20; }, 0, aiGlobale, "GiorniBackup", "20"},
        {"documenti recenti accorciati", [] { PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = {QStringLiteral("A")}; },
         0, aiApplicazioneUtente, "DocumentiRecenti2", "<nessuna>"},
    };
    for (const TCaso &c : casi) {
        c.Cambia();
        // Only the statements of the save are counted: the difference is taken before Leggi sends
        // its own.
        const qint64 prima = IstruzioniSQLInviate();
        ASSERT_TRUE(SalvaImpostazioni()) << c.Nome;
        if (c.MassimoIstruzioni > 0)
            EXPECT_LE(IstruzioniSQLInviate() - prima, c.MassimoIstruzioni) << c.Nome;
        EXPECT_EQ(Leggi(c.Ambito, QString::fromLatin1(c.Chiave)), QString::fromLatin1(c.Atteso)) << c.Nome;
    }
    // The last case shortened three documents to one and its entry checks only number 2. These two
    // lines check that number 1 survived and number 3 went as well.
    EXPECT_EQ(Leggi(aiApplicazioneUtente, QStringLiteral("DocumentiRecenti1")), QStringLiteral("A"));
    EXPECT_EQ(Leggi(aiApplicazioneUtente, QStringLiteral("DocumentiRecenti3")), QStringLiteral("<nessuna>"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbImpostazioni, PassaggioDallAnnoPrecedenteUnaVolta)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    // Last year's table is built from the fields of the current one, so the two have the same
    // structure.
    TListaCampiDef campi = GetListaCampiTabella(TabellaImpostazioni);
    ASSERT_TRUE(CreaTabella(QStringLiteral("tbl_impostazioni_" EDIZIONE_ANNO_PRECEDENTE), campi));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tbl_impostazioni_" EDIZIONE_ANNO_PRECEDENTE " (key1, key2, identificativo, valore) values "
                                         "(\"globale\", " EDIZIONE_ANNO_PRECEDENTE ", \"GiorniBackup\", \"20\")")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tbl_impostazioni_" EDIZIONE_ANNO_PRECEDENTE " (key1, key2, applicazione, utente, "
                                         "identificativo, valore) values (\"applicazione_utente\", " EDIZIONE_ANNO_PRECEDENTE ", \"KQW\", "
                                         "\"mario\", \"RicordaInfoBackup\", \"False\")")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tbl_impostazioni_" EDIZIONE_ANNO_PRECEDENTE " (key1, key2, utente, identificativo, valore) "
                                         "values (\"utente\", " EDIZIONE_ANNO_PRECEDENTE ", \"mario\", \"RicordaPathBackupSupplementare\", \"False\")")));
    ASSERT_TRUE(CaricaImpostazioni());
    EXPECT_EQ(PrgConf.Impostazioni.Globale.GiorniBackup, 20);
    // Last year both flags were stored as False, yet they load as True: these two choices do not
    // carry over to the new year, while GiorniBackup keeps its 20.
    EXPECT_TRUE(PrgConf.Impostazioni.ApplicazioneUtente.RicordaInfoBackup);
    EXPECT_TRUE(PrgConf.Impostazioni.Utente.RicordaPathBackupSupplementare);
    // Three old rows give three new ones, so the load itself does not write the missing defaults.
    // The query that follows checks that all three now carry the new year in key2.
    EXPECT_EQ(GetNumeroRecord(TabellaImpostazioni), 3);
    TUniQuery *q = EseguiQuery(QStringLiteral("select count(*) n from tbl_impostazioni_" EDIZIONE_ANNO " where key2 = " EDIZIONE_ANNO));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Valore(0).toInt(), 3);
    ChiudiQuery(q);
    // A second start copies nothing.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update tbl_impostazioni_" EDIZIONE_ANNO " set valore = \"30\" where identificativo = \"GiorniBackup\"")));
    ASSERT_TRUE(CaricaImpostazioni());
    EXPECT_EQ(GetNumeroRecord(TabellaImpostazioni), 3);
    // The 30 set by hand would have gone back to 20 had the old rows been copied again.
    EXPECT_EQ(PrgConf.Impostazioni.Globale.GiorniBackup, 30);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Last year's settings as another workstation finds them at its first start.
class DbImpostazioniAltraPostazione : public DbImpostazioni {
protected:
    // The base SetUp must run first: it opens the archive and creates the current table, whose
    // field list is then used for last year's. The tests here count rows and do not look at the
    // values.
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        DbImpostazioni::SetUp();
        ASSERT_TRUE(CreaTabella(QStringLiteral("tbl_impostazioni_" EDIZIONE_ANNO_PRECEDENTE), GetListaCampiTabella(TabellaImpostazioni)));
        for (const char *chiave : {"GiorniBackup", "BackupUscita", "EMail"})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tbl_impostazioni_" EDIZIONE_ANNO_PRECEDENTE " (key1, key2, identificativo, valore) values "
                                                 "(\"globale\", " EDIZIONE_ANNO_PRECEDENTE ", \"%1\", \"\")")
                                      .arg(QLatin1String(chiave))));
    }
    // Starts the helper on this test's archive and returns at once. The mode chooses where it
    // pauses; callers must wait for the line it prints there before acting, or they would run
    // ahead of it.
    void Avvia(QProcess &aiuto, const char *modo)
    {
        const TDBParams &p = m_archivio.Parametri();
        aiuto.start(ProgrammaAiuto(AIUTO_IMPOSTAZIONI), {m_archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                        p.CartellaSQLite, p.Database, QLatin1String(modo)});
    }
};

// A start killed half-way through the copy leaves nothing behind: the next start copies every row.
TEST_F(DbImpostazioniAltraPostazione, CopiaInterrottaRifattaPerIntero)
{
    TMessaggiScriptati host;
    QProcess aiuto;
    Avvia(aiuto, "ferma");
    ASSERT_TRUE(aiuto.waitForReadyRead(LimiteAttesaMs)) << aiuto.readAllStandardError().toStdString();
    ASSERT_EQ(aiuto.readAllStandardOutput().trimmed(), QByteArray("A META"));
    // Killed after reporting that it is half-way, the helper has no chance to undo or release
    // anything itself.
    aiuto.kill();
    ASSERT_TRUE(aiuto.waitForFinished(LimiteAttesaMs));
    const QDeadlineTimer limite(LimiteAttesaMs);
    bool caricate = false;
    // What the dead process held may take a moment to be let go, so a refused load is tried again
    // every 100 ms until the time limit, and its messages are discarded. The load comes before the
    // time check, so at least one attempt is made.
    while (!(caricate = CaricaImpostazioniAnnoPrecedente()) && !limite.hasExpired()) {
        host.Mostrati.clear();
        QThread::msleep(100);
    }
    ASSERT_TRUE(caricate);
    EXPECT_EQ(GetNumeroRecord(TabellaImpostazioni), 3);
}

// Two workstations starting together copy the year once: the second finds the rows the first
// wrote while it waited for the table.
TEST_F(DbImpostazioniAltraPostazione, CopiaUnaSolaVoltaTraDuePostazioni)
{
    TMessaggiScriptati host;
    const TDBParams &p = m_archivio.Parametri();
    TLocks altraPostazione(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC1"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    // Taken before the helper starts, so that its copy is bound to wait; 0 means the lock was
    // granted.
    ASSERT_EQ(altraPostazione.StartLockTabella(TabellaImpostazioni, QStringLiteral("Prova"), 1000), 0);
    QProcess aiuto;
    Avvia(aiuto, "attendi");
    ASSERT_TRUE(aiuto.waitForReadyRead(LimiteAttesaMs)) << aiuto.readAllStandardError().toStdString();
    ASSERT_EQ(aiuto.readLine().trimmed(), QByteArray("IN ATTESA"));
    // the first workstation's copy
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1, key2, identificativo, valore) select key1, " EDIZIONE_ANNO ", identificativo, valore "
                                         "from tbl_impostazioni_" EDIZIONE_ANNO_PRECEDENTE).arg(TabellaImpostazioni)));
    // Released only after the rows are in. Were it let go earlier, the helper could find the table
    // still empty and make the copy itself, and the test would prove nothing.
    ASSERT_TRUE(altraPostazione.EndLockTabella(TabellaImpostazioni, 1000));
    ASSERT_TRUE(aiuto.waitForFinished(LimiteAttesaMs));
    EXPECT_EQ(aiuto.exitCode(), 0) << aiuto.readAllStandardError().toStdString();
    EXPECT_EQ(GetNumeroRecord(TabellaImpostazioni), 3);
}

TEST_F(DbImpostazioni, ValoreIlleggibileFermaIlCaricamento)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    // "forse" cannot be read as a yes or no value: the load fails with a single message instead of
    // quietly using the default.
    Scrivi(aiGlobale, QStringLiteral("BackupUscita"), QStringLiteral("forse"));
    EXPECT_FALSE(CaricaImpostazioni());
    // Fatal on purpose, as the next check reads element 0.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("CaricaImpostazioni")))
        << host.Mostrati[0].Contenuto.toStdString();
    // Without the table there is nothing to load and nothing to say.
    host.Mostrati.clear();
    ASSERT_TRUE(EliminaTabella(TabellaImpostazioni));
    EXPECT_FALSE(CaricaImpostazioni());
    EXPECT_FALSE(SalvaImpostazioni());
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbImpostazioni, PrimoESecondoAvvioSulloStessoArchivio)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    // The start-up steps of the settings and system tables, as InitApplication runs them.
    const auto avvio = [] {
        // Each step relies on the one before: the load needs the table and the save writes the
        // defaults that the load put in the record. The first failure stops the chain.
        return CreaTabellaImpostazioni() && CaricaImpostazioni() && SalvaImpostazioni() && CreaTabellaVersioneApplicazione() &&
               CreaTabellaInfoPC();
    };
    // Turns the whole table into lines of text that can be compared between two starts. With one
    // user and one edition, key1 and identificativo are enough to fix the order.
    const auto contenuto = [] {
        QStringList r;
        TUniQuery *q = EseguiQuery(QStringLiteral("select key1, applicazione, utente, identificativo, valore from "
                                                  "tbl_impostazioni_" EDIZIONE_ANNO " order by key1, identificativo"));
        for (q->First(); !q->Eof(); q->Next())
            r << q->Valore(0).toString() + u'|' + q->Valore(1).toString() + u'|' + q->Valore(2).toString() + u'|' +
                     q->Valore(3).toString() + u'|' + q->Valore(4).toString();
        ChiudiQuery(q);
        return r;
    };
    ASSERT_TRUE(avvio());
    EXPECT_TRUE(EsisteTabella(QStringLiteral("tbl_app_version"), false));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("tbl_info_pc"), false));
    const QStringList primo = contenuto();
    // The 46 rows of the first test less its two recent documents.
    EXPECT_EQ(primo.size(), 44);
    // A global row has neither edition nor user, hence the three bars in a row.
    EXPECT_TRUE(primo.contains(QStringLiteral("globale|||GiorniBackup|15")));
    EXPECT_TRUE(primo.contains(QStringLiteral("applicazione_utente|KQW|mario|RicordaInfoBackup|True")));
    // Resets the record as a new start would, so the second run has to rebuild it from the table;
    // the rows must then come out identical.
    ImpostaConfigurazione();
    ASSERT_TRUE(avvio());
    EXPECT_EQ(contenuto(), primo);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
