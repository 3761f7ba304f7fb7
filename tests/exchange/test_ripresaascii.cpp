// Exchange files from other programs: the reading (code pages, headers, repeated elements), the
// rows they give (empty values, key3, trimming, the username stamp), the unattended mark, the
// registry companion and the files refused before any write.

#include "exchange/core/ripresaascii.h"
#include "exchange/ui/formascii.h"

#include "processoripresa.h"

#include "database/core/definizioni/nometabellares.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/altroutente.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Codes of the archive's declarants (partite IVA with their check digit).
const QString ZZZ = QStringLiteral("01111111116");

// Renders one declarant as "section:key2" pieces in the order the reader kept them. An element
// without key2 leaves nothing after the colon, which is why a cover page shows as "3:" in the
// expected lists.
QStringList sezioni(const TDichiaranteScambio &d)
{
    QStringList s;
    for (const TElementoScambio &e : d.Elementi)
        s << QString::number(e.Sezione) + QLatin1Char(':') + e.Valore(QStringLiteral("key2"));
    return s;
}

TEST(RipresaAscii, LetturaFile)
{
    // Every row must read without error, the marked and the empty file included. Elements stay in
    // file order and are not grouped: the [5] between two [4] stays between them. A [3] that
    // repeats the code just before it opens no new declarant but adds a second section 3 element,
    // hence "AAA 3: 3:". A file whose first header is [#] gives no declarants at all.
    const struct {
        const char *Nome;
        QByteArray Dati;
        QStringList Attesi;  // code: sections with key2, per declarant
    } casi[] = {
        {"ripetuti separati", "[3]\nkey1=aaa\n[4]\nkey2=1\n[5]\nx=1\n[4]\nkey2=2\n", {"AAA 3: 4:1 4:2 5:"}},
        {"consecutivi", "[3]\r\nkey1=AAA\r\n\r\n[4]\r\nkey2=1\r\n[4]\r\nkey2=2\r\n", {"AAA 3: 4:1 4:2"}},
        {"solo CR", "[3]\rkey1=AAA\r[4]\rkey2=1\r", {"AAA 3: 4:1"}},
        {"due dichiaranti, stesso codice ripetuto", "[3]\nkey1=AAA\n[3]\nkey1=AAA\n[3]\nkey1=BBB\n[4]\nkey2=1\n",
         {"AAA 3: 3:", "BBB 3: 4:1"}},
        {"già importato", "[#]\nkey1=AAA\n[4]\nkey2=1\n", {}},
        {"vuoto", "", {}},
    };
    for (const auto &k : casi) {
        QStringList trovati;
        QString errore;
        // The declarant's code is compared through Codice, so the first row also shows that
        // key1=aaa is stored as AAA.
        for (const TDichiaranteScambio &d : LeggiFileScambio(k.Dati, &errore))
            trovati << d.Codice + QLatin1Char(' ') + sezioni(d).join(QLatin1Char(' '));
        EXPECT_EQ(trovati, k.Attesi) << k.Nome;
        EXPECT_TRUE(errore.isEmpty()) << k.Nome << errore.toStdString();
    }
    // values trimmed and upper-cased, the name kept
    const QList<TDichiaranteScambio> d = LeggiFileScambio("[3]\nkey1=aaa\n  Descr =  societ\xE0  srl \n");
    // The size is asserted, not just expected, because the next check indexes the first declarant
    // and its first element.
    ASSERT_EQ(d.size(), 1);
    // Only the ends of a value are trimmed: the two spaces inside "societ\xE0  srl" survive. The
    // column name loses its outer spaces but keeps its case, and the accented letter is
    // upper-cased too, so byte E0 ends as À.
    EXPECT_EQ(d[0].Elementi[0].Valori,
              (QList<QPair<QString, QString>>{{QStringLiteral("key1"), QStringLiteral("AAA")},
                                              {QStringLiteral("Descr"), QStringLiteral("SOCIETÀ  SRL")}}));
}

