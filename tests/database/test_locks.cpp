#include "database/core/sql/accessodati.h"
#include "database/core/lock/archiviolocks.h"
#include "database/core/lock/attesalock.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/lock/locks.h"
#include "database/core/connessione/unidb.h"
#include "database/core/connessione/monitorsql.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TIdentitaLock identita(const QString &utente, const QString &computer, const QString &sigla)
{
    return {utente, computer, sigla, QStringLiteral("Redditi ") + sigla};
}

// Four holders on one archive: this station, the same user on another computer, the same user
// and computer in another edition, another user.
class DbLocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        const TDBParams &p = archivio.Parametri();
        io = std::make_unique<TLocks>(p, p.Database, identita(QStringLiteral("mario"), QStringLiteral("PC1"), QStringLiteral("KQW")));
        altroPC = std::make_unique<TLocks>(p, p.Database, identita(QStringLiteral("mario"), QStringLiteral("PC2"), QStringLiteral("KQW")));
        altraEdizione = std::make_unique<TLocks>(p, p.Database, identita(QStringLiteral("mario"), QStringLiteral("PC1"), QStringLiteral("ICI")));
        for (TLocks *l : {io.get(), altroPC.get(), altraEdizione.get()})
            ASSERT_TRUE(l->ApriTabellaLocks()) << host.Testi().join(u'|').toStdString();
    }
    void TearDown() override
    {
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
    }
    QStringList sezioni(TLocks &l)
    {
        QStringList s;
        for (const TVoceLock &v : l.LeggiLocks(1000).value_or(QList<TVoceLock>()))
            s << v.Sezione + QLatin1Char('/') + v.Computer + QLatin1Char('/') + v.Sigla;
        return s;
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
    std::unique_ptr<TLocks> io, altroPC, altraEdizione;
};

} // namespace

TEST_F(DbLocks, ChiaveDueVolteStessoUtenteAltroComputerRifiutato)
{
    EXPECT_EQ(io->StartLockKey(QStringLiteral("CF1"), QStringLiteral("prima"), 1000), 0);
    EXPECT_EQ(io->StartLockKey(QStringLiteral("CF1"), QStringLiteral("seconda"), 1000), 0);
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("CF1"), QString(), 1000), 1);
    const auto voci = io->LeggiLocks(1000);
    ASSERT_TRUE(voci);
    ASSERT_EQ(voci->size(), 1);
    EXPECT_EQ(voci->at(0).Sezione, QStringLiteral("KEY_CF1"));
    EXPECT_EQ(voci->at(0).Info, QStringLiteral("seconda"));
    EXPECT_EQ(voci->at(0).Anno, QStringLiteral(EDIZIONE_ANNO));
    // The same user on the same computer takes a key over from another edition.
    EXPECT_EQ(altraEdizione->StartLockKey(QStringLiteral("CF1"), QString(), 1000), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbLocks, ChiaveCondivisaPassaTraEdizioniNonNellaStessa)
{
    EXPECT_EQ(altraEdizione->StartLockShareKey(QStringLiteral("CF2"), QString(), 1000), 0);
    EXPECT_EQ(io->StartLockShareKey(QStringLiteral("CF2"), QString(), 1000), 0);  // taken over
    EXPECT_EQ(io->StartLockShareKey(QStringLiteral("CF2"), QString(), 1000), 1);  // same edition
    EXPECT_EQ(altroPC->StartLockShareKey(QStringLiteral("CF2"), QString(), 1000), 1);
    EXPECT_EQ(sezioni(*io), QStringList{QStringLiteral("KEY_CF2/PC1/KQW")});
    // The edition that lost it cannot release it; its holder can.
    EXPECT_TRUE(altraEdizione->EndLockShareKey(QStringLiteral("CF2"), 1000));
    EXPECT_EQ(sezioni(*io).size(), 1);
    EXPECT_TRUE(io->EndLockShareKey(QStringLiteral("CF2"), 1000));
    EXPECT_TRUE(sezioni(*io).isEmpty());
}

TEST_F(DbLocks, ChiaveEChiaveCondivisaSiEscludono)
{
    EXPECT_EQ(io->StartLockShareKey(QStringLiteral("CF3"), QString(), 1000), 0);
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("CF3"), QString(), 1000), 1);
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("CF4"), QString(), 1000), 0);
    EXPECT_EQ(io->StartLockShareKey(QStringLiteral("CF4"), QString(), 1000), 1);
}

