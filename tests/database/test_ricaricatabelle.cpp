// Reload of tables from the exchange folder: applied once by file time, a defined table keeps its
// columns, a reload that fails midway leaves the table as it was and the file for the next start.

#include "definizionidiprova.h"

#include "database/core/sql/accessodati.h"
#include "database/core/lock/locks.h"
#include "database/core/formati/recordsetxml.h"
#include "database/core/formati/ricaricatabelle.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/core/sistema/tracelog.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/altroutente.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Sorting on key1 fixes the row order, so results can be compared as lists. Each row is one string
// with its values joined by "|", and an empty last value leaves a trailing "|".
QStringList righeOrdinate(const QString &tabella, const QString &colonne)
{
    return RigheQuery(QStringLiteral("select ") + colonne + QStringLiteral(" from ") + tabella + QStringLiteral(" order by key1"));
}

// A dump in the exchange folder with the given last write time.
void scriviDump(const QString &file, const TListaCampiDef &campi, const QList<QVariantList> &righe, const QDateTime &quando)
{
    // The values of each row must follow the order of campi, since rows carry no column names of
    // their own.
    TScrittoreRecordsetXML s(file, campi);
    s.Apri();
    for (const QVariantList &r : righe)
        s.ScriviRiga(r);
    s.Chiudi();
    // The time is set after the writer has closed, because a later write would move it again.
    // ReadWrite opens the file without truncating it, and setFileTime needs an open file.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
}

// Returns the time recorded for the table's last applied file, or an empty string when no reload
// was recorded.
QString traccia(const QString &tabella)
{
    QString t;
    LeggiTraceLog(QStringLiteral("ImportaDati_") + tabella, t);
    return t;
}

// Gives each test a new archive and its own exchange folder, with one old row in prova_rf that a
// reload must either replace or leave alone.
class DbRicaricaTabelle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(d.Pronto);
        ASSERT_TRUE(CreaTabelleDiPartenza(false));
        ASSERT_TRUE(InitLocks(d.archivio.Parametri().Database));
        // The folder setting is global, so it is pointed at this fixture's directory before each
        // test. path() has no trailing slash, hence the one added here.
        PrgConf.Dirs.ImportaDati = m_scambio.path() + QStringLiteral("/");
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2, importo, codice) values (\"VECCHIO\", 1, 5, \"V\")")));
    }
    // Runs before the members are destroyed, so the locks are released while the archive object
    // still exists.
    void TearDown() override { FreeLocks(); }
    QString File(const QString &nome) const { return m_scambio.filePath(nome); }

    TArchivioConDefinizioni d;
    QTemporaryDir m_scambio;
    // Differs from prova_rf on purpose: key1 is wider than the table's 16 characters, estranea
    // does not exist there, and the table's codice is missing here.
    const TListaCampiDef m_campi = {{QStringLiteral("key1"), tcText, 40},
                                    {QStringLiteral("key2"), tcInteger, 0},
                                    {QStringLiteral("importo"), tcFloat, 5},
                                    {QStringLiteral("estranea"), tcText, 10}};
    // Recorded in the trace log as yyyyMMddhhmmss, so this value reads 20250301100000.
    const QDateTime m_t1 = QDateTime(QDate(2025, 3, 1), QTime(10, 0, 0));
};

} // namespace