// A fault of the text refuses the whole file, with the line and what is wrong.
TEST(RipresaAscii, LetturaRifiutata)
{
    // Line numbers in the messages count from 1. A header must be written exactly: [04] is refused
    // although it would parse as 4, and so is a space before the bracket. Column names are
    // compared without case, so Descr and descr clash, and the message quotes the second spelling.
    // Data holding a NUL is built with an explicit size, 19 bytes for the key1 row, because a
    // QByteArray made from a plain literal stops at the first NUL. Some literals are split so that
    // a hex or octal escape does not swallow the next character.
    const struct {
        const char *Nome;
        QByteArray Dati;
        const char *Messaggio;
    } casi[] = {
        {"intestazione con zero", "[3]\nkey1=A\n[04]\nkey2=8\n", "Riga 3 del file: intestazione di quadro non valida"},
        {"intestazione con spazio", "[3]\nkey1=A\n[4 ]\n", "Riga 3 del file: intestazione di quadro non valida"},
        {"quadro oltre 100", "[3]\nkey1=A\n[101]\n", "Riga 3 del file: intestazione di quadro non valida"},
        {"riga prima dei quadri", "x=1\n[3]\nkey1=A\n", "Riga 1 del file: la riga non appartiene a nessun quadro"},
        {"quadro prima del dichiarante", "[4]\nkey2=9\n[3]\nkey1=A\n", "Riga 1 del file: il quadro [4] precede il primo dichiarante"},
        {"dopo [3] non key1", "[3]\nk=AAA\n", "Riga 2 del file: dopo \"[3]\" è attesa la riga \"key1=\""},
        {"[3] in fondo", "[3]\nkey1=A\n[3]", "Un dichiarante del file non ha il codice fiscale"},
        {"riga senza uguale", "[3]\nkey1=A\nsenzauguale\n", "Riga 3 del file: manca il segno \"=\""},
        {"colonna senza nome", "[3]\nkey1=A\n = 1\n", "Riga 3 del file: manca il nome della colonna"},
        {"colonna ripetuta", "[3]\nkey1=A\n[4]\nkey2=1\nDescr=a\ndescr=b\n",
         "Riga 6 del file: la colonna descr del quadro [4] è indicata due volte"},
        {"NUL nel codice", QByteArray("[3]\nkey1=AAA\0ALTRO\n", 19), "Riga 2 del file: contiene il carattere U+0000 (NUL)"},
        {"ESC in un valore", "[3]\nkey1=A\ndescr=a\x1b[2Jb\n", "contiene il carattere U+001B (ESC)"},
        {"DEL in un valore", "[3]\nkey1=A\ndescr=a\x7f\n", "contiene il carattere U+007F (DEL)"},
        {"tab dentro un valore", "[3]\nkey1=A\ndescr=a\tb\n", "contiene il carattere U+0009 (TAB)"},
        {"inversione del testo", "\xEF\xBB\xBF[3]\nkey1=A\ndescr=a\xE2\x80\xAE" "b\n", "U+202E (cambio di direzione del testo)"},
        {"UTF-8 non valido", "\xEF\xBB\xBF[3]\nkey1=A\ndescr=a\xC3(\n", "U+FFFD"},
        {"UTF-16 senza BOM", QByteArray("[\0" "3\0]\0\n\0", 8), "U+0000 (NUL)"},
        {"binario", QByteArray::fromHex("7f454c4602010100"), "U+007F (DEL)"},
    };
    for (const auto &k : casi) {
        QString errore;
        // The list must be empty even when valid declarants precede the fault, as in the rows that
        // open with a good [3]: a partial result would let a caller import half a file.
        EXPECT_TRUE(LeggiFileScambio(k.Dati, &errore).isEmpty()) << k.Nome;
        // The expected text is matched as a fragment, so rows can leave out the line number. It
        // goes through fromUtf8 because the messages hold accented letters.
        EXPECT_TRUE(errore.contains(QString::fromUtf8(k.Messaggio))) << k.Nome << ": " << errore.toStdString();
    }
}

// The mark of a file imported from a shared folder where another account put a link in its place:
// never written through the link, and the user told the file was not marked and why.
TEST(RipresaAscii, MarcaSuUnCollegamentoAltrui)
{
    TMessaggiScriptati host;
    TCollegamentoAltrui altrui;
    QString motivo;
    // Planting a link that belongs to another account depends on the machine running the test.
    // Where it cannot be done the test is skipped with the reason, not failed.
    if (!altrui.Pianta(QStringLiteral("dati.KQW"), motivo))
        GTEST_SKIP() << motivo.toStdString();
    EXPECT_FALSE(ModificaAscii(altrui.Percorso(QStringLiteral("dati.KQW"))));
    EXPECT_TRUE(altrui.Intatto(QStringLiteral("dati.KQW")));
    // Two separate facts have to reach the user: that the file is not marked, and so could be
    // imported again, and that the link is the cause.
    EXPECT_TRUE(host.TestiUniti().contains(QStringLiteral("Il file importato non è stato contrassegnato"))) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.TestiUniti().contains(QStringLiteral("è un collegamento simbolico di un altro utente del computer")))
        << host.TestiUniti().toStdString();
}