TEST_F(DbLocks, BloccoTotaleSoloSenzaAltriBlocchi)
{
    EXPECT_EQ(io->StartLockKey(QStringLiteral("A"), QString(), 1000), 0);
    EXPECT_EQ(io->StartLockFull(QString(), 1000), 3);  // own locks count too
    EXPECT_EQ(altroPC->StartLockFull(QString(), 1000), 3);
    EXPECT_TRUE(io->EndLockKey(QStringLiteral("A"), 1000));
    EXPECT_EQ(io->StartLockFull(QStringLiteral("Ripristino"), 1000), 0);
    EXPECT_EQ(io->StartLockFull(QString(), 1000), 2);
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("B"), QString(), 1000), 2);
    EXPECT_EQ(altroPC->StartLockShareKey(QStringLiteral("B"), QString(), 1000), 2);
    EXPECT_EQ(altroPC->StartLockTabella(QStringLiteral("T"), QString(), 1000), 2);
    EXPECT_EQ(altraEdizione->StartLockTabella(QStringLiteral("T"), QString(), 1000), 2);
    EXPECT_EQ(io->StartLockKey(QStringLiteral("C"), QString(), 1000), 0);
    // Someone else's release leaves the full lock in place.
    EXPECT_TRUE(altroPC->EndLockFull(1000));
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("B"), QString(), 1000), 2);
    EXPECT_TRUE(io->EndLockFull(1000));
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("B"), QString(), 1000), 0);
}

TEST_F(DbLocks, SiRilascianoSoloIPropriBlocchi)
{
    EXPECT_EQ(io->StartLockKey(QStringLiteral("K"), QString(), 1000), 0);
    EXPECT_EQ(io->StartLockTabella(QStringLiteral("TAB"), QString(), 1000), 0);
    EXPECT_TRUE(altroPC->EndLockKey(QStringLiteral("K"), 1000));
    EXPECT_TRUE(altraEdizione->EndLockTabella(QStringLiteral("TAB"), 1000));
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("K"), QString(), 1000), 1);
    EXPECT_EQ(altraEdizione->StartLockTabella(QStringLiteral("TAB"), QString(), 1000), 1);
    EXPECT_TRUE(io->EndLockKey(QString(), 1000));
    EXPECT_TRUE(io->RimuoviUser(1000));
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("K"), QString(), 1000), 0);
    EXPECT_EQ(altraEdizione->StartLockTabella(QStringLiteral("TAB"), QString(), 1000), 0);
}

// A holder whose names were never given (stored as nulls or as empty texts) releases its own
// locks, and only them.
TEST_F(DbLocks, TitolareSenzaNomiRilasciaISuoi)
{
    const TDBParams &p = archivio.Parametri();
    for (const QString &nome : {QString(), QStringLiteral("")}) {
        SCOPED_TRACE(nome.isNull() ? "null" : "vuoto");
        TLocks anonimo(p, p.Database, {nome, nome, nome, nome});
        ASSERT_TRUE(anonimo.ApriTabellaLocks());
        ASSERT_EQ(anonimo.StartLockKey(QStringLiteral("K"), QString(), 1000), 0);
        ASSERT_EQ(anonimo.StartLockTabella(QStringLiteral("TAB"), QString(), 1000), 0);
        ASSERT_EQ(anonimo.StartLockInsieme(ltKey, {QStringLiteral("K1"), QStringLiteral("K2")}, QString(), 1000), 0);
        EXPECT_TRUE(io->EndLockKey(QStringLiteral("K"), 1000));
        EXPECT_EQ(sezioni(*io).size(), 4);
        EXPECT_TRUE(anonimo.EndLockKey(QStringLiteral("K"), 1000));
        EXPECT_TRUE(anonimo.EndLockTabella(QStringLiteral("TAB"), 1000));
        EXPECT_TRUE(anonimo.EndLockInsieme(ltKey, {QStringLiteral("K1"), QStringLiteral("K2")}, 1000));
        EXPECT_TRUE(sezioni(*io).isEmpty()) << sezioni(*io).join(u' ').toStdString();
    }
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbLocks, BloccoInTransazioneVisibileAllAltraPostazione)
{
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table prova (key1 varchar(16))")));
    EXPECT_EQ(io->StartLockKey(QStringLiteral("T"), QString(), 1000), 0);
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("T"), QString(), 1000), 1);
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("T"), QString(), 1000), 1);
}

