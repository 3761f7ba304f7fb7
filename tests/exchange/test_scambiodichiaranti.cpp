// Declarants moved between archives as per-table XML files: what the export writes (tables of
// other years and without key1 left out, partners' registry rows brought along), the import with
// a rename, the registry never overwritten, "No" leaving a declarant untouched, hostile dump file
// names refused before any statement, and a failure half-way leaving the archive as it was.

#include "exchange/core/esportadichiaranti.h"
#include "exchange/core/importadichiaranti.h"
#include "exchange/ui/esportadichiarantiform.h"
#include "exchange/ui/importadichiarantiform.h"

#include "app/core/calcolatrice/calcolatrice.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/ribbon.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// D1, D2 and D3 are the declarants of the test archive and Socio is a partner who is not one. The
// codes sort as D2, Socio, D1, D3, the order that results sorted by key1 follow.
const QString D1 = QStringLiteral("RSSMRA80A01H501U");
const QString D2 = QStringLiteral("01234567897");
const QString D3 = QStringLiteral("VRDLGU70B02F205V");
const QString Socio = QStringLiteral("BNCNNA75C43L219X");
// This must be a well-formed code, because the import checks the new code and asks again when the
// check fails. It differs from D1 in its last two characters, so rows under the two codes cannot
// be confused.
const QString Rinominato = QStringLiteral("RSSMRA80A01H502Z");

// Checks the two filters of the export on their own, with no database: the year read from a
// table's name, and the presence of a usable key1 column.
TEST(ScambioDichiaranti, TabelleDiAltriAnni)
{
    // The year macros are string literals, so they join the text beside them at compile time. A
    // name holding both years, as riporto_ does, counts as current: one match with the edition's
    // year is enough. The pair x2002 and x2001 pins where a number starts to count as a year,
    // since the first is another year's table and the second is not.
    const struct {
        const char *Tabella;
        bool AltroAnno;
    } casi[] = {{"archivio_" EDIZIONE_ANNO_PRECEDENTE, true}, {"quadro_rf_" EDIZIONE_ANNO, false},
                {"riporto_" EDIZIONE_ANNO "_" EDIZIONE_ANNO_PRECEDENTE, false}, {"x2002", true},
                {"x2001", false},        {"anagrafica", false}};
    for (const auto &k : casi)
        EXPECT_EQ(IsTabellaAltroAnno(QString::fromLatin1(k.Tabella)), k.AltroAnno) << k.Tabella;
    // The field name is matched without regard to case, but the type counts: an integer key1 does
    // not make a table exportable.
    EXPECT_TRUE(EsisteCampoKey1({{QStringLiteral("KEY1"), tcText, 16}}));
    EXPECT_FALSE(EsisteCampoKey1({{QStringLiteral("key1"), tcInteger, 0}}));
}

// A rejected folder gives false and one message, different for an empty path and for a path that
// does not exist. An accepted one gives no message and is stored in the global configuration.
TEST(ScambioDichiaranti, CartellaDaAssegnare)
{
    TMessaggiScriptati host;
    QTemporaryDir dir;
    EXPECT_FALSE(VerificaCartellaDichiaranti(QString()));
    EXPECT_FALSE(VerificaCartellaDichiaranti(dir.filePath(QStringLiteral("manca"))));
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Percorso non assegnato"), QStringLiteral("Percorso non trovato")}));
    EXPECT_TRUE(VerificaCartellaDichiaranti(dir.path()));
    // The stored path ends with a slash even though dir.path() has none, so a file name can be
    // appended to it directly.
    EXPECT_EQ(PrgConf.Dirs.ImpExpDich, dir.path() + QLatin1Char('/'));
}

// One database plays both archives. A test fills it as archive A, exports to the dump folder,
// empties the tables and then uses the same database as archive B. Whatever must be compared with
// A therefore has to be read before svuota().
class DbScambioDichiaranti : public ::testing::Test {
protected:
    // The archive is opened before the tables are created in it. A failed ASSERT here is fatal, so
    // the test body does not run on a half-built schema.
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // This code becomes part of the dump file names, which are built as year, code, "@", table
        // name and ".xml".
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        // Id 1 goes through risolvi() to the dich_ table, where the declarants are listed. The two
        // field names below say which of its columns form the name shown beside a code.
        PrgConf.SelDich.IdRes = 1;
        PrgConf.SelDich.NomeCampoCognome = QStringLiteral("cognome");
        PrgConf.SelDich.NomeCampoNome = QStringLiteral("nome");
        ImpostaRisolviNomeTabellaRes(risolvi);
        ASSERT_TRUE(CreaTabella(QStringLiteral("tbl_au"), {{"key1", tcText, 16}, {"cognome", tcText, 60}, {"nome", tcText, 30}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("tbl_au2"), {{"key1", tcText, 16}, {"nota", tcText, 30}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("dich_" EDIZIONE_ANNO), {{"key1", tcText, 20}, {"cognome", tcText, 60}, {"nome", tcText, 30}}));
        // The widths matter. socio has the 16 characters of a registry key, and a code in it
        // brings the partner's registry rows into the dump. rif is 20 wide and holds a
        // ten-character value that must not do so, although tbl_au has a row under that key.
        ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_rf_" EDIZIONE_ANNO),
                                {{"key1", tcText, 20}, {"key2", tcInteger, 0}, {"importo", tcFloat, 0}, {"data", tcDate, 0},
                                 {"socio", tcText, 16}, {"rif", tcText, 20}, {"descr", tcText, 30}, {"username", tcText, 50}}));
        // This table and the next must stay out of the dump for different reasons: this one has a
        // key1 but belongs to another year, the other has no key1 at all.
        ASSERT_TRUE(CreaTabella(QStringLiteral("archivio_" EDIZIONE_ANNO_PRECEDENTE), {{"key1", tcText, 20}, {"importo", tcFloat, 0}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("senzachiave"), {{"codice", tcText, 20}}));
    }
    // The resolver is global, so it is cleared here; otherwise it would still answer for tests
    // that run after this fixture.
    void TearDown() override { ImpostaRisolviNomeTabellaRes({}); }