TEST(RipresaAscii, CodificaFile)
{
    // Without a byte order mark the bytes are read as Windows-1252: 0x80 must give the euro sign,
    // which Latin-1 would turn into a control character. The other rows begin with the UTF-8 and
    // the UTF-16 little endian marks, which choose the decoding and must not remain in the text.
    // The UTF-16 row needs its size of 6 because every second byte after the mark is zero.
    const struct {
        QByteArray Dati;
        QString Atteso;
    } casi[] = {
        {"caff\xE8 \x80", QString::fromUtf8("caffè €")},
        {"\xEF\xBB\xBF" "caff\xC3\xA8", QString::fromUtf8("caffè")},
        {QByteArray("\xFF\xFE" "c\0\xE8\0", 6), QString::fromUtf8("cè")},
    };
    for (const auto &k : casi)
        EXPECT_EQ(DecodificaFileScambio(k.Dati), k.Atteso) << k.Dati.toHex().constData();
}

TEST(RipresaAscii, FileAnagrafica)
{
    // The second argument is the only section the file may hold. Unlike the declarant files, each
    // [0] here is a card of its own, so two headers give two elements.
    const QList<TElementoScambio> b = LeggiFileAnagrafica("[0]\nkey1=a\nnome= b \n[0]\nkey1=c\n", 0);
    ASSERT_EQ(b.size(), 2);
    // The column is written "nome" and asked for as "NOME": the lookup ignores case, as the check
    // for repeated columns does.
    EXPECT_EQ(b[0].Valore(QStringLiteral("NOME")), QStringLiteral("B"));
    EXPECT_EQ(b[1].Valore(QStringLiteral("key1")), QStringLiteral("C"));
    // another section's header, a line before the first header: the file is refused
    for (const QByteArray &rifiutato : {QByteArray("[500]\nkey1=x\n[0]\nkey1=a\n"), QByteArray("key1=x\n[0]\nkey1=a\n"),
                                        QByteArray("[0]\nkey1=a\nnome=b\nNOME=c\n")}) {
        // The last of the three texts is refused for nome and NOME in the same card, which count
        // as one column given twice.
        QString errore;
        EXPECT_TRUE(LeggiFileAnagrafica(rifiutato, 0, &errore).isEmpty()) << rifiutato.constData();
        EXPECT_TRUE(errore.startsWith(QStringLiteral("Riga "))) << errore.toStdString();
    }
}