TEST_F(DbLocks, BlocchiDiUnaSessioneChiusaVengonoEliminati)
{
    EXPECT_EQ(altraEdizione->StartLockTabella(QStringLiteral("TAB"), QString(), 1000), 0);
    altraEdizione->ChiudiTabellaLocks();  // the connection ends without releasing
    const QDeadlineTimer limite(LimiteAttesaMs);
    int esito = -1;
    while ((esito = io->StartLockTabella(QStringLiteral("TAB"), QString(), 1000)) != 0 && !limite.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(esito, 0);
}

TEST_F(DbLocks, BlocchiDiUnProcessoUccisoVengonoEliminati)
{
    const TDBParams &p = archivio.Parametri();
    QProcess aiuto;
    aiuto.start(ProgrammaAiuto(AIUTO_LOCKS), {archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                              p.CartellaSQLite, p.Database});
    ASSERT_TRUE(aiuto.waitForReadyRead(LimiteAttesaMs)) << aiuto.readAllStandardError().toStdString();
    ASSERT_EQ(aiuto.readAllStandardOutput().trimmed(), QByteArray("PRESO"));
    EXPECT_EQ(io->StartLockKey(QStringLiteral("MORTO"), QString(), 1000), 1);
    aiuto.kill();
    ASSERT_TRUE(aiuto.waitForFinished(LimiteAttesaMs));
    const QDeadlineTimer limite(LimiteAttesaMs);
    int esito = -1;
    while ((esito = io->StartLockKey(QStringLiteral("MORTO"), QString(), 1000)) != 0 && !limite.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(esito, 0);
}

TEST_F(DbLocks, StartLockNormalizzaEControllaIdentificativo)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    EXPECT_FALSE(StartLock(QString(), ltKey, QString()));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Funzione: StartLock\r\nIdentificativo non assegnato!")});
    EXPECT_TRUE(StartLock(QStringLiteral("C:\\Dati\\tbl_x"), ltTabella, QStringLiteral("prova")));
    EXPECT_EQ(Locks->LeggiLocks(1000)->value(0).Sezione, QStringLiteral("TBL_TBL_X"));
    EXPECT_TRUE(EndLock(QStringLiteral("tbl_x"), ltTabella));
    EXPECT_TRUE(StartLock(QString(), ltFull, QString()));
    EXPECT_TRUE(EndLock(QString(), ltFull));
    EXPECT_TRUE(Locks->LeggiLocks(1000)->isEmpty());
    SetLocksActive(false);
    EXPECT_FALSE(StartLock(QStringLiteral("X"), ltKey, QString()));
    EXPECT_TRUE(StartLockNomeTabella(QStringLiteral("X"), QString(), false));
    SetLocksActive(true);
}

TEST_F(DbLocks, IstruzioneConBloccoRifiutatoNonVieneEseguita)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table prova (key1 varchar(16))")));
    EXPECT_EQ(altroPC->StartLockTabella(QStringLiteral("PROVA"), QStringLiteral("Importazione"), 1000), 0);
    QList<TAttesaLock> attese;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        attese << a;
        return false;  // the user gives up
    });
    int righe = 0;
    EXPECT_FALSE(UniDB->EseguiSQL(QStringLiteral("insert into prova (key1) values ('x')"), {QStringLiteral("prova")}, righe,
                                  QString(), QString(), true));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 0);
    ASSERT_EQ(attese.size(), 1);
    EXPECT_EQ(attese[0].LabelInfo, QStringLiteral("  Tabella (PROVA) già in uso da:"));
    EXPECT_EQ(attese[0].LockList.value(0), (TRigaLock{QStringLiteral("Dettaglio"), QStringLiteral("Importazione")}));
    EXPECT_EQ(attese[0].LockList.value(2), (TRigaLock{QStringLiteral("Computer"), QStringLiteral("PC2")}));
    EXPECT_EQ(attese[0].LabelCount, QStringLiteral("Tentativo numero: 1"));
    // Once free, the statement runs and leaves no lock behind.
    EXPECT_TRUE(altroPC->EndLockTabella(QStringLiteral("PROVA"), 1000));
    EXPECT_TRUE(UniDB->EseguiSQL(QStringLiteral("insert into prova (key1) values ('x')"), {QStringLiteral("prova")}, righe,
                                 QString(), QString(), true));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 1);
    EXPECT_TRUE(Locks->LeggiLocks(1000)->isEmpty());
}

