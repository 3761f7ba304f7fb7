// The embedded archive and its lock store in a folder others share: SQLite opens them by name, so
// the program finds the name first as the checked write path does. Another account's link at the
// archive, at a file SQLite keeps beside it or at the lock store, and a link of the user's own that
// others could replace, stop the opening with the reason; the file they point to stays as it was and
// nothing is made at their end. The user's own link in the user's own folder is followed to the end
// of its chain, and an archive of plain files in a group's share works as anywhere else.
#include "database/core/dialetti/dialettosqlite.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/altroutente.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The folders of a case: the user's own (0700), one every account may write (sticky, as /tmp) and
// a group's share (setgid, written by the group).
struct TCartelleCollegamenti {
    QTemporaryDir Privata, Condivisa, Gruppo;
};

// An empty archive Nome made by the dialect in Cartella, as the program makes one; its path.
QString creaArchivioVuoto(const QString &Cartella, const QString &Nome)
{
    TDBParams p;
    p.Backend = TBackend::SQLite;
    p.CartellaSQLite = Cartella;
    QSqlDatabase nessuna;
    TDialettoSQLite().CreaArchivio(nessuna, p, Nome);
    return TDialettoSQLite::FileArchivio(p, Nome);
}

// What the program did with the archive "prova" of Cartella (made first when Nuovo): opened it,
// saved a row in it and opened its lock store.
struct TEsitoCollegamenti {
    bool Aperto = false, Salvato = false, Blocchi = false;
};

TEsitoCollegamenti usaArchivio(const QString &Cartella, bool Nuovo)
{
    TEsitoCollegamenti esito;
    PulisciPrgConf();
    TDBParams p;
    p.Backend = TBackend::SQLite;
    p.CartellaSQLite = Cartella;
    p.Database = QStringLiteral("prova");
    if (!CreaConnessioneSQLServer(p))
        return esito;
    esito.Aperto = (!Nuovo || CreaDatabase(p.Database)) && ConnettiDatabase(p.Database);
    if (esito.Aperto) {
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        esito.Salvato = CreaTabella(QStringLiteral("salvata"), campi) &&
                        EseguiSQL(QStringLiteral("insert into salvata (key1) values (\"uno\")")) &&
                        GetNumeroRecord(QStringLiteral("salvata")) == 1;
        esito.Blocchi = InitLocks(p.Database);
        FreeLocks();
    }
    FreeConnessioneSQLServer();
    return esito;
}

// The rows of the table "salvata" in the archive file File, read by a connection of its own; -1
// when it cannot be read.
int righeSalvate(const QString &File)
{
    const QString nome = QStringLiteral("lettura-collegamenti");
    int righe = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(File);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("select count(*) from salvata")) && q.next())
            righe = q.value(0).toInt();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return righe;
}

} // namespace