    // Stands in for the program's table definitions. Ids 0 and 500 are the two registry tables, 1
    // the declarants and 2 a form table; other ids give a null string. The second argument has no
    // effect.
    static QString risolvi(int id, bool)
    {
        switch (id) {
        case 0: return QStringLiteral("tbl_au");
        case 1: return QStringLiteral("dich_" EDIZIONE_ANNO);
        case 2: return QStringLiteral("quadro_rf_" EDIZIONE_ANNO);
        case 500: return QStringLiteral("tbl_au2");
        default: return QString();
        }
    }
    // A failed ASSERT returns from this helper only. The test that called it is marked as failed
    // but goes on with its next statement.
    static void sql(const QString &s) { ASSERT_TRUE(EseguiSQL(s)) << s.toStdString(); }
    // Archive A: three declarants, D2 names a partner, D3 is not exported.
    void archivioA()
    {
        // The last row has a ten-character key, the same value that D1's first form row holds in
        // rif. It is there to show that such a value does not pull a registry row into the dump.
        for (const auto &[k, c] : {std::pair{D1, "Rossi"}, {D2, "Alfa Snc"}, {D3, "Verdi"}, {Socio, "Bianchi"},
                                   {QStringLiteral("ABCDEFGHIJ"), "Dieci"}})
            sql(QStringLiteral("insert into tbl_au (key1, cognome, nome) values (\"%1\", \"%2\", \"\")").arg(k, QString::fromUtf8(c)));
        // tbl_au2 gets no row for D2, so a declarant with a row in just one of the two registry
        // tables is covered too.
        sql(QStringLiteral("insert into tbl_au2 (key1, nota) values (\"%1\", \"nota D1\")").arg(D1));
        sql(QStringLiteral("insert into tbl_au2 (key1, nota) values (\"%1\", \"nota socio\")").arg(Socio));
        sql(QStringLiteral("insert into tbl_au2 (key1, nota) values (\"%1\", \"nota D3\")").arg(D3));
        // arg() replaces both %1, so the surname is "C" followed by the code. It differs from the
        // surname in tbl_au, which shows which table a name was read from.
        for (const QString &k : {D1, D2, D3})
            sql(QStringLiteral("insert into dich_" EDIZIONE_ANNO " (key1, cognome, nome) values (\"%1\", \"C%1\", \"N\")").arg(k));
        // This row carries values that are easily damaged on the way through XML and SQL: five
        // decimals, an apostrophe and double quotes. Inside the double-quoted SQL text a doubled
        // quote stands for one, so descr is stored as D'Angelo "virgolette", 21 characters long.
        sql(QStringLiteral("insert into quadro_rf_" EDIZIONE_ANNO " (key1, key2, importo, data, socio, rif, descr, username) values "
                           "(\"%1\", 1, 1234.56789, \"2025/03/31\", \"\", \"ABCDEFGHIJ\", \"D'Angelo \"\"virgolette\"\"\", \"u1\")")
                .arg(D1));
        // The second row adds a negative fraction, an accented letter and empty texts.
        sql(QStringLiteral("insert into quadro_rf_" EDIZIONE_ANNO " (key1, key2, importo, data, socio, rif, descr, username) values "
                           "(\"%1\", 2, -0.5, \"2024/12/01\", \"\", \"\", \"Società\", \"u1\")")
                .arg(D1));
        // D2's row leaves out data and rif, so columns without a value make the round trip as
        // well. It is also the only row that names Socio.
        sql(QStringLiteral("insert into quadro_rf_" EDIZIONE_ANNO " (key1, key2, importo, socio, descr, username) values "
                           "(\"%1\", 1, 10, \"%2\", \"quota socio\", \"u2\")")
                .arg(D2, Socio));
        // D3 is not among the exported codes, so its amount of 99 must not turn up in archive B.
        sql(QStringLiteral("insert into quadro_rf_" EDIZIONE_ANNO " (key1, key2, importo, descr) values (\"%1\", 1, 99, \"non scelto\")").arg(D3));
        sql(QStringLiteral("insert into archivio_" EDIZIONE_ANNO_PRECEDENTE " (key1, importo) values (\"%1\", 1)").arg(D1));
        sql(QStringLiteral("insert into senzachiave (codice) values (\"%1\")").arg(D1));
    }
    // Reads a declarant's rows without key1, so that rows stored under the old and the new code
    // compare equal after a rename. Sorting by the full column list makes the order independent of
    // how the rows were inserted. Tables other than the two named here must have cognome and nome.
    static QStringList righe(const QString &tabella, const QString &codice)
    {
        const QString colonne = tabella == QLatin1String("quadro_rf_" EDIZIONE_ANNO)
                                    ? QStringLiteral("key2, importo, data, socio, rif, descr, username")
                                    : tabella == QLatin1String("tbl_au2") ? QStringLiteral("nota")
                                                                          : QStringLiteral("cognome, nome");
        return RigheQuery(QStringLiteral("select ") + colonne + QStringLiteral(" from ") + tabella +
                          QStringLiteral(" where key1 = \"") + codice + QStringLiteral("\" order by ") + colonne);
    }
    // Removes the rows but keeps the tables, turning archive A into an empty archive B. The files
    // already exported are not touched.
    static void svuota()
    {
        for (const char *t : {"tbl_au", "tbl_au2", "dich_" EDIZIONE_ANNO, "quadro_rf_" EDIZIONE_ANNO, "archivio_" EDIZIONE_ANNO_PRECEDENTE, "senzachiave"})
            sql(QStringLiteral("delete from ") + QString::fromLatin1(t));
    }
    // Sorted by name so that the list can be compared directly. Names start with the year, so a
    // file of the previous year comes first.
    QStringList fileDump() const
    {
        return QDir(dump.path()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    }
    // Exports D1 and D2 but not D3. As in sql(), a failure here marks the test as failed without
    // stopping the caller.
    void esporta()
    {
        TEsportaDichiaranti e(dump.path());
        ASSERT_EQ(e.Esporta({D1, D2}), TEsitoScambio::Completata);
    }
    // Supplies the new code through a callback, so no question is put to the user. D1's new code
    // is given in lower case on purpose: the rows must still end up under the upper-case one. D2
    // gets its own code back, which means no rename.
    static TImportaDichiaranti::TOpzioni conRinomina()
    {
        TImportaDichiaranti::TOpzioni o;
        o.ModificaCodice = true;
        o.NuovoCodice = [](const QString &c) -> std::optional<QString> { return c == D1 ? Rinominato.toLower() : c; };
        return o;
    }

    // Members are built in this order and destroyed in reverse, so host is there before the
    // archive opens and outlives both the archive and the dump folder.
    TMessaggiScriptati host;
    TArchivioTest archivio;
    QTemporaryDir dump;
};

} // namespace