// While kept, a table lock released by a statement stays held against another workstation and is
// taken again without waiting; a table held elsewhere is waited for at each statement and never
// believed held. The outermost keeper releases what was kept.
TEST_F(DbLocks, TabelleTrattenuteFinoAllaFineDelPasso)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table prova (key1 varchar(16))")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table altra (key1 varchar(16))")));
    ASSERT_EQ(altroPC->StartLockTabella(QStringLiteral("ALTRA"), QStringLiteral("Importazione"), 1000), 0);
    int attese = 0;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;  // the user gives up
    });
    // the statement under its table's lock
    const auto inserisci = [](const QString &tabella) {
        int righe = 0;
        return UniDB->EseguiSQL(QStringLiteral("insert into ") + tabella + QStringLiteral(" (key1) values ('x')"), {tabella}, righe,
                                QString(), QString(), false);
    };
    {
        TTrattieniLockTabelle passo;
        {
            TTrattieniLockTabelle interno;
            EXPECT_TRUE(inserisci(QStringLiteral("prova")));
        }
        EXPECT_EQ(altraEdizione->StartLockTabella(QStringLiteral("PROVA"), QString(), 1000), 1);
        EXPECT_TRUE(inserisci(QStringLiteral("prova")));
        EXPECT_FALSE(inserisci(QStringLiteral("altra")));
        EXPECT_FALSE(inserisci(QStringLiteral("altra")));
        EXPECT_EQ(attese, 2);
    }
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("altra")), 0);
    EXPECT_EQ(sezioni(*io), QStringList{QStringLiteral("TBL_ALTRA/PC2/KQW")});
}