TEST_F(DbRicaricaTabelle, FilePiuRecenteSostituisceLaTabellaUnaVolta)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati &host = d.host;
    const QString file = File(QStringLiteral("PROVA_RF.xml"));
    // Row B has a null importo, which must arrive as 0. The "x" of row A belongs to estranea and
    // must disappear, while codice, absent from the dump, comes out empty.
    scriviDump(file, m_campi, {{QStringLiteral("A"), 1, 12.5, QStringLiteral("x")}, {QStringLiteral("B"), 2, QVariant(), QString()}}, m_t1);
    AggiornaTabelleDaImportaDati();
    EXPECT_EQ(righeOrdinate(QStringLiteral("prova_rf"), QStringLiteral("key1, key2, importo, codice")),
              QStringList({QStringLiteral("A|1|12.5|"), QStringLiteral("B|2|0|")}));
    // The defined table keeps its own columns.
    EXPECT_FALSE(EsisteCampo(QStringLiteral("prova_rf"), {QStringLiteral("estranea")}));
    EXPECT_EQ(traccia(QStringLiteral("prova_rf")), QStringLiteral("20250301100000"));
    EXPECT_FALSE(QFile::exists(file));

    // The same file again (same time): deleted without reloading.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update prova_rf set codice = \"Z\" where key1 = \"A\"")));
    // The content differs but the time does not: if row C turned up in the table, the reload would
    // have ignored the recorded time.
    scriviDump(file, m_campi, {{QStringLiteral("C"), 3, 1.0, QString()}}, m_t1);
    AggiornaTabelleDaImportaDati();
    EXPECT_FALSE(QFile::exists(file));
    // The "Z" written by hand is still there, which shows that the table was not rebuilt.
    EXPECT_EQ(righeOrdinate(QStringLiteral("prova_rf"), QStringLiteral("key1, codice")),
              QStringList({QStringLiteral("A|Z"), QStringLiteral("B|")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A dump that another account's link in a shared exchange folder names: once reloaded, the link
// goes by its name and the file it points to keeps its mode (no write permission given on the way).
TEST_F(DbRicaricaTabelle, CollegamentoAltruiEliminatoSenzaCambiareIPermessi)
{
    RICHIEDI_BACKEND();
    RICHIEDI_ALTRO_UTENTE(altro, gruppo);
    TMessaggiScriptati &host = d.host;
    QTemporaryDir privata;
    ASSERT_EQ(::chmod(QFile::encodeName(privata.path()).constData(), 0700), 0);
    // Mode 01777 lets other accounts create entries here. The sticky bit limits removal to the
    // owner of the entry or of the folder, and this process owns the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(m_scambio.path()).constData(), 01777), 0);
    const QString vero = privata.filePath(QStringLiteral("dump.xml"));
    scriviDump(vero, m_campi, {{QStringLiteral("A"), 1, 12.5, QStringLiteral("x")}}, m_t1);
    // Made read-only after the dump is written. The 0400 set here is the mode that must still be
    // found at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(vero).constData(), 0400), 0);
    const QString file = File(QStringLiteral("PROVA_RF.xml"));
    ASSERT_TRUE(PiantaCollegamento(vero, file, altro, gruppo));
    AggiornaTabelleDaImportaDati();
    // isSymLink looks at the link itself, so a link left behind would be noticed even if its
    // target were gone.
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    struct stat st = {};
    // stat on the real path also proves that the target was not deleted along with the link.
    ASSERT_EQ(::stat(QFile::encodeName(vero).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0400u);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbRicaricaTabelle, FallimentoAMetaRipristinaLaTabellaETieneIlFile)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati &host = d.host;
    const QStringList prima = righeOrdinate(QStringLiteral("prova_rf"), QStringLiteral("key1, key2, importo, codice"));
    const QString file = File(QStringLiteral("prova_rf.xml"));
    // The second row's key does not fit the table's 16 characters.
    scriviDump(file, m_campi,
               {{QStringLiteral("A"), 1, 1.0, QString()}, {QStringLiteral("CHIAVE_TROPPO_LUNGA_PER_LA_TABELLA"), 2, 2.0, QString()}},
               m_t1);
    // The 34-character key fits the 40 declared in the dump but not the table, so the failure
    // comes on the second row, after a valid first one.
    AggiornaTabelleDaImportaDati();
    EXPECT_EQ(righeOrdinate(QStringLiteral("prova_rf"), QStringLiteral("key1, key2, importo, codice")), prima);
    EXPECT_TRUE(EsisteIndice(QStringLiteral("prova_rf")));
    // File kept and trace empty go together: a recorded time would make the next start treat this
    // file as already applied.
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(traccia(QStringLiteral("prova_rf")).isEmpty());
    EXPECT_FALSE(host.Mostrati.isEmpty());
    // A failed load must not leave any table with the imp_ prefix in the archive.
    for (const QString &t : UniDB->GetListaTabelle(QString(), false).value_or(QStringList()))
        EXPECT_FALSE(t.startsWith(QLatin1String("imp_"))) << t.toStdString();
}

TEST_F(DbRicaricaTabelle, TabellaSenzaDefinizioneENomiNonValidi)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati &host = d.host;
    const QString file = File(QStringLiteral("tabella_libera.xml"));
    scriviDump(file, m_campi, {{QStringLiteral("A"), 1, 1.0, QStringLiteral("uno")}}, m_t1);
    AggiornaTabelleDaImportaDati();
    // With no definition to follow, the table takes all four columns of the file, including
    // estranea, which prova_rf refuses.
    EXPECT_EQ(GetListaCampiTabella(QStringLiteral("tabella_libera")).size(), 4);
    EXPECT_TRUE(EsisteIndice(QStringLiteral("tabella_libera")));
    // A newer file with other columns: the table becomes the file's table.
    const TListaCampiDef altre = {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("descrizione"), tcMemo, 0}};
    // One day later than the recorded time, so the file counts as new.
    scriviDump(file, altre, {{QStringLiteral("B"), QStringLiteral("due")}, {QStringLiteral("C"), QStringLiteral("tre")}},
               m_t1.addDays(1));
    AggiornaTabelleDaImportaDati();
    // Selecting * shows that the old columns are gone as well as the old rows: two values for each
    // row, not four.
    EXPECT_EQ(righeOrdinate(QStringLiteral("tabella_libera"), QStringLiteral("*")),
              QStringList({QStringLiteral("B|due"), QStringLiteral("C|tre")}));
    EXPECT_EQ(traccia(QStringLiteral("tabella_libera")), QStringLiteral("20250302100000"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // The table name comes from the file name, so this one would put a semicolon and a second
    // statement into the SQL. It must be refused by name, with the file kept and prova_rf still
    // present.
    const QString strano = File(QStringLiteral("x;drop table prova_rf.xml"));
    scriviDump(strano, altre, {}, m_t1);
    AggiornaTabelleDaImportaDati();
    EXPECT_TRUE(QFile::exists(strano));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("prova_rf"), false));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Nome tabella non valido: x;drop table prova_rf")));
}

// A registry dump that arrives without rows, exported empty or cut before its closing element,
// leaves the registry as it was and stays in the folder; a dump with rows replaces it.
TEST_F(DbRicaricaTabelle, DumpAnagraficaVuotoOTroncatoNonSvuotaLAnagrafica)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati &host = d.host;
    for (const QString &t : {QStringLiteral("prova_au"), QStringLiteral("prova_au_altro")})
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1) values (\"RSSMRA80A01H501U\")").arg(t)));
    const TListaCampiDef campi = {{QStringLiteral("key1"), tcText, 16}};
    const QList<QVariantList> una = {{QStringLiteral("VRDLGU70A01F205X")}};
    // Each case names the table, the rows to dump, whether to cut the file and the text expected
    // in the message.
    const struct {
        const char *caso, *tabella;
        QList<QVariantList> righe;
        bool troncato;
        const char *messaggio;
    } casi[] = {
        {"vuoto", "prova_au", {}, false, "il file dell'anagrafica non contiene righe."},
        {"vuoto, seconda tabella", "prova_au_altro", {}, false, "il file dell'anagrafica non contiene righe."},
        {"troncato", "prova_au", una, true, "Premature end of document"},
    };
    // Each dump gets a later day than the one before, so none can be skipped as already applied.
    int giorno = 0;
    for (const auto &c : casi) {
        host.Mostrati.clear();
        const QString tabella = QString::fromLatin1(c.tabella);
        const QString file = File(tabella + QStringLiteral(".xml"));
        scriviDump(file, campi, c.righe, m_t1.addDays(++giorno));
        if (c.troncato) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const QByteArray dati = f.readAll();
            // Cuts from the last closing tag onward: the row is still in the file, but the
            // document ends too early.
            ASSERT_TRUE(f.resize(dati.lastIndexOf("</rs:data>")));
        }
        AggiornaTabelleDaImportaDati();
        EXPECT_EQ(righeOrdinate(tabella, QStringLiteral("key1")), QStringList{QStringLiteral("RSSMRA80A01H501U")}) << c.caso;
        EXPECT_TRUE(QFile::exists(file)) << c.caso;
        EXPECT_TRUE(traccia(tabella).isEmpty()) << c.caso;
        ASSERT_EQ(host.Mostrati.size(), 1) << c.caso << ": " << host.Testi().join(u'|').toStdString();
        // The expected text may be in the message body or in its details, so both are searched
        // together.
        const QString testo = host.Mostrati[0].Contenuto + host.Mostrati[0].Dettagli;
        EXPECT_TRUE(testo.contains(QString::fromLatin1(c.messaggio))) << c.caso << ": " << testo.toStdString();
        // A refused file stays in the folder, and the next reload would report it again and break
        // the count of one message.
        QFile::remove(file);
    }
    host.Mostrati.clear();
    // Same table as two of the refused cases: a complete dump with a row still replaces the
    // content.
    scriviDump(File(QStringLiteral("prova_au.xml")), campi, una, m_t1.addDays(10));
    AggiornaTabelleDaImportaDati();
    EXPECT_EQ(righeOrdinate(QStringLiteral("prova_au"), QStringLiteral("key1")), QStringList{QStringLiteral("VRDLGU70A01F205X")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