// Export of two declarants from A, one naming a partner in a 16-character column; import into an
// emptied archive B where D2's registry row exists, with D1 renamed: equal rows under the new code,
// the partner's registry rows brought along, D2's registry row left as B had it.
TEST_F(DbScambioDichiaranti, EsportaEImportaConRinomina)
{
    archivioA();
    // A file of an earlier dump goes, other files stay.
    QFile vecchio(dump.filePath(QStringLiteral(EDIZIONE_ANNO "KQW@vecchia.xml")));
    // Opening for writing and closing at once is enough to leave an empty file on disk.
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.close();
    QFile altro(dump.filePath(QStringLiteral(EDIZIONE_ANNO_PRECEDENTE "KQW@dich_" EDIZIONE_ANNO_PRECEDENTE ".xml")));
    ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
    altro.close();
    esporta();
    // The export cleared the old file of the same year and code, and kept the one of the previous
    // year. The four new files show the choice of tables: nothing for archivio_ or senzachiave,
    // and both registry tables included.
    EXPECT_EQ(fileDump(), (QStringList{QStringLiteral(EDIZIONE_ANNO_PRECEDENTE "KQW@dich_" EDIZIONE_ANNO_PRECEDENTE ".xml"), QStringLiteral(EDIZIONE_ANNO "KQW@dich_" EDIZIONE_ANNO ".xml"),
                                       QStringLiteral(EDIZIONE_ANNO "KQW@quadro_rf_" EDIZIONE_ANNO ".xml"), QStringLiteral(EDIZIONE_ANNO "KQW@tbl_au.xml"),
                                       QStringLiteral(EDIZIONE_ANNO "KQW@tbl_au2.xml")}));
    // The previous year's file has served its purpose, and the import below starts from the four
    // files of this dump alone.
    ASSERT_TRUE(QFile::remove(dump.filePath(QStringLiteral(EDIZIONE_ANNO_PRECEDENTE "KQW@dich_" EDIZIONE_ANNO_PRECEDENTE ".xml"))));
    // Taken while the database is still archive A, since svuota() deletes these rows. The map key
    // is the table name joined to the code.
    QMap<QString, QStringList> attese;
    for (const char *t : {"dich_" EDIZIONE_ANNO, "quadro_rf_" EDIZIONE_ANNO}) {
        attese[QString::fromLatin1(t) + D1] = righe(QString::fromLatin1(t), D1);
        attese[QString::fromLatin1(t) + D2] = righe(QString::fromLatin1(t), D2);
    }
    // Guards the comparison further down: if A had no rows, empty lists would match empty lists
    // and prove nothing.
    ASSERT_EQ(attese[QStringLiteral("quadro_rf_" EDIZIONE_ANNO) + D1].size(), 2);
    // The registry rows expected to travel: D2, Socio and D1. Socio is here because D2's row names
    // it.
    const QStringList registroA = RigheQuery(QStringLiteral("select key1, cognome from tbl_au where key1 <> \"%1\" and "
                                                            "key1 <> \"ABCDEFGHIJ\" order by key1").arg(D3));

    svuota();
    sql(QStringLiteral("insert into tbl_au (key1, cognome, nome) values (\"%1\", \"ESISTENTE\", \"B\")").arg(D2));
    // The message list starts empty, so the positions checked below count the import's messages
    // only. The answer is queued before the import asks its question.
    host.Mostrati.clear();
    host.Rispondi(100);  // "Sostituisci": D2 is already in B's registry
    TImportaDichiaranti i(dump.path());
    // These are the tables the import accepts. A dump file for a table outside this list makes it
    // refuse the dump, so the list is set before anything is imported.
    i.ImpostaTabelleNote({QStringLiteral("tbl_au"), QStringLiteral("tbl_au2"), QStringLiteral("dich_" EDIZIONE_ANNO),
                          QStringLiteral("quadro_rf_" EDIZIONE_ANNO)});
    const QList<TDichiaranteElenco> elenco = i.CaricaDichiaranti();
    ASSERT_EQ(elenco.size(), 2);
    // Adding the two booleans checks that exactly one declarant is already present without relying
    // on the order of the list. It is D2, whose row was put in B's registry above.
    EXPECT_EQ(elenco[0].Presente + elenco[1].Presente, 1);
    EXPECT_EQ(i.Importa({D1, D2}, conRinomina()), TEsitoScambio::Completata);
    // Two messages are the question about D2 and the closing one. D1 raises no question because
    // B's registry does not have it. ASSERT is used because the next lines index the list.
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Il codice ") + D2 + QStringLiteral(" è già presente")));
    EXPECT_EQ(host.Testi()[1], QStringLiteral("Operazione completata"));

    for (const char *t : {"dich_" EDIZIONE_ANNO, "quadro_rf_" EDIZIONE_ANNO}) {
        // Same values, new key: righe() leaves key1 out, so D1's rows from A can be compared with
        // those under the new code. The last check of the loop makes sure no copy stayed under the
        // old one.
        EXPECT_EQ(righe(QString::fromLatin1(t), Rinominato), attese[QString::fromLatin1(t) + D1]) << t;
        EXPECT_EQ(righe(QString::fromLatin1(t), D2), attese[QString::fromLatin1(t) + D2]) << t;
        EXPECT_TRUE(righe(QString::fromLatin1(t), D1).isEmpty()) << t;
    }
    // Two rows of D1 and one of D2. A fourth would mean that D3 came along or that rows were
    // doubled.
    EXPECT_EQ(RigheQuery(QStringLiteral("select count(*) from quadro_rf_" EDIZIONE_ANNO)), QStringList{QStringLiteral("3")});
    // The registry: every dump row whose code B lacked, under its own code; D2 kept as B had it;
    // neither D3 nor a 10-character value of a declarant's row came along.
    QStringList registroB = RigheQuery(QStringLiteral("select key1, cognome from tbl_au order by key1"));
    QStringList atteso = registroA;
    // The one difference from A's registry: D2 keeps the surname B had, even though the answer was
    // to replace the declarant. D1 also stays under its old code here, since the rename does not
    // touch the registry rows.
    atteso.replaceInStrings(D2 + QStringLiteral("|Alfa Snc"), D2 + QStringLiteral("|ESISTENTE"));
    EXPECT_EQ(registroB, atteso);
    // D2 never had a row in this table and D3 was not exported, which leaves two. Socio sorts
    // before D1.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, nota from tbl_au2 order by key1")),
              (QStringList{Socio + QStringLiteral("|nota socio"), D1 + QStringLiteral("|nota D1")}));
    EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from archivio_" EDIZIONE_ANNO_PRECEDENTE)).isEmpty());
}