// A list of tables is locked and released in one visit of the lock store when every table is
// free; the store-level call takes all or none.
TEST_F(DbLocks, ListaDiTabelleInUnaVisitaTuttaONiente)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    const QStringList tabelle{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4")};
    const auto istruzioni = [](const std::function<bool()> &f) {
        const qint64 prima = IstruzioniSQLInviate();
        EXPECT_TRUE(f());
        return IstruzioniSQLInviate() - prima;
    };
    const qint64 una = istruzioni([] { return StartLockListaTabelle({QStringLiteral("t0")}, QString(), false); });
    const qint64 unaVia = istruzioni([] { return EndLockListaTabelle({QStringLiteral("t0")}); });
    const qint64 quattro = istruzioni([&] { return StartLockListaTabelle(tabelle + QStringList{QStringLiteral("T1")}, QString(), false); });
    QStringList tenute;
    for (const TVoceLock &v : Locks->LeggiLocks(1000).value_or(QList<TVoceLock>()))
        tenute << v.Sezione;
    EXPECT_EQ(tenute, (QStringList{QStringLiteral("TBL_T1"), QStringLiteral("TBL_T2"), QStringLiteral("TBL_T3"), QStringLiteral("TBL_T4")}));
    for (const QString &t : tabelle)
        EXPECT_TRUE(Locks->Tenuto(SezioneLock(ltTabella, t)));
    const qint64 quattroVia = istruzioni([&] { return EndLockListaTabelle(tabelle); });
    EXPECT_TRUE(io->LeggiLocks(1000)->isEmpty());
    // one visit: only the rows written grow with the list (table by table: four visits)
    EXPECT_LT(quattro, 3 * una) << una << " " << quattro;
    EXPECT_LT(quattroVia, 2 * unaVia) << unaVia << " " << quattroVia;
    // and the rows of a long list are written a statement for many
    QStringList molte;
    for (int i = 0; i < 120; ++i)
        molte << QStringLiteral("m%1").arg(i);
    const qint64 centoventi = istruzioni([&] { return StartLockListaTabelle(molte, QString(), false); });
    EXPECT_EQ(Locks->LeggiLocks(1000)->size(), molte.size());
    for (const QString &t : std::as_const(molte))
        EXPECT_TRUE(Locks->Tenuto(SezioneLock(ltTabella, t)));
    EXPECT_LT(centoventi, 3 * una) << una << " " << centoventi;
    EXPECT_TRUE(EndLockListaTabelle(molte));

    struct TCaso {
        const char *nome;
        QStringList altrui;  // held by the other workstation
        int esito;
    } casi[] = {
        {"una tabella altrui", {QStringLiteral("T3")}, 1},
        {"l'ultima altrui", {QStringLiteral("T4")}, 1},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.nome);
        for (const QString &t : c.altrui)
            ASSERT_EQ(altroPC->StartLockTabella(t, QString(), 1000), 0);
        EXPECT_EQ(io->StartLockInsieme(ltTabella, tabelle, QString(), 1000), c.esito);
        for (const QString &t : tabelle)
            EXPECT_FALSE(io->Tenuto(SezioneLock(ltTabella, t)));
        QStringList attese;
        for (const QString &t : c.altrui)
            attese << QStringLiteral("TBL_") + t + QStringLiteral("/PC2/KQW");
        EXPECT_EQ(sezioni(*io), attese);
        EXPECT_TRUE(altroPC->EndLockInsieme(ltTabella, c.altrui, 1000));
    }
    // a full lock elsewhere refuses the whole list
    ASSERT_EQ(altroPC->StartLockFull(QString(), 1000), 0);
    EXPECT_EQ(io->StartLockInsieme(ltTabella, tabelle, QString(), 1000), 2);
    EXPECT_TRUE(altroPC->EndLockFull(1000));
    EXPECT_TRUE(io->LeggiLocks(1000)->isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

namespace {

// Until the server processes given have ended: a closed connection's process ends a moment after
// its client, and its locks with it. One already gone is not waited for.
void attendiFine(const TDBParams &p, const QList<int> &pid)
{
    const QString nome = QStringLiteral("attesa");
    {
        QSqlDatabase db = ApriConnessioneGrezza(p, nome);
        for (int i : pid) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("select pg_terminate_backend(pid, %2) from pg_stat_activity where pid = %1").arg(i).arg(LimiteAttesaMs)))
                << q.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(nome);
}

// The server processes of a lock holder: its locks connection and, when given, its archive's.
QList<int> processiDelTitolare(const TDBParams &p, qint64 sessione, bool ancheArchivio)
{
    const QString nome = QStringLiteral("titolare");
    QList<int> pid;
    {
        QSqlDatabase db = ApriConnessioneGrezza(p, nome);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select pid from pg_locks where locktype = 'advisory' and objid = ?"));
        q.addBindValue(static_cast<int>(sessione));
        q.exec();
        while (q.next())
            if (ancheArchivio || q.value(0).toInt() != UniDB->SPID())
                pid << q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(nome);
    return pid;
}

void termina(const TDBParams &p, const QList<int> &pid)
{
    const QString nome = QStringLiteral("terminatore");
    {
        QSqlDatabase db = ApriConnessioneGrezza(p, nome);
        // with a timeout the server answers once the process has ended, and with it its locks:
        // without, the next lock request may still find them held
        for (int i : pid) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("select pg_terminate_backend(%1, %2)").arg(i).arg(LimiteAttesaMs)) && q.next() &&
                        q.value(0).toBool())
                << "processo " << i << ": " << q.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(nome);
}

} // namespace

// The holder's locks connection is ended on the server: the holder is alive and working (its
// archive connection says so), so nobody else gets its key, and it goes on with its locks.
TEST_F(DbLocks, ConnessioneDeiBlocchiPersaNonCedeIBlocchiDelTitolare)
{
    if (!archivio.IsPostgres())
        GTEST_SKIP() << "i blocchi SQLite non hanno una connessione da perdere";
    io->MarcaConnessionePrincipale();
    EXPECT_EQ(io->StartLockKey(QStringLiteral("CF9"), QStringLiteral("Lettura elemento: 1"), 1000), 0);
    const QList<int> pid = processiDelTitolare(archivio.Parametri(), io->Sessione(), false);
    ASSERT_EQ(pid.size(), 1);
    termina(archivio.Parametri(), pid);
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("CF9"), QString(), 1000), 1);
    EXPECT_TRUE(io->ControllaConnessione().isEmpty());
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("CF9"), QString(), 1000), 1);
    EXPECT_TRUE(io->EndLockKey(QStringLiteral("CF9"), 1000));
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("CF9"), QString(), 1000), 0);
    // The same loss found by the next lock operation rather than by the check.
    EXPECT_EQ(io->StartLockTabella(QStringLiteral("TAB"), QString(), 1000), 0);
    termina(archivio.Parametri(), processiDelTitolare(archivio.Parametri(), io->Sessione(), false));
    EXPECT_EQ(altroPC->StartLockTabella(QStringLiteral("TAB"), QString(), 1000), 1);
    EXPECT_TRUE(io->EndLockTabella(QStringLiteral("TAB"), 1000));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Every connection of the holder ends (a server restart): another workstation may take the key;