// Gives each test an archive with four small tables, a cover page for two declarants and one row
// of section 4, plus a message collector and a temporary folder. The tests import files into it
// and compare the whole content before and after through tutto(), so a change to the tables here
// must be carried into that query and into DopoFixture().
class DbRipresaAscii : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // The code ends up in the username stamp of every imported row that has such a column,
        // "trv-imp-ascii-KQW", so the expected rows depend on it.
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        // The resolver is global state: it must be in place before an import looks up the table of
        // a section, and TearDown clears it so that later tests do not inherit it.
        ImpostaRisolviNomeTabellaRes(risolvi);
        ASSERT_TRUE(CreaTabella(QStringLiteral("tbl_au"), {{"key1", tcText, 16}, {"cogn_rag_s", tcText, 60}, {"nome", tcText, 30},
                                                           {"username", tcText, 50}}));
        // The widths are part of the tests: a denominazi of 61 characters has to be refused
        // because this column holds 60.
        ASSERT_TRUE(CreaTabella(QStringLiteral("frontespizio"), {{"key1", tcText, 16}, {"key3", tcText, 10},
                                                                 {"denominazi", tcText, 60}, {"username", tcText, 50}}));
        // This table has key2, so a declarant may have several rows in it, told apart by that
        // number.
        ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_rf"), {{"key1", tcText, 16}, {"key2", tcInteger, 0}, {"importo", tcFloat, 0},
                                                              {"data", tcDate, 0}, {"descr", tcText, 30}, {"username", tcText, 50}}));
        // Without key2 a declarant can have just one row here, and a second [5] is refused. The
        // table has no username either, so its imported row carries no stamp.
        ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_rg"), {{"key1", tcText, 16}, {"codice", tcText, 10}}));
        // the numbers are not in table order: the next is the largest + 1
        sql(QStringLiteral("insert into frontespizio (key1, key3, denominazi, username) values ('%1', '7', 'VECCHIA', 'u')").arg(PivaSocietaProva));
        // The largest key3 is 7 and stands in the first row inserted, so a new declarant must get
        // 8. Counting the rows, or adding one to the last number inserted, would give 3.
        sql(QStringLiteral("insert into frontespizio (key1, key3, denominazi, username) values ('%1', '2', 'ALTRA', 'u')").arg(ZZZ));
        // This row meets the [4] with key2=1 of the fixture file: importo 5 is replaced by
        // 1234.56, while RESTA stays because the file gives descr empty.
        sql(QStringLiteral("insert into quadro_rf (key1, key2, importo, descr, username) values ('%1', 1, 5, 'RESTA', 'u')").arg(PivaSocietaProva));
    }
    void TearDown() override { ImpostaRisolviNomeTabellaRes({}); }

    static QString risolvi(int id, bool)
    {
        switch (id) {
        case 0: return QStringLiteral("tbl_au");
        case 3: return QStringLiteral("frontespizio");
        case 4: return QStringLiteral("quadro_rf");
        case 5: return QStringLiteral("quadro_rg");
        // A name that no table bears, so that a file can name a section which resolves but cannot
        // be written.
        case 42: return QStringLiteral("non_esiste");
        default: return QString();
        }
    }
    // A fatal assertion needs a function returning void and leaves only that function: after a
    // failed statement the caller goes on with its next line.
    static void sql(const QString &s) { ASSERT_TRUE(EseguiSQL(s)) << s.toStdString(); }
    // Writes into the temporary folder and returns the full path. An existing file of that name is
    // replaced, which FileRifiutato and FinestraImporta use to try several contents under one
    // name. The file is closed when f goes out of scope, before the caller can import it.
    QString scrivi(const QString &nome, const QByteArray &testo)
    {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
        return f.fileName();
    }
    // Lists all columns of the four tables in a fixed order, cells joined by a bar and nulls shown
    // as NULL. Two equal results therefore mean that no row was added, removed or changed.
    static QStringList tutto()
    {
        return RigheQuery(QStringLiteral("select key1, key3, denominazi, username from frontespizio order by key1")) +
               RigheQuery(QStringLiteral("select key1, key2, importo, data, descr, username from quadro_rf order by key1, key2")) +
               RigheQuery(QStringLiteral("select key1, codice from quadro_rg order by key1, codice")) +
               RigheQuery(QStringLiteral("select key1, cogn_rag_s, nome, username from tbl_au order by key1"));
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
    QTemporaryDir dir;
};

// The first declarant is already in the archive and the second is not, so one import covers both
// updating and inserting. The two [4] of the first are split by a [5], importo uses the Italian
// form 1.234,56, and colonna_ignota has no column in the table: it is passed over and its row is
// written all the same.
const QByteArray Fixture = "[3]\n"
                           "key1=01234567897\n"
                           "key3=99\n"
                           "denominazi=  nuova  srl \n"
                           "[4]\n"
                           "key1=01234567897\n"
                           "key2=1\n"
                           "importo=1.234,56\n"
                           "data=31/03/2025\n"
                           "descr=\n"
                           "[5]\n"
                           "codice=x1\n"
                           "[4]\n"
                           "key2=2\n"
                           "importo=\n"
                           "descr=seconda\n"
                           "[3]\n"
                           "key1=09876543217\n"
                           "denominazi=Beta sas\n"
                           "[4]\n"
                           "key2=1\n"
                           "importo=-0,5\n"
                           "[4]\n"
                           "key2=2\n"
                           "colonna_ignota=1\n";

// The archive of the fixture once the file above is imported.
QStringList DopoFixture()
{
    // Rows the import writes carry this stamp in place of the old user. The row of ZZZ, which the
    // file does not name, keeps "u".
    const QString u = QStringLiteral("trv-imp-ascii-KQW");
    // The order is that of tutto(): cover pages, section 4, section 5, then the registry, which
    // gives nothing because the fixture file comes without a companion.
    return {
        ZZZ + QStringLiteral("|2|ALTRA|u"),
        PivaSocietaProva + QStringLiteral("|7|NUOVA  SRL|") + u,  // key3 never overwritten
        PivaAltraSocietaProva + QStringLiteral("|8|BETA SAS|") + u,  // the largest key3 + 1
        PivaSocietaProva + QStringLiteral("|1|1234.56|2025-03-31|RESTA|") + u,  // an empty value keeps the column
        PivaSocietaProva + QStringLiteral("|2|0|NULL|SECONDA|") + u,  // a new row: empty number 0
        PivaAltraSocietaProva + QStringLiteral("|1|-0.5|NULL||") + u,
        PivaAltraSocietaProva + QStringLiteral("|2|0|NULL||") + u,
        PivaSocietaProva + QStringLiteral("|X1"),
    };
}