// "No" to the question on a code B's registry has leaves that declarant's rows as they were.
TEST_F(DbScambioDichiaranti, NoLasciaIlDichiaranteComEra)
{
    archivioA();
    esporta();
    svuota();
    sql(QStringLiteral("insert into tbl_au (key1, cognome, nome) values (\"%1\", \"ESISTENTE\", \"B\")").arg(D2));
    sql(QStringLiteral("insert into dich_" EDIZIONE_ANNO " (key1, cognome, nome) values (\"%1\", \"in B\", \"\")").arg(D2));
    sql(QStringLiteral("insert into quadro_rf_" EDIZIONE_ANNO " (key1, key2, importo, descr) values (\"%1\", 7, 1, \"in B\")").arg(D2));
    // B's rows for D2 differ from A's in key2 and texts, so an overwrite would show up in this
    // snapshot.
    const QStringList prima = righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D2) + righe(QStringLiteral("dich_" EDIZIONE_ANNO), D2);
    host.Mostrati.clear();
    host.Rispondi(102);  // "&No"
    TImportaDichiaranti i(dump.path());
    i.ImpostaTabelleNote({QStringLiteral("tbl_au"), QStringLiteral("tbl_au2"), QStringLiteral("dich_" EDIZIONE_ANNO),
                          QStringLiteral("quadro_rf_" EDIZIONE_ANNO)});
    // The declined declarant does not make the import fail or stop: the result is still Completata
    // and D1, checked below, is imported in full.
    EXPECT_EQ(i.Importa({D1, D2}, {}), TEsitoScambio::Completata);
    EXPECT_EQ(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D2) + righe(QStringLiteral("dich_" EDIZIONE_ANNO), D2), prima);
    EXPECT_EQ(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D1).size(), 2);
    EXPECT_EQ(righe(QStringLiteral("tbl_au"), D2), QStringList{QStringLiteral("ESISTENTE|B")});
}

// A dump file whose name gives a table the definitions do not know, or no plain name at all, stops
// the import before anything is read or written.
TEST_F(DbScambioDichiaranti, NomiDiFileOstiliRifiutati)
{
    archivioA();
    esporta();
    svuota();
    // A row the import would replace if it got as far as D1. Finding it unchanged shows that
    // nothing was deleted either.
    sql(QStringLiteral("insert into quadro_rf_" EDIZIONE_ANNO " (key1, key2, importo, descr) values (\"%1\", 7, 1, \"in B\")").arg(D1));
    // Four kinds of name: SQL text after a known table, a real table that is not among the known
    // ones, brackets and a space, and a lower-case prefix. The last must be recognised as part of
    // the dump in spite of its case; if it were passed over, the four good files would import and
    // the result would be Completata.
    for (const char *ostile : {EDIZIONE_ANNO "KQW@quadro_rf_" EDIZIONE_ANNO ";drop table tbl_au.xml", EDIZIONE_ANNO "KQW@senzachiave.xml",
                               EDIZIONE_ANNO "KQW@tbl_au (select).xml", EDIZIONE_ANNO "kqw@archivio_" EDIZIONE_ANNO_PRECEDENTE ".xml"}) {
        SCOPED_TRACE(ostile);
        const QString nome = dump.filePath(QString::fromUtf8(ostile));
        // The content is that of a good file, so only the name can cause the refusal.
        ASSERT_TRUE(QFile::copy(dump.filePath(QStringLiteral(EDIZIONE_ANNO "KQW@quadro_rf_" EDIZIONE_ANNO ".xml")), nome));
        host.Mostrati.clear();
        TImportaDichiaranti i(dump.path());
        i.ImpostaTabelleNote({QStringLiteral("tbl_au"), QStringLiteral("tbl_au2"), QStringLiteral("dich_" EDIZIONE_ANNO),
                              QStringLiteral("quadro_rf_" EDIZIONE_ANNO)});
        // The counter is compared right after Importa(), before the queries further down add to
        // it. An equal count means that not even a select was sent.
        const qint64 istruzioni = IstruzioniSQLInviate();
        EXPECT_EQ(i.Importa({D1, D2}, {}), TEsitoScambio::Fallita);
        EXPECT_EQ(IstruzioniSQLInviate(), istruzioni);
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Testi()[0].contains(QFileInfo(nome).fileName()));
        // key2 7, importo 1, no date, empty socio and rif, descr "in B", empty username. A date
        // without a value reads as NULL, a text without one as nothing.
        EXPECT_EQ(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D1), QStringList{QStringLiteral("7|1|NULL|||in B|")});
        EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from tbl_au")).isEmpty());
        // Removed so that the next round has one odd file in the folder, and its message can only
        // be about that one.
        ASSERT_TRUE(QFile::remove(nome));
    }
}