TEST(CollegamentiArchivio, SoloIlCollegamentoDellUtenteVieneSeguito)
{
    RICHIEDI_ALTRO_UTENTE(altro, gruppo);
    const QByteArray segretoPrima = "la chiave privata dell'utente";
    const QString altrui = QStringLiteral(" è un collegamento simbolico di un altro utente del computer");
    struct TCaso {
        const char *nome;
        // plants in the folders; answers the archives' folder the program is given
        std::function<QString(const TCartelleCollegamenti &)> prepara;
        // the refusal's sentence (in the folder given) and its technical detail; empty: it works
        std::function<QString(const QString &cartella)> rifiuto;
        QStringList dettaglio;
        bool blocchi = false;  // the refusal comes from the lock store, the archive opens
        // where the row saved must be, when it works
        std::function<QString(const TCartelleCollegamenti &)> scritto = nullptr;
        bool nuovo = false;  // the program makes the archive first
    };
    const auto pianta = [&](const QString &verso, const QString &nome) {
        EXPECT_TRUE(PiantaCollegamento(verso, nome, altro, gruppo)) << nome.toStdString();
    };
    const QStringList uidAltrui = {QStringLiteral("collegamento simbolico dell'utente con uid ") + QString::number(altro)};
    const TCaso casi[] = {
        {"collegamento altrui al nome dell'archivio, verso l'archivio dell'utente",
         [&](const TCartelleCollegamenti &c) {
             creaArchivioVuoto(c.Privata.path(), QStringLiteral("mio"));
             pianta(c.Privata.filePath(QStringLiteral("mio.sqlite")), c.Condivisa.filePath(QStringLiteral("prova.sqlite")));
             return c.Condivisa.path();
         },
         [&](const QString &d) {
             return QStringLiteral("L'archivio prova non è stato aperto e non è stato modificato: il file ") + d +
                    QStringLiteral("/prova.sqlite") + altrui;
         },
         uidAltrui},
        {"collegamento altrui al nome di un archivio nuovo, verso un file che non c'è",
         [&](const TCartelleCollegamenti &c) {
             pianta(c.Privata.filePath(QStringLiteral("nuovo")), c.Condivisa.filePath(QStringLiteral("prova.sqlite")));
             return c.Condivisa.path();
         },
         [&](const QString &d) {
             return QStringLiteral("L'archivio prova non è stato aperto e non è stato modificato: il file ") + d +
                    QStringLiteral("/prova.sqlite") + altrui;
         },
         uidAltrui, false, nullptr, true},
        {"collegamento altrui al registro, verso un file dell'utente",
         [&](const TCartelleCollegamenti &c) {
             creaArchivioVuoto(c.Condivisa.path(), QStringLiteral("prova"));
             pianta(c.Privata.filePath(QStringLiteral("segreto")), c.Condivisa.filePath(QStringLiteral("prova.sqlite-wal")));
             return c.Condivisa.path();
         },
         [&](const QString &d) {
             return QStringLiteral("il file ") + d + QStringLiteral("/prova.sqlite-wal, registro dell'archivio,") + altrui;
         },
         uidAltrui},
        {"collegamento altrui all'indice del registro, verso un file che non c'è",
         [&](const TCartelleCollegamenti &c) {
             creaArchivioVuoto(c.Condivisa.path(), QStringLiteral("prova"));
             pianta(c.Privata.filePath(QStringLiteral("nuovo")), c.Condivisa.filePath(QStringLiteral("prova.sqlite-shm")));
             return c.Condivisa.path();
         },
         [&](const QString &d) {
             return QStringLiteral("il file ") + d + QStringLiteral("/prova.sqlite-shm, indice del registro dell'archivio,") + altrui;
         },
         uidAltrui},
        {"collegamento altrui al file dei blocchi, verso un file che non c'è",
         [&](const TCartelleCollegamenti &c) {
             creaArchivioVuoto(c.Condivisa.path(), QStringLiteral("prova"));
             pianta(c.Privata.filePath(QStringLiteral("nuovo")), c.Condivisa.filePath(QStringLiteral("prova.sqlite.locks")));
             return c.Condivisa.path();
         },
         [&](const QString &d) {
             return QStringLiteral("L'archivio dei blocchi di prova non è stato aperto: il file ") + d +
                    QStringLiteral("/prova.sqlite.locks") + altrui;
         },
         uidAltrui, true},
        {"collegamento proprio in una cartella che altri possono scrivere",
         [&](const TCartelleCollegamenti &c) {
             creaArchivioVuoto(c.Privata.path(), QStringLiteral("mio"));
             EXPECT_EQ(::chmod(QFile::encodeName(c.Condivisa.path()).constData(), 0777), 0);
             EXPECT_TRUE(QFile::link(c.Privata.filePath(QStringLiteral("mio.sqlite")),
                                     c.Condivisa.filePath(QStringLiteral("prova.sqlite"))));
             return c.Condivisa.path();
         },
         [&](const QString &d) {
             return QStringLiteral("il file ") + d +
                    QStringLiteral("/prova.sqlite è un collegamento simbolico in una cartella in cui altri utenti del computer possono "
                                   "sostituirlo con uno proprio");
         },
         {QStringLiteral("gruppo con gid 0, permessi 777")}},
        {"catena di collegamenti propri verso un archivio nella cartella di un gruppo",
         [&](const TCartelleCollegamenti &c) {
             creaArchivioVuoto(c.Gruppo.path(), QStringLiteral("vero"));
             EXPECT_TRUE(QFile::link(c.Gruppo.filePath(QStringLiteral("vero.sqlite")),
                                     c.Privata.filePath(QStringLiteral("medio.sqlite"))));
             EXPECT_TRUE(QFile::link(QStringLiteral("medio.sqlite"), c.Privata.filePath(QStringLiteral("prova.sqlite"))));
             return c.Privata.path();
         },
         nullptr, {}, false, [](const TCartelleCollegamenti &c) { return c.Gruppo.filePath(QStringLiteral("vero.sqlite")); }},
        {"archivio di file ordinari nella cartella di un gruppo",
         [&](const TCartelleCollegamenti &c) {
             creaArchivioVuoto(c.Gruppo.path(), QStringLiteral("prova"));
             return c.Gruppo.path();
         },
         nullptr, {}, false, [](const TCartelleCollegamenti &c) { return c.Gruppo.filePath(QStringLiteral("prova.sqlite")); }},
    };
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        TMessaggiScriptati host;
        TCartelleCollegamenti c;
        ASSERT_EQ(::chmod(QFile::encodeName(c.Privata.path()).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(c.Condivisa.path()).constData(), 01777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(c.Gruppo.path()).constData(), 02770), 0);
        const QString segreto = c.Privata.filePath(QStringLiteral("segreto"));
        ASSERT_TRUE(ScriviFileProva(segreto, segretoPrima));
        const QString cartella = caso.prepara(c);
        // what the user's folder holds (the program adds nothing there and changes nothing when it
        // refuses) and the links of the three folders (each stays a link)
        const auto voci = [&](const QStringList &Cartelle, bool SoloCollegamenti) {
            QStringList trovate;
            for (const QString &d : Cartelle)
                for (const QFileInfo &f :
                     QDir(d).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
                    if (!SoloCollegamenti || f.isSymLink())
                        trovate << f.filePath() + u':' + (SoloCollegamenti ? f.symLinkTarget() : QString::number(f.size()));
            return trovate.join(QStringLiteral(", ")).toStdString();
        };
        const QStringList tutte = {c.Privata.path(), c.Condivisa.path(), c.Gruppo.path()};
        const std::string privataPrima = voci({c.Privata.path()}, false), collegamentiPrima = voci(tutte, true);
        const TEsitoCollegamenti esito = usaArchivio(cartella, caso.nuovo);
        EXPECT_EQ(LeggiFileProva(segreto), segretoPrima);
        EXPECT_EQ(voci(tutte, true), collegamentiPrima);
        if (!caso.rifiuto) {
            EXPECT_TRUE(esito.Aperto && esito.Salvato && esito.Blocchi) << host.TestiUniti().toStdString();
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
            // the row is in the file at the end of the chain
            EXPECT_EQ(righeSalvate(caso.scritto(c)), 1);
            continue;
        }
        EXPECT_EQ(esito.Aperto, caso.blocchi) << host.TestiUniti().toStdString();
        EXPECT_FALSE(esito.Blocchi);
        EXPECT_EQ(voci({c.Privata.path()}, false), privataPrima);
        EXPECT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.TestiUniti().contains(caso.rifiuto(cartella))) << host.TestiUniti().toStdString();
        const QString dettagli = host.Dettagli().join(u'\n');
        for (const QString &d : caso.dettaglio)
            EXPECT_TRUE(dettagli.contains(d)) << d.toStdString() << ": " << dettagli.toStdString();
    }
}