TEST_F(DbRipresaAscii, ImportaRighe)
{
    const QString file = scrivi(QStringLiteral("dati.KQW"), Fixture);
    ASSERT_TRUE(RipresaDaAscii(file, 2)) << host.Testi().join(QLatin1Char('\n')).toStdString()
                                         << host.Dettagli().join(QLatin1Char('\n')).toStdString();
    // A successful import says nothing by itself; the closing message checked in FinestraImporta
    // belongs to ImportaFileScambio.
    EXPECT_TRUE(host.Testi().isEmpty()) << host.Testi().join(QLatin1Char('\n')).toStdString();
    const QStringList attese = DopoFixture();
    EXPECT_EQ(tutto(), attese) << tutto().join(QLatin1Char('\n')).toStdString();
    // marked after success: a second run finds no declarant and changes nothing
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The mark has the same length as the [3] it replaces, so the rest of the file does not move.
    EXPECT_EQ(f.read(4), QByteArray("[#]\n"));
    f.close();
    // A marked file counts as success even though it yields no declarant, whereas an empty file is
    // refused, as FileRifiutato shows.
    ASSERT_TRUE(RipresaDaAscii(file, 2));
    EXPECT_EQ(tutto(), attese);
}

// A workstation killed inside the first declarant's transaction, its cover page and first row
// already written: the archive is as before and the file unmarked; the next run imports it all.
TEST_F(DbRipresaAscii, ProcessoUccisoAMeta)
{
    const QString file = scrivi(QStringLiteral("dati.KQW"), Fixture);
    const QStringList prima = tutto();
    // The last argument is the statement at which the process dies. The row with key2=1 is already
    // in the archive and only needs an update, so the first insert into quadro_rf belongs to
    // key2=2, when earlier writes are already pending in the transaction.
    ASSERT_TRUE(UccisoAMeta(archivio, QStringLiteral("ascii"), file, dir.path(), QStringLiteral("insert into quadro_rf")));
    EXPECT_EQ(tutto(), prima);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte by byte, since a mark written before the commit would make the next run skip
    // data that never arrived.
    EXPECT_EQ(f.readAll(), Fixture);
    f.close();
    ASSERT_TRUE(RipresaDaAscii(file, 2)) << host.Testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tutto(), DopoFixture());
}

// Another workstation works on the second declarant: the import waits for it in the lock window;
// the user gives up, and nothing of the file is written nor is the file marked; once the other
// workstation lets it go during the wait, the whole file is imported.
TEST_F(DbRipresaAscii, DichiaranteInUsoSuUnAltraPostazione)
{
    const TDBParams &p = archivio.Parametri();
    ASSERT_TRUE(InitLocks(p.Database));
    // Second lock holder inside the same process, with its own user and computer name, so that its
    // locks count as those of another workstation.
    TLocks altra(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altra.ApriTabellaLocks());
    // Zero means the lock was obtained. The declarant taken is the second of the file, which makes
    // the import meet the conflict only after a first declarant that is free.
    ASSERT_EQ(altra.StartLockKey(PivaAltraSocietaProva, QStringLiteral("Dichiarazione"), 1000), 0);
    int attese = 0;
    // Stands in for the waiting window and is called when a lock is busy. Returning false gives up
    // the wait, returning true reports that the lock was obtained.
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        EXPECT_EQ(a.Item, PivaAltraSocietaProva);
        a.Prova();
        ++attese;
        return false;  // the user gives up waiting
    });
    const QStringList prima = tutto();
    const QString file = scrivi(QStringLiteral("dati.KQW"), Fixture);
    EXPECT_FALSE(RipresaDaAscii(file, 2));
    EXPECT_EQ(attese, 1);
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Il dichiarante ") + PivaAltraSocietaProva +
                                           QStringLiteral(" è in uso su un'altra postazione: importazione interrotta.")))
        << host.Testi()[0].toStdString();
    // The first declarant was free, yet its rows must be missing too: a single busy declarant
    // holds back the whole file.
    EXPECT_EQ(tutto(), prima);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(3), QByteArray("[3]"));
    f.close();
    // the other workstation lets the declarant go while this one waits
    host.Mostrati.clear();
    // The first attempt must fail, since the other holder still has the lock. It is then released,
    // and the second attempt decides the result, as if the user had waited long enough.
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        if (a.Prova())
            return true;
        EXPECT_TRUE(altra.EndLockKey(PivaAltraSocietaProva, 1000));
        return a.Prova();
    });
    EXPECT_TRUE(RipresaDaAscii(file, 2)) << host.Testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tutto(), DopoFixture());
    // once imported, the declarants are free again for the other workstation
    EXPECT_EQ(altra.StartLockKey(PivaAltraSocietaProva, QStringLiteral("Dichiarazione"), 1000), 0);
    EXPECT_EQ(altra.StartLockKey(PivaSocietaProva, QStringLiteral("Dichiarazione"), 1000), 0);
    // The callback captures local variables by reference, so it has to be removed before they go
    // out of scope.
    ImpostaFinestraAttesaLock({});
    FreeLocks();
}