// A text longer than its column in B: the whole dump is refused before anything is written, the
// declarant before it included, with one message naming the table, the column and the code.
TEST_F(DbScambioDichiaranti, TestoTroppoLungoRifiutaTuttoIlDump)
{
    archivioA();
    esporta();
    svuota();
    // In B the description is shorter: D1's first row does not fit.
    sql(QStringLiteral("drop table quadro_rf_" EDIZIONE_ANNO));
    // Only descr changes, from 30 characters to 12. D1's first description has 21 and does not
    // fit; "Società" has 7 and D2's "quota socio" has 11, so the other rows would go in.
    ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_rf_" EDIZIONE_ANNO),
                            {{"key1", tcText, 20}, {"key2", tcInteger, 0}, {"importo", tcFloat, 0}, {"data", tcDate, 0},
                             {"socio", tcText, 16}, {"rif", tcText, 20}, {"descr", tcText, 12}, {"username", tcText, 50}}));
    // D1 gets rows in these two tables but none in tbl_au, so the import has no reason to ask
    // about it and the refusal stays the only message.
    sql(QStringLiteral("insert into dich_" EDIZIONE_ANNO " (key1, cognome, nome) values (\"%1\", \"in B\", \"\")").arg(D1));
    sql(QStringLiteral("insert into quadro_rf_" EDIZIONE_ANNO " (key1, key2, importo, descr) values (\"%1\", 7, 1, \"in B\")").arg(D1));
    const QStringList prima = righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D1) + righe(QStringLiteral("dich_" EDIZIONE_ANNO), D1);
    host.Mostrati.clear();
    TImportaDichiaranti i(dump.path());
    i.ImpostaTabelleNote({QStringLiteral("tbl_au"), QStringLiteral("tbl_au2"), QStringLiteral("dich_" EDIZIONE_ANNO),
                          QStringLiteral("quadro_rf_" EDIZIONE_ANNO)});
    // D2 comes first and its rows would fit. If the texts were checked one declarant at a time, D2
    // would be written before D1 was refused; the checks below show that it was not.
    EXPECT_EQ(i.Importa({D2, D1}, {}), TEsitoScambio::Fallita);
    EXPECT_EQ(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D1) + righe(QStringLiteral("dich_" EDIZIONE_ANNO), D1), prima);
    EXPECT_TRUE(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D2).isEmpty());
    EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from tbl_au")).isEmpty());
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Il file della tabella quadro_rf_" EDIZIONE_ANNO " non può essere importato: il valore")))
        << host.Testi()[0].toStdString();
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("della colonna descr del codice ") + D1));
    EXPECT_TRUE(host.Testi()[0].endsWith(QStringLiteral("Nessun dichiarante è stato importato.")));
}