// the holder, back, takes again what is still free and tells the user what it lost.
TEST_F(DbLocks, TitolareSenzaConnessioniRiprendeOAvvisa)
{
    if (!archivio.IsPostgres())
        GTEST_SKIP() << "i blocchi SQLite non hanno una connessione da perdere";
    io->MarcaConnessionePrincipale();
    EXPECT_EQ(io->StartLockKey(QStringLiteral("PRESA"), QString(), 1000), 0);
    EXPECT_EQ(io->StartLockKey(QStringLiteral("LIBERA"), QString(), 1000), 0);
    termina(archivio.Parametri(), processiDelTitolare(archivio.Parametri(), io->Sessione(), true));
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("PRESA"), QString(), 1000), 0);
    const QStringList perse = io->ControllaConnessione();
    EXPECT_EQ(perse, QStringList{QStringLiteral("Identificativo: PRESA (in uso da mario - PC2)")});
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Identificativo: PRESA")));
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("LIBERA"), QString(), 1000), 1);
}

// Before a write, the holder asks whether the lock is still the one it was granted. Its every
// connection ends without a word (its machine off the network): what the others did meanwhile
// decides. Nothing, or only a purge of its rows, leaves the lock its own; a grant to another
// workstation, even one let go since, loses it until it is taken again afresh.
TEST_F(DbLocks, SiScriveSoloColBloccoConcessoSenzaInterruzioni)
{
    struct TCaso {
        const char *Nome;
        std::function<void(TLocks &, const QString &)> Frattempo;
        TStatoLock Atteso;
        QString Titolare;
    };
    // The server lets a closed session go a moment later: the other workstation tries until then.
    const auto prendi = [](TLocks &a, const QString &cf) {
        const QDeadlineTimer limite(LimiteAttesaMs);
        int esito = -1;
        while ((esito = a.StartLockKey(cf, QString(), 1000)) != 0 && !limite.hasExpired())
            QThread::msleep(50);
        return esito;
    };
    const QList<TCaso> casi = {
        {"nessuno", [](TLocks &, const QString &) {}, TStatoLock::Tenuto, QStringLiteral("PC1")},
        {"solo pulizia", [](TLocks &a, const QString &) { EXPECT_TRUE(a.LeggiLocks(1000)); }, TStatoLock::Tenuto, QStringLiteral("PC1")},
        {"preso e tenuto", [&](TLocks &a, const QString &cf) { EXPECT_EQ(prendi(a, cf), 0); }, TStatoLock::Perso,
         QStringLiteral("PC2")},
        {"preso e lasciato",
         [&](TLocks &a, const QString &cf) {
             EXPECT_EQ(prendi(a, cf), 0);
             EXPECT_TRUE(a.EndLockKey(cf, 1000));
         },
         TStatoLock::Perso, QString()},
    };
    int n = 0;
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Nome);
        const QString cf = QStringLiteral("CF") + QString::number(++n);
        ASSERT_EQ(io->StartLockShareKey(cf, QString(), 1000), 0);
        EXPECT_EQ(io->VerificaLock(ltShareKey, cf, 1000), TStatoLock::Tenuto);
        io->ChiudiTabellaLocks();  // every connection of this holder ends
        c.Frattempo(*altroPC, cf);
        TVoceLock titolare;
        EXPECT_EQ(io->VerificaLock(ltKey, cf, 1000, &titolare), c.Atteso);
        EXPECT_EQ(titolare.Computer.toStdString(), c.Titolare.toStdString());
        // Once lost, lost: even when free again, until closed and taken afresh.
        EXPECT_TRUE(altroPC->EndLockKey(cf, 1000));
        EXPECT_EQ(io->VerificaLock(ltKey, cf, 1000), c.Atteso);
        EXPECT_TRUE(io->EndLockShareKey(cf, 1000));
        ASSERT_EQ(io->StartLockShareKey(cf, QString(), 1000), 0);
        EXPECT_EQ(io->VerificaLock(ltShareKey, cf, 1000), TStatoLock::Tenuto);
        EXPECT_TRUE(io->EndLockShareKey(cf, 1000));
    }
    // The user was told of the two lost, once each, when the store was reached again.
    ASSERT_EQ(host.Mostrati.size(), 2) << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Identificativo: CF3 (in uso da mario - PC2)")));
    EXPECT_TRUE(host.Mostrati[1].Contenuto.contains(QStringLiteral("Identificativo: CF4")));
    // Never granted here: free when nobody holds it, lost when another workstation does.
    EXPECT_EQ(io->VerificaLock(ltKey, QStringLiteral("MAI"), 1000), TStatoLock::Libero);
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("ALTRUI"), QString(), 1000), 0);
    EXPECT_EQ(io->VerificaLock(ltKey, QStringLiteral("ALTRUI"), 1000), TStatoLock::Perso);
    // The same user on the same computer in another edition shares the key.
    EXPECT_EQ(altraEdizione->StartLockShareKey(QStringLiteral("MIA"), QString(), 1000), 0);
    EXPECT_EQ(io->VerificaLock(ltKey, QStringLiteral("MIA"), 1000), TStatoLock::Libero);
}