// A file that cannot be imported whole writes nothing, says why once, and is not marked.
TEST_F(DbRipresaAscii, FileRifiutato)
{
    const QStringList prima = tutto();
    const QByteArray a = PivaSocietaProva.toLatin1(), b = PivaAltraSocietaProva.toLatin1();
    // Rows built as Fixture plus a fault put two good declarants before the error, so a
    // declarant-by-declarant import would leave traces in the tables. The check digit row differs
    // from a valid code only at the end: in 0123456789 the digits in odd places add up to 20, the
    // others doubled and reduced to one digit give 2+6+1+5+9=23, and the total of 43 calls for a
    // final 7, not 0. The repeated declarant has another one in between, so it cannot be read as
    // one continued block.
    const struct {
        const char *Nome;
        QByteArray Dati;
        QByteArray Messaggio;
    } casi[] = {
        {"quadro sconosciuto", Fixture + "[42]\nkey1=" + b + "\n", "Il quadro [42] del file non corrisponde"},
        {"data errata", Fixture + "[4]\nkey2=3\ndata=31/02/2025\n", "non è una data valida"},
        {"numero errato", "[3]\nkey1=" + b + "\n[4]\nkey2=1\nimporto=12a\n", "non è un numero"},
        {"testo troppo lungo", "[3]\nkey1=" + b + "\ndenominazi=" + QByteArray(61, 'x') + "\n", "lungo al massimo 60"},
        {"valore enorme tagliato", "[3]\nkey1=" + b + "\ndenominazi=" + QByteArray(1 << 20, 'x') + "\n",
         "XXXXXXXXXX… (1048576 caratteri)\" della colonna denominazi"},
        {"altro dichiarante", "[3]\nkey1=" + b + "\n[4]\nkey1=" + a + "\nkey2=5\n", "riporta il codice " + a},
        {"[3] in fondo", Fixture + "[3]\n", "non ha il codice fiscale"},
        // the code is a key: a NUL in it would be cut by the server, and the rows go to another declarant
        {"NUL nel codice", QByteArray("[3]\nkey1=") + a + QByteArray("\0ALTRO\ndenominazi=X\n", 20), "U+0000 (NUL)"},
        {"codice di 40 caratteri", "[3]\nkey1=" + QByteArray(40, 'A') + "\n", "non è un codice fiscale: lunghezza errata"},
        {"codice senza cifra di controllo", "[3]\nkey1=01234567890\n", "01234567890"},
        {"key2 negativo", "[3]\nkey1=" + b + "\n[4]\nkey2=-5\n", "(key2) \"-5\" non è un numero intero da 1"},
        {"key2 zero", "[3]\nkey1=" + b + "\n[4]\nkey2=0\n", "(key2) \"0\" non è un numero intero da 1"},
        {"elemento ripetuto", "[3]\nkey1=" + b + "\n[4]\nkey2=1\nimporto=1\n[4]\nkey2=1\nimporto=2\n",
         "l'elemento 1 del dichiarante " + b + " è indicato due volte"},
        {"quadro senza elementi ripetuto", "[3]\nkey1=" + b + "\n[5]\ncodice=1\n[5]\ncodice=2\n", "è indicato due volte"},
        {"dichiarante ripetuto", "[3]\nkey1=" + b + "\n[3]\nkey1=" + a + "\n[3]\nkey1=" + b + "\n", "è indicato due volte"},
        {"vuoto", "", "Il file non contiene dichiaranti da importare"},
        {"solo righe vuote", "\r\n\r\n  \n", "Il file non contiene dichiaranti da importare"},
        {"UTF-16 senza BOM", QByteArray("[\0" "3\0]\0\n\0", 8), "U+0000 (NUL)"},
        {"colonna ripetuta", "[3]\nkey1=" + b + "\ndenominazi=A\nDENOMINAZI=B\n", "indicata due volte"},
    };
    for (const auto &k : casi) {
        // Cleared at each round, because the check below wants exactly one message per file.
        host.Mostrati.clear();
        const QString file = scrivi(QStringLiteral("rifiutato.KQW"), k.Dati);
        EXPECT_FALSE(RipresaDaAscii(file, 2)) << k.Nome;
        EXPECT_EQ(tutto(), prima) << k.Nome;
        ASSERT_EQ(host.Testi().size(), 1) << k.Nome;
        EXPECT_TRUE(host.Testi()[0].contains(QString::fromUtf8(k.Messaggio))) << k.Nome << ": " << host.Testi()[0].toStdString();
        EXPECT_TRUE(host.Testi()[0].endsWith(QStringLiteral("Nessun dato del file è stato importato."))) << k.Nome;
        // Keeps the message readable whatever the file holds: the value of 1048576 characters must
        // be quoted cut short, with its length beside it.
        EXPECT_LT(host.Testi()[0].size(), 1000) << k.Nome;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared with the row's own first bytes, not with "[3]", since some rows begin
        // differently and the empty one has no bytes at all. A mark would show here as "[#]".
        EXPECT_EQ(f.read(3), k.Dati.left(3)) << k.Nome;
    }
}