// A dump whose files were changed by hand, or damaged: refused whole with one message, nothing
// written.
TEST_F(DbScambioDichiaranti, DumpOstileRifiutatoPerIntero)
{
    archivioA();
    esporta();
    svuota();
    const QString rf = dump.filePath(QStringLiteral(EDIZIONE_ANNO "KQW@quadro_rf_" EDIZIONE_ANNO ".xml"));
    const QString au = dump.filePath(QStringLiteral(EDIZIONE_ANNO "KQW@tbl_au.xml"));
    // The raw bytes of the good files, from which each case makes its altered copy and to which
    // the file is put back afterwards.
    QMap<QString, QByteArray> originali;
    for (const QString &f : {rf, au}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        originali[f] = file.readAll();
    }
    // the first row of a file, as written by the export
    const auto primaRiga = [&](const QString &f) {
        const QByteArray &t = originali[f];
        // From the start of the first row to the end of its closing "/>", where the 2 takes in
        // those two characters. With the row at 100 and "/>" at 180 the length is 180 + 2 - 100 =
        // 82.
        const qsizetype da = t.indexOf("<z:row");
        return t.mid(da, t.indexOf("/>", da) + 2 - da);
    };
    // Each case names a file, a change to its bytes and a piece of text the refusal must contain.
    // The changes work on a copy, so the saved bytes stay as exported.
    const struct {
        const char *Nome;
        QString File;
        std::function<QByteArray(QByteArray)> Cambia;
        const char *Messaggio;
    } casi[] = {
        {"riga ripetuta", rf, [&](QByteArray t) { return t.replace(primaRiga(rf), primaRiga(rf) + "\n" + primaRiga(rf)); },
         "è ripetuto"},
        {"scheda ripetuta", au, [&](QByteArray t) { return t.replace(primaRiga(au), primaRiga(au) + "\n" + primaRiga(au)); },
         "è ripetuta"},
        {"codice non fiscale nell'anagrafica", au,
         [&](QByteArray t) { return t.replace(primaRiga(au), primaRiga(au) + "\n" + "<z:row key1='ABCDEFGHIJ' cognome='X'/>"); },
         "Il codice \"ABCDEFGHIJ\" non è un codice fiscale"},
        {"NUL nel codice", rf, [&](QByteArray t) { return t.replace(D1.toLatin1() + "'", D1.toLatin1() + "&#0;ALTRO'"); },
         "quadro_rf_" EDIZIONE_ANNO},
        {"carattere di controllo in un valore", au,
         [&](QByteArray t) { return t.replace("Bianchi", "Bian&#x7f;chi"); }, "U+007F (DEL)"},
        {"colonna dal nome lunghissimo", au,
         [&](QByteArray t) { return t.replace("cognome", QByteArray(3000, 'c')).replace("Bianchi", "Bian&#x7f;chi"); },
         "U+007F (DEL)"},
        {"inversione del testo in un valore", au,
         [&](QByteArray t) { return t.replace("Bianchi", "Bian&#x202e;chi"); }, "U+202E"},
        {"colonna ripetuta", rf,
         [&](QByteArray t) {
             // Inserts a second copy of the first column declaration in front of it. The 18 is the
             // length of "</s:AttributeType>", so the copy ends with its closing tag.
             const qsizetype da = t.indexOf("<s:AttributeType");
             return t.insert(da, t.mid(da, t.indexOf("</s:AttributeType>", da) + 18 - da));
         },
         "Colonna indicata due volte"},
        {"DTD", au, [&](QByteArray t) { return t.replace("<xml ", "<!DOCTYPE xml [<!ENTITY a 'b'>]>\n<xml "); }, "(DTD)"},
        {"annidamento profondo", au,
         [&](QByteArray t) { return t.replace("</xml>", QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "</xml>"); },
         "annidato oltre"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.Nome);
        {
            // The inner block closes the file, and so writes out its buffer, before the import
            // reads it.
            QFile file(k.File);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(k.Cambia(originali[k.File]));
        }
        host.Mostrati.clear();
        TImportaDichiaranti i(dump.path());
        i.ImpostaTabelleNote({QStringLiteral("tbl_au"), QStringLiteral("tbl_au2"), QStringLiteral("dich_" EDIZIONE_ANNO),
                              QStringLiteral("quadro_rf_" EDIZIONE_ANNO)});
        // The codes are the same in each round, so even a change in the registry file alone stops
        // the forms of D1 and D2 from being imported.
        EXPECT_EQ(i.Importa({D1, D2}, {}), TEsitoScambio::Fallita);
        ASSERT_EQ(host.Mostrati.size(), 1);
        // The wanted text may be in the message or in its details, so the two are joined before
        // searching.
        EXPECT_TRUE((host.Testi()[0] + host.Dettagli()[0]).contains(QString::fromUtf8(k.Messaggio)))
            << host.Testi()[0].toStdString() << " | " << host.Dettagli()[0].toStdString();
        // outside text is cut before it reaches the message
        EXPECT_LT(host.Testi()[0].size() + host.Dettagli()[0].size(), 2000) << host.Testi()[0].left(300).toStdString();
        for (const char *t : {"tbl_au", "tbl_au2", "dich_" EDIZIONE_ANNO, "quadro_rf_" EDIZIONE_ANNO})
            EXPECT_EQ(GetNumeroRecord(QString::fromLatin1(t)), 0) << t;
        // Puts the good bytes back. The cases alternate between two files, so a change left behind
        // would make a later case fail for the wrong reason.
        QFile file(k.File);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(originali[k.File]);
    }
}

// Another workstation works on D1: the import waits for it in the lock window; given up, nothing is
// imported; released during the wait, everything is.
TEST_F(DbScambioDichiaranti, DichiaranteInUsoSuUnAltraPostazione)
{
    archivioA();
    esporta();
    svuota();
    const TDBParams &p = archivio.Parametri();
    // Starts the locks of this workstation. altra below is a second, independent holder on the
    // same database, with its own user and workstation names.
    ASSERT_TRUE(InitLocks(p.Database));
    TLocks altra(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altra.ApriTabellaLocks());
    // A result of 0 means the lock was obtained. From here until EndLockKey(), D1 belongs to the
    // other workstation.
    ASSERT_EQ(altra.StartLockKey(D1, QStringLiteral("Dichiarazione"), 1000), 0);
    QStringList attesi;
    // Replaces the waiting window. Prova() tries for the lock once more and fails, as altra still
    // holds it; returning false is the user giving up.
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        attesi << a.Item;
        a.Prova();
        return false;
    });
    TImportaDichiaranti i(dump.path());
    i.ImpostaTabelleNote({QStringLiteral("tbl_au"), QStringLiteral("tbl_au2"), QStringLiteral("dich_" EDIZIONE_ANNO),
                          QStringLiteral("quadro_rf_" EDIZIONE_ANNO)});
    host.Mostrati.clear();
    EXPECT_EQ(i.Importa({D1, D2}, {}), TEsitoScambio::Interrotta);
    // One wait, on D1. The import stops there, and D2, which nobody holds, is not imported either.
    EXPECT_EQ(attesi, QStringList{D1});
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Il dichiarante ") + D1 + QStringLiteral(" è in uso su un'altra postazione.\r\n"
                                                                                                 "Nessun dichiarante è stato importato."),
                                         QStringLiteral("Operazione interrotta")}));
    for (const char *t : {"tbl_au", "tbl_au2", "dich_" EDIZIONE_ANNO, "quadro_rf_" EDIZIONE_ANNO})
        EXPECT_EQ(GetNumeroRecord(QString::fromLatin1(t)), 0) << t;
    // This window plays a release during the wait: the first try fails, altra lets D1 go, and the
    // second try gets it. Its result tells the import to go on.
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        if (a.Prova())
            return true;
        EXPECT_TRUE(altra.EndLockKey(D1, 1000));
        return a.Prova();
    });
    host.Mostrati.clear();
    // The same import object is used again, so an interrupted run must leave it able to start
    // over.
    EXPECT_EQ(i.Importa({D1, D2}, {}), TEsitoScambio::Completata);
    EXPECT_EQ(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D1).size(), 2);
    // The other workstation can take D1 again, which shows that the import gave its lock back when
    // it finished.
    EXPECT_EQ(altra.StartLockKey(D1, QStringLiteral("Dichiarazione"), 1000), 0);
    // The window function refers to local variables of this test, so it is removed before they go
    // out of scope.
    ImpostaFinestraAttesaLock({});
    FreeLocks();
}