// A restore gone without ending (its program killed, or its locks left on a full disk) before it
// began to replace the archive left the archive as it was: the declarant it took goes back to its
// workstation at the next visit of the store. Once it began, the declarant stays lost, even to a
// later restore that replaces nothing; a restore that ends without replacing gives it back.
TEST_F(DbLocks, DichiarantePresoDaUnRipristinoFinitoSenzaConcludere)
{
    struct TCaso {
        const char *Nome;
        bool Segnato, Concluso;
        TStatoLock Atteso;
    };
    const QList<TCaso> casi = {
        {"fermato prima di sostituire", false, false, TStatoLock::Tenuto},
        {"fermato mentre sostituisce", true, false, TStatoLock::Perso},
        {"concluso senza sostituire", true, true, TStatoLock::Tenuto},
    };
    const TDBParams &p = archivio.Parametri();
    int n = 0;
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Nome);
        const QString cf = QStringLiteral("RIP") + QString::number(++n);
        ASSERT_EQ(altroPC->StartLockKey(cf, QString(), 1000), 0);
        QList<int> processi;
        {
            TLocks ripristino(p, p.Database, identita(QStringLiteral("anna"), QStringLiteral("PC3"), QStringLiteral("KQW")));
            ASSERT_TRUE(ripristino.ApriTabellaLocks());
            ASSERT_EQ(ripristino.StartLockFullRevoca(QStringLiteral("Ripristino"), {}, 1000), 0);
            EXPECT_EQ(altroPC->VerificaLock(ltKey, cf, 1000), TStatoLock::InRipristino);
            if (c.Segnato)
                ASSERT_TRUE(ripristino.SegnaSostituzione(1000));
            if (c.Concluso)
                ASSERT_TRUE(ripristino.EndLockFullRevoca(false, 1000));
            if (archivio.IsPostgres())
                processi = processiDelTitolare(p, ripristino.Sessione(), true);
            ripristino.ChiudiTabellaLocks();
        }
        attendiFine(p, processi);
        EXPECT_EQ(altroPC->VerificaLock(ltKey, cf, 1000), c.Atteso);
        // a later restore that replaces nothing gives back only what was given back before
        TLocks altro(p, p.Database, identita(QStringLiteral("anna"), QStringLiteral("PC3"), QStringLiteral("KQW")));
        ASSERT_TRUE(altro.ApriTabellaLocks());
        ASSERT_EQ(altro.StartLockFullRevoca(QStringLiteral("Ripristino"), {}, 1000), 0);
        ASSERT_TRUE(altro.EndLockFullRevoca(false, 1000));
        const QList<TVoceLock> voci = io->LeggiLocks(1000).value_or(QList<TVoceLock>());
        const TVoceLock *v = TrovaVoceLock(voci, QStringLiteral("KEY_") + cf);
        EXPECT_EQ(v != nullptr, c.Atteso == TStatoLock::Tenuto);
        if (v)
            EXPECT_GT(v->Sessione, 0);
        EXPECT_EQ(altroPC->VerificaLock(ltKey, cf, 1000), c.Atteso);
        altro.ChiudiTabellaLocks();
        EXPECT_TRUE(altroPC->EndLockKey(cf, 1000));
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