TEST_F(DbRipresaAscii, Anagrafica)
{
    sql(QStringLiteral("insert into tbl_au (key1, cogn_rag_s, nome, username) values ('%1', 'ROSSI', 'MARIO', 'u')").arg(PivaSocietaProva));
    // Four cards: the all-zero code and the empty one are passed over without a message, the
    // second updates a card already present once its code is trimmed, the last is new. Here an
    // empty value does overwrite: "nome=" clears MARIO, while in the declarant files an empty
    // value keeps the column.
    const QString file = scrivi(QStringLiteral("dati.aun"), "[0]\nkey1=00000000000\ncogn_rag_s=zero\n"
                                                           "[0]\nkey1= 01234567897 \nnome=\ncogn_rag_s= Rossi e c. \nsconosciuta=1\n"
                                                           "[0]\nkey1=\ncogn_rag_s=senza codice\n"
                                                           "[0]\nkey1=03333333338\ncogn_rag_s=Nuova\n");
    ASSERT_TRUE(RipresaDaAsciiPerAU(file, 0));
    EXPECT_TRUE(host.Testi().isEmpty());
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, cogn_rag_s, nome, username from tbl_au order by key1")),
              (QStringList{PivaSocietaProva + QStringLiteral("|ROSSI E C.||trv-imp-ascii-KQW"), QStringLiteral("03333333338|NUOVA||trv-imp-ascii-KQW")}));
    // a card of a code that is no codice fiscale, or given twice: the file is refused whole
    for (const QByteArray &rifiutato : {QByteArray("[0]\nkey1=03333333338\ncogn_rag_s=Altra\n[0]\nkey1=ABC\n"),
                                        QByteArray("[0]\nkey1=03333333338\ncogn_rag_s=Altra\n[0]\nkey1=03333333338\n")}) {
        host.Mostrati.clear();
        EXPECT_FALSE(RipresaDaAsciiPerAU(scrivi(QStringLiteral("rifiutato.aun"), rifiutato), 0));
        ASSERT_EQ(host.Testi().size(), 1);
        EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Quadro [0] alla riga 4 del file: "))) << host.Testi()[0].toStdString();
        // The first card of the refused file is valid and would rename NUOVA to ALTRA; the old
        // name proves that it was not applied on its own.
        EXPECT_EQ(RigheQuery(QStringLiteral("select cogn_rag_s from tbl_au where key1 = '03333333338'")), QStringList{QStringLiteral("NUOVA")});
    }
}