// The export's list leaves out, and names, declarants missing from the central registry; a stop
// after the first table leaves no registry files.
TEST_F(DbScambioDichiaranti, ElencoEInterruzioneDellEsportazione)
{
    archivioA();
    // D3 keeps its row in the dich_ table and loses only the registry one, which is what gets it
    // named in the message and left off the list.
    sql(QStringLiteral("delete from tbl_au where key1 = \"%1\"").arg(D3));
    TEsportaDichiaranti e(dump.path());
    const QList<TDichiaranteElenco> elenco = e.CaricaDichiaranti();
    ASSERT_EQ(elenco.size(), 2);
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("I seguenti codici fiscali non saranno elaborati")));
    // The name in brackets comes from the dich_ table, the only one that still has D3: "C" and the
    // code as surname, "N" as name.
    EXPECT_TRUE(host.Testi()[0].contains(D3 + QStringLiteral("   (C") + D3 + QStringLiteral(" N)")));
    int chiamate = 0;
    // The callback says when to stop. The first call gives 1 > 1, false, and the export goes on;
    // the second gives 2 > 1, true, and it ends there.
    EXPECT_EQ(e.Esporta({D1}, [&] { return ++chiamate > 1; }), TEsitoScambio::Interrotta);
    // The search also matches tbl_au2. The registry files come after the declarants' tables, so an
    // early stop leaves neither of them.
    for (const QString &f : fileDump())
        EXPECT_FALSE(f.contains(QLatin1String("tbl_au"))) << f.toStdString();
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Operazione interrotta"));
}

// Another workstation killed half-way through the first declarant: the archive is as it was, and
// the import runs again to the end once the dead workstation's transaction is gone.
TEST_F(DbScambioDichiaranti, ImportazioneUccisaAMetaLasciaLArchivioComEra)
{
    archivioA();
    esporta();
    svuota();
    sql(QStringLiteral("insert into dich_" EDIZIONE_ANNO " (key1, cognome, nome) values (\"%1\", \"in B\", \"\")").arg(D1));
    sql(QStringLiteral("insert into quadro_rf_" EDIZIONE_ANNO " (key1, key2, importo, descr) values (\"%1\", 7, 1, \"in B\")").arg(D1));
    // Lists the keys of the four tables the import writes to, with descriptions and surnames where
    // B had rows, so that a row added, deleted or changed half-way would show.
    const auto tutto = [] {
        return RigheQuery(QStringLiteral("select key1, cognome from dich_" EDIZIONE_ANNO " order by key1")) +
               RigheQuery(QStringLiteral("select key1, key2, descr from quadro_rf_" EDIZIONE_ANNO " order by key1, key2")) +
               RigheQuery(QStringLiteral("select key1 from tbl_au order by key1")) +
               RigheQuery(QStringLiteral("select key1 from tbl_au2 order by key1"));
    };
    const QStringList prima = tutto();
    const TDBParams &p = archivio.Parametri();
    QProcess aiuto;
    // The half-finished import has to run in a process of its own to be killed. It gets the
    // backend, the database and the dump folder as arguments, so it works on the same archive as
    // this test.
    aiuto.start(ProgrammaAiuto(AIUTO_IMPORTA), {archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                p.CartellaSQLite, p.Database, dump.path(), D1, D2});
    // The helper reports on its standard output when it has reached the middle. Killing it before
    // that would prove nothing about a half-written declarant.
    ASSERT_TRUE(aiuto.waitForReadyRead(LimiteAttesaMs)) << aiuto.readAllStandardError().toStdString();
    ASSERT_EQ(aiuto.readAllStandardOutput().trimmed(), QByteArray("A META"));
    // kill() ends the process at once, with no chance to undo its work. The archive can only be as
    // before because the database drops the unfinished transaction.
    aiuto.kill();
    ASSERT_TRUE(aiuto.waitForFinished(LimiteAttesaMs));
    EXPECT_EQ(tutto(), prima);

    TImportaDichiaranti i(dump.path());
    i.ImpostaTabelleNote({QStringLiteral("tbl_au"), QStringLiteral("tbl_au2"), QStringLiteral("dich_" EDIZIONE_ANNO),
                          QStringLiteral("quadro_rf_" EDIZIONE_ANNO)});
    const QDeadlineTimer limite(LimiteAttesaMs);
    TEsitoScambio esito;
    // The server may take a moment to notice that the helper is dead, and until then its hold can
    // make the import fail. The attempt is repeated every tenth of a second up to the limit, and
    // at least one is always made.
    while ((esito = i.Importa({D1, D2}, {})) != TEsitoScambio::Completata && !limite.hasExpired()) {
        host.Mostrati.clear();
        QThread::msleep(100);
    }
    EXPECT_EQ(esito, TEsitoScambio::Completata);
    // Two rows, not three: the row B had for D1, with key2 7, was replaced and not added to.
    EXPECT_EQ(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D1).size(), 2);
}