namespace {

QStringList avvisiScritturaRifiutata;

void registraAvvisoScritturaRifiutata(QtMsgType, const QMessageLogContext &, const QString &Testo)
{
    avvisiScritturaRifiutata << Testo;
}

} // namespace

// A refused save names the declarant to the user; what it writes to standard error keeps the shape
// of the lock, never the codice fiscale.
TEST_F(DbLocks, ScritturaRifiutataSenzaCodiceFiscaleSulloStandardError)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    for (const QString &cf : {QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("01234567890")}) {
        ASSERT_EQ(altroPC->StartLockKey(cf, QString(), 1000), 0);
        avvisiScritturaRifiutata.clear();
        const QtMessageHandler precedente = qInstallMessageHandler(registraAvvisoScritturaRifiutata);
        const bool salvato = VerificaLockScrittura(cf, QStringLiteral("Non salvato."));
        qInstallMessageHandler(precedente);
        EXPECT_FALSE(salvato) << cf.toStdString();
        const QString avvisi = avvisiScritturaRifiutata.join(u'\n');
        EXPECT_TRUE(avvisi.contains(QStringLiteral("scrittura rifiutata, KEY_<codice fiscale>"))) << avvisi.toStdString();
        EXPECT_FALSE(avvisi.contains(cf)) << avvisi.toStdString();
    }
    EXPECT_EQ(host.Mostrati.size(), 2);
}

// The free routine refuses the write with the reason, and says nothing when the lock holds.
TEST_F(DbLocks, ScritturaRifiutataSpiegaPerche)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    EXPECT_TRUE(VerificaLockScrittura(QStringLiteral("libero"), QStringLiteral("Non salvato.")));
    ASSERT_TRUE(StartLock(QStringLiteral("mio"), ltShareKey, QString()));
    EXPECT_TRUE(VerificaLockScrittura(QStringLiteral("mio"), QStringLiteral("Non salvato.")));
    EXPECT_TRUE(VerificaLockScrittura(QString(), QStringLiteral("Non salvato.")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(altroPC->StartLockKey(QStringLiteral("ALTRUI"), QString(), 1000), 0);
    EXPECT_FALSE(VerificaLockScrittura(QStringLiteral("altrui"), QStringLiteral("Non salvato.")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto.toStdString(),
              QStringLiteral("Non salvato.\r\n\r\nIdentificativo: ALTRUI (in uso da mario - PC2)\r\n"
                             "Un'altra postazione sta lavorando su questi dati: salvare ora sovrascriverebbe il suo lavoro.\r\n\r\n"
                             "Le modifiche restano a video: annotarle, chiudere e riaprire il lavoro.")
                  .toStdString());
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Errore);
}

// The sessions file of an archive in a shared folder is never opened through a link: a link put
// there in its place stops the opening of the store, and the file it points to is not made.
TEST(ArchivioLocksSQLite, FileDelleSessioniCollegamentoRifiutato)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    TDBParams p;
    p.Backend = TBackend::SQLite;
    p.CartellaSQLite = cartella.path();
    const auto store = TArchivioLocks::Crea(p, QStringLiteral("prova"));
    const QString altrove = cartella.filePath(QStringLiteral("altrove"));
    ASSERT_TRUE(QFile::link(altrove, cartella.filePath(QStringLiteral("prova.sqlite.locks-sessioni"))));
    try {
        store->Apri();
        ADD_FAILURE() << "aperto attraverso il collegamento";
    } catch (const EErroreDatabase &e) {
        EXPECT_TRUE(e.Messaggio().contains(QStringLiteral("collegamento simbolico"))) << e.Messaggio().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(altrove));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}