// The registry companion is one transaction too: killed at the write of its cards, nothing is left.
TEST_F(DbRipresaAscii, AnagraficaProcessoUccisoAMeta)
{
    const QString file = scrivi(QStringLiteral("dati.aun"), "[0]\nkey1=01234567897\ncogn_rag_s=Alfa\n[0]\nkey1=09876543217\ncogn_rag_s=Beta\n");
    ASSERT_TRUE(UccisoAMeta(archivio, QStringLiteral("anagrafica"), file, dir.path(), QStringLiteral("insert into tbl_au")));
    // The registry starts empty in this test, so a count of zero is enough to show that the
    // interrupted write left nothing.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("tbl_au")), 0);
    ASSERT_TRUE(RipresaDaAsciiPerAU(file, 0));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, cogn_rag_s from tbl_au order by key1")),
              (QStringList{PivaSocietaProva + QStringLiteral("|ALFA"), PivaAltraSocietaProva + QStringLiteral("|BETA")}));
}

TEST_F(DbRipresaAscii, FinestraImporta)
{
    const QStringList prima = tutto();
    // The first file has good content under a wrong extension, the second a good extension but no
    // file on disk. Each must be stopped with its own message.
    const struct {
        const char *Nome;
        const char *Messaggio;
    } casi[] = {{"dati.txt", "File non compatibile con l'applicazione"}, {"manca.KQW", "File non trovato"}};
    for (const auto &k : casi) {
        host.Mostrati.clear();
        const QString nome = QString::fromLatin1(k.Nome);
        const QString file = nome.startsWith(QLatin1String("manca")) ? dir.filePath(nome) : scrivi(nome, Fixture);
        EXPECT_FALSE(ImportaFileScambio(file)) << k.Nome;
        EXPECT_EQ(host.Testi(), QStringList{QString::fromUtf8(k.Messaggio)}) << k.Nome;
        EXPECT_EQ(tutto(), prima) << k.Nome;
    }
    // the file and its companion are taken together or not at all: a bad card refuses both
    host.Mostrati.clear();
    // The extension is in lower case here, and the file is accepted all the same.
    const QString file = scrivi(QStringLiteral("dati.kqw"), Fixture);
    // The companion is found by its name, the same as the file's but ending in .aun. The declarant
    // file and the first card are valid; only the 61 characters of the second card are at fault,
    // and they must hold back all the rest.
    scrivi(QStringLiteral("dati.aun"), "[0]\nkey1=09876543217\ncogn_rag_s=Beta\n[0]\nkey1=03333333338\ndata=1\ncogn_rag_s=" + QByteArray(61, 'x') + "\n");
    EXPECT_FALSE(ImportaFileScambio(file));
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("lungo al massimo 60"))) << host.Testi()[0].toStdString();
    EXPECT_EQ(tutto(), prima);
    host.Mostrati.clear();
    scrivi(QStringLiteral("dati.aun"), "[0]\nkey1=09876543217\ncogn_rag_s=Beta\n");
    ASSERT_TRUE(ImportaFileScambio(file));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Elaborazione terminata")});
    EXPECT_EQ(RigheQuery(QStringLiteral("select key3 from frontespizio where key1 = '09876543217'")), QStringList{QStringLiteral("8")});
    EXPECT_EQ(RigheQuery(QStringLiteral("select cogn_rag_s from tbl_au")), QStringList{QStringLiteral("BETA")});
    // interactive: the file is not marked, a copy kept under log/
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(3), QByteArray("[3]"));
    // One copy in all, although several attempts were refused before the import that succeeded.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("log"))).entryList(QDir::Files).size(), 1);
}

// The window: the chosen file imported with its companion by its button.
TEST_F(DbRipresaAscii, Finestra)
{
    TFormAscii finestra;
    finestra.NomeFile()->setText(scrivi(QStringLiteral("dati.txt"), Fixture));
    // click() runs the import before returning, so its messages are ready at the next line. It
    // does nothing on a disabled button, which means the second click also shows that a refusal
    // leaves the button usable.
    finestra.Importa()->click();
    finestra.NomeFile()->setText(scrivi(QStringLiteral("dati.KQW"), Fixture));
    finestra.Importa()->click();
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("File non compatibile con l'applicazione"),
                                         QStringLiteral("Elaborazione terminata")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key3 from frontespizio where key1 = '09876543217'")), QStringList{QStringLiteral("8")});
    EXPECT_TRUE(finestra.Importa()->isEnabled());
}

} // namespace