// The two windows: the export lists the declarants of the registry and writes the ticked ones; the
// import lists the dump's declarants with "Già presente" and imports the ticked ones.
TEST_F(DbScambioDichiaranti, FinestreDiEsportazioneEImportazione)
{
    archivioA();
    // Set by hand with the closing slash, the form in which VerificaCartellaDichiaranti() stores
    // it.
    PrgConf.Dirs.ImpExpDich = dump.path() + QLatin1Char('/');
    {
        TEsportaDichForm esporta;
        esporta.LoadDichiaranti();
        ASSERT_EQ(esporta.Lista->topLevelItemCount(), 3);
        // With nothing ticked there is nothing to export, so the button must be off. It comes on
        // once the loop below has ticked D1 and D2.
        EXPECT_FALSE(esporta.Bottone(TListaDichiarantiFormQt::cmdAzione)->isEnabled());
        // The rows are recognised by the code in column 1, so the test does not depend on the
        // order of the list.
        for (int i = 0; i < 3; ++i)
            if (esporta.Lista->topLevelItem(i)->text(1) != D3)
                esporta.Lista->topLevelItem(i)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(esporta.CodiciSelezionati().size(), 2);
        ASSERT_TRUE(esporta.Bottone(TListaDichiarantiFormQt::cmdAzione)->isEnabled());
        esporta.Bottone(TListaDichiarantiFormQt::cmdAzione)->trigger();
        EXPECT_EQ(host.Testi().last(), QStringLiteral("Operazione completata"));
        EXPECT_EQ(esporta.Bottone(TListaDichiarantiFormQt::cmdAzione)->text(), QStringLiteral("Esporta"));
    }
    // The same four tables as an export made without the window: two for the declarants and two
    // for the registry.
    EXPECT_EQ(fileDump().size(), 4);
    svuota();
    sql(QStringLiteral("insert into tbl_au (key1, cognome, nome) values (\"%1\", \"ESISTENTE\", \"B\")").arg(D2));
    host.Mostrati.clear();
    TImportDichForm importa;
    importa.LoadDichiaranti();
    ASSERT_EQ(importa.Lista->topLevelItemCount(), 2);
    QStringList presenti;
    // Column 1 is the code and column 4 tells whether the registry already has it. The pairs are
    // sorted because the list order is not under test; D2 starts with a digit and so comes first.
    for (int i = 0; i < 2; ++i)
        presenti << importa.Lista->topLevelItem(i)->text(1) + QLatin1Char('=') + importa.Lista->topLevelItem(i)->text(4);
    presenti.sort();
    EXPECT_EQ(presenti, (QStringList{D2 + QStringLiteral("=Si"), D1 + QStringLiteral("=No")}));
    EXPECT_TRUE(importa.CheckBoxEraseDich->isChecked());
    importa.SelezionaTutti(true);
    // Queued before the button is pressed, because the question comes up while the import runs. D1
    // is not in B's registry and raises none.
    host.Rispondi(102);  // "&No" for D2, already in the registry
    importa.Bottone(TListaDichiarantiFormQt::cmdAzione)->trigger();
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Operazione completata"));
    EXPECT_EQ(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D1).size(), 2);
    EXPECT_TRUE(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D2).isEmpty());
}

// The rename asks "Nuovo codice fiscale" until a valid code is given: an empty answer and a code
// that fails the check ask again, "Annulla" leaves the declarant out; the answer is upper-cased.
TEST_F(DbScambioDichiaranti, RinominaChiedeUnCodiceValido)
{
    archivioA();
    esporta();
    svuota();
    // The first three answers go to D1: empty, not valid, then good but in lower case. The fourth
    // cancels the question for D2.
    QStringList risposte{QStringLiteral(""), QStringLiteral("NONVALIDO"), Rinominato.toLower(), QStringLiteral("ANNULLA")};
    QStringList domande;
    TFinestreCalcolatrice finestre;
    // Valore works both ways: it arrives with the code proposed to the user and takes back the
    // answer. Returning false means the question was cancelled, and Valore is then left as it was.
    finestre.InputQuery = [&](const QString &Titolo, const QString &Domanda, QString &Valore) {
        domande << Titolo + QLatin1Char('|') + Domanda + QLatin1Char('|') + Valore;
        // When the answers run out the question counts as cancelled. The import repeats it until
        // it gets a valid code, so without this an unexpected extra question could go on for ever.
        const QString r = risposte.isEmpty() ? QStringLiteral("ANNULLA") : risposte.takeFirst();
        if (r == QLatin1String("ANNULLA"))
            return false;
        Valore = r;
        return true;
    };
    ImpostaFinestreCalcolatrice(finestre);
    host.Mostrati.clear();
    TImportaDichiaranti i(dump.path());
    i.ImpostaTabelleNote({QStringLiteral("tbl_au"), QStringLiteral("tbl_au2"), QStringLiteral("dich_" EDIZIONE_ANNO),
                          QStringLiteral("quadro_rf_" EDIZIONE_ANNO)});
    // NuovoCodice is left unset here, unlike in conRinomina(), so the new code is asked for
    // through the input window installed above.
    TImportaDichiaranti::TOpzioni o;
    o.ModificaCodice = true;
    EXPECT_EQ(i.Importa({D1, D2}, o), TEsitoScambio::Completata);
    // The input function refers to local lists, so it is removed as soon as the import has
    // returned.
    ImpostaFinestreCalcolatrice({});
    // Three questions for D1 and one for D2. The window opens with the declarant's present code as
    // the proposed value.
    ASSERT_EQ(domande.size(), 4);
    EXPECT_EQ(domande[0], QStringLiteral("Rinomina codice fiscale|Nuovo codice fiscale|") + D1);
    EXPECT_EQ(domande[3], QStringLiteral("Rinomina codice fiscale|Nuovo codice fiscale|") + D2);
    const QStringList testi = host.Testi();
    ASSERT_GE(testi.size(), 4);
    EXPECT_EQ(testi[0], QStringLiteral("Attenzione codice fiscale non assegnato"));
    EXPECT_TRUE(testi.contains(QStringLiteral("Attenzione questo dichiarante non verrà elaborato")));
    EXPECT_EQ(testi.last(), QStringLiteral("Operazione completata"));
    // The lower-case answer was stored in upper case, and both of D1's rows are under it. D2,
    // whose question was cancelled, has none.
    EXPECT_EQ(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), Rinominato).size(), 2);
    EXPECT_TRUE(righe(QStringLiteral("quadro_rf_" EDIZIONE_ANNO), D2).isEmpty());
}
