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
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList sezioni(const TDichiaranteScambio &d)
{
    QStringList s;
    for (const TElementoScambio &e : d.Elementi)
        s << QString::number(e.Sezione) + QLatin1Char(':') + e.Valore(QStringLiteral("key2"));
    return s;
}

TEST(RipresaAscii, LetturaFile)
{
    const struct {
        const char *Nome;
        QByteArray Dati;
        QStringList Attesi;  // code: sections with key2, per declarant
    } casi[] = {
        {"ripetuti separati", "[3]\nkey1=aaa\n[4]\nkey2=1\n[5]\nx=1\n[4]\nkey2=2\n", {"AAA 3: 4:1 4:2 5:"}},
        {"consecutivi", "[3]\r\nkey1=AAA\r\n\r\n[4]\r\nkey2=1\r\n[4]\r\nkey2=2\r\n", {"AAA 3: 4:1 4:2"}},
        {"prima del [3] e intestazioni estranee", "x=1\n[4]\nkey2=9\n[3]\nk=AAA\n[04]\nkey2=8\n[101]\n[4 ]\n[4]\nkey2=1\n",
         {"AAA 3: 4:1"}},
        {"due dichiaranti, stesso codice ripetuto", "[3]\nkey1=AAA\n[3]\nkey1=AAA\n[3]\nkey1=BBB\n[4]\nkey2=1\n",
         {"AAA 3: 3:", "BBB 3: 4:1"}},
        {"già importato", "[#]\nkey1=AAA\n[4]\nkey2=1\n", {}},
        {"[3] in fondo", "[3]\nkey1=AAA\n[3]", {"AAA 3:", " 3:"}},
    };
    for (const auto &k : casi) {
        QStringList trovati;
        for (const TDichiaranteScambio &d : LeggiFileScambio(k.Dati))
            trovati << d.Codice + QLatin1Char(' ') + sezioni(d).join(QLatin1Char(' '));
        EXPECT_EQ(trovati, k.Attesi) << k.Nome;
    }
    // values trimmed and upper-cased, the name kept; a line without "=" ignored
    const QList<TDichiaranteScambio> d = LeggiFileScambio("[3]\nkey1=aaa\n  Descr =  societ\xE0  srl \nsenzauguale\n");
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].Elementi[0].Valori,
              (QList<QPair<QString, QString>>{{QStringLiteral("key1"), QStringLiteral("AAA")},
                                              {QStringLiteral("Descr"), QStringLiteral("SOCIETÀ  SRL")}}));
}

TEST(RipresaAscii, CodificaFile)
{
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
    const QList<TElementoScambio> b = LeggiFileAnagrafica("[500]\nkey1=x\n[0]\nkey1=a\nnome= b \n[0]\nkey1=c\n", 0);
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].Valore(QStringLiteral("NOME")), QStringLiteral("B"));
    EXPECT_EQ(b[1].Valore(QStringLiteral("key1")), QStringLiteral("C"));
}

class DbRipresaAscii : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        ImpostaRisolviNomeTabellaRes(risolvi);
        ASSERT_TRUE(CreaTabella(QStringLiteral("tbl_au"), {{"key1", tcText, 16}, {"cogn_rag_s", tcText, 60}, {"nome", tcText, 30},
                                                           {"username", tcText, 50}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("frontespizio"), {{"key1", tcText, 16}, {"key3", tcText, 10},
                                                                 {"denominazi", tcText, 60}, {"username", tcText, 50}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_rf"), {{"key1", tcText, 16}, {"key2", tcInteger, 0}, {"importo", tcFloat, 0},
                                                              {"data", tcDate, 0}, {"descr", tcText, 30}, {"username", tcText, 50}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_rg"), {{"key1", tcText, 16}, {"codice", tcText, 10}}));
        // the numbers are not in table order: the next is the largest + 1
        sql(QStringLiteral("insert into frontespizio (key1, key3, denominazi, username) values ('AAA', '7', 'VECCHIA', 'u')"));
        sql(QStringLiteral("insert into frontespizio (key1, key3, denominazi, username) values ('ZZZ', '2', 'ALTRA', 'u')"));
        sql(QStringLiteral("insert into quadro_rf (key1, key2, importo, descr, username) values ('AAA', 1, 5, 'RESTA', 'u')"));
    }
    void TearDown() override { ImpostaRisolviNomeTabellaRes({}); }

    static QString risolvi(int id, bool)
    {
        switch (id) {
        case 0: return QStringLiteral("tbl_au");
        case 3: return QStringLiteral("frontespizio");
        case 4: return QStringLiteral("quadro_rf");
        case 5: return QStringLiteral("quadro_rg");
        case 42: return QStringLiteral("non_esiste");
        default: return QString();
        }
    }
    static void sql(const QString &s) { ASSERT_TRUE(EseguiSQL(s)) << s.toStdString(); }
    QString scrivi(const QString &nome, const QByteArray &testo)
    {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
        return f.fileName();
    }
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

const QByteArray Fixture = "[3]\n"
                           "key1=aaa\n"
                           "key3=99\n"
                           "denominazi=  nuova  srl \n"
                           "[4]\n"
                           "key1=AAA\n"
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
                           "key1=bbb\n"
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
    const QString u = QStringLiteral("trv-imp-ascii-KQW");
    return {
        QStringLiteral("AAA|7|NUOVA  SRL|") + u,  // key3 never overwritten
        QStringLiteral("BBB|8|BETA SAS|") + u,    // the largest key3 + 1
        QStringLiteral("ZZZ|2|ALTRA|u"),
        QStringLiteral("AAA|1|1234.56|2025-03-31|RESTA|") + u,  // an empty value keeps the column
        QStringLiteral("AAA|2|0|NULL|SECONDA|") + u,             // a new row: empty number 0
        QStringLiteral("BBB|1|-0.5|NULL||") + u,
        QStringLiteral("BBB|2|0|NULL||") + u,
        QStringLiteral("AAA|X1"),
    };
}

TEST_F(DbRipresaAscii, ImportaRighe)
{
    const QString file = scrivi(QStringLiteral("dati.KQW"), Fixture);
    ASSERT_TRUE(RipresaDaAscii(file, 2)) << host.Testi().join(QLatin1Char('\n')).toStdString()
                                         << host.Dettagli().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(host.Testi().isEmpty()) << host.Testi().join(QLatin1Char('\n')).toStdString();
    const QStringList attese = DopoFixture();
    EXPECT_EQ(tutto(), attese) << tutto().join(QLatin1Char('\n')).toStdString();
    // marked after success: a second run finds no declarant and changes nothing
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(4), QByteArray("[#]\n"));
    f.close();
    ASSERT_TRUE(RipresaDaAscii(file, 2));
    EXPECT_EQ(tutto(), attese);
}

// A workstation killed inside the first declarant's transaction, its cover page and first row
// already written: the archive is as before and the file unmarked; the next run imports it all.
TEST_F(DbRipresaAscii, ProcessoUccisoAMeta)
{
    const QString file = scrivi(QStringLiteral("dati.KQW"), Fixture);
    const QStringList prima = tutto();
    ASSERT_TRUE(UccisoAMeta(archivio, QStringLiteral("ascii"), file, dir.path(), QStringLiteral("insert into quadro_rf")));
    EXPECT_EQ(tutto(), prima);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Fixture);
    f.close();
    ASSERT_TRUE(RipresaDaAscii(file, 2)) << host.Testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tutto(), DopoFixture());
}

// Another workstation works on the second declarant: the first is imported, the second refused
// with a message and the file left unmarked; once free, a new run imports the rest.
TEST_F(DbRipresaAscii, DichiaranteInUsoSuUnAltraPostazione)
{
    const TDBParams &p = archivio.Parametri();
    ASSERT_TRUE(InitLocks(p.Database));
    TLocks altra(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altra.ApriTabellaLocks());
    ASSERT_EQ(altra.StartLockKey(QStringLiteral("BBB"), QStringLiteral("Dichiarazione"), 1000), 0);
    int attese = 0;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;  // the user gives up waiting
    });
    const QString file = scrivi(QStringLiteral("dati.KQW"), Fixture);
    EXPECT_FALSE(RipresaDaAscii(file, 2));
    EXPECT_EQ(attese, 1);
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Il dichiarante BBB è in uso su un'altra postazione: importazione interrotta.")))
        << host.Testi()[0].toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, denominazi from frontespizio order by key1")),
              (QStringList{QStringLiteral("AAA|NUOVA  SRL"), QStringLiteral("ZZZ|ALTRA")}));
    EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from quadro_rf where key1 = 'BBB'")).isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(3), QByteArray("[3]"));
    f.close();
    ASSERT_TRUE(altra.EndLockKey(QStringLiteral("BBB"), 1000));
    host.Mostrati.clear();
    EXPECT_TRUE(RipresaDaAscii(file, 2)) << host.Testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tutto(), DopoFixture());
    ImpostaFinestraAttesaLock({});
    FreeLocks();
}

// A file that cannot be imported whole writes nothing and is not marked.
TEST_F(DbRipresaAscii, FileRifiutato)
{
    const QStringList prima = tutto();
    const struct {
        const char *Nome;
        QByteArray Dati;
        const char *Messaggio;
    } casi[] = {
        {"quadro sconosciuto", Fixture + "[42]\nkey1=BBB\n", "Il quadro [42] del file non corrisponde"},
        {"data errata", Fixture + "[4]\nkey2=3\ndata=31/02/2025\n", "non è una data valida"},
        {"numero errato", "[3]\nkey1=BBB\n[4]\nkey2=1\nimporto=12a\n", "non è un numero"},
        {"testo troppo lungo", "[3]\nkey1=BBB\ndenominazi=" + QByteArray(61, 'x') + "\n", "lungo al massimo 60"},
        {"altro dichiarante", "[3]\nkey1=BBB\n[4]\nkey1=AAA\nkey2=5\n", "riporta il codice AAA"},
        {"[3] in fondo", Fixture + "[3]\n", "non ha il codice fiscale"},
    };
    for (const auto &k : casi) {
        host.Mostrati.clear();
        const QString file = scrivi(QStringLiteral("rifiutato.KQW"), k.Dati);
        EXPECT_FALSE(RipresaDaAscii(file, 2)) << k.Nome;
        EXPECT_EQ(tutto(), prima) << k.Nome;
        ASSERT_EQ(host.Testi().size(), 1) << k.Nome;
        EXPECT_TRUE(host.Testi()[0].contains(QString::fromUtf8(k.Messaggio))) << k.Nome << host.Testi()[0].toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(3), QByteArray("[3]")) << k.Nome;
    }
}

TEST_F(DbRipresaAscii, Anagrafica)
{
    sql(QStringLiteral("insert into tbl_au (key1, cogn_rag_s, nome, username) values ('AAA', 'ROSSI', 'MARIO', 'u')"));
    const QString file = scrivi(QStringLiteral("dati.aun"), "[0]\nkey1=00000000000\ncogn_rag_s=zero\n"
                                                           "[0]\nkey1= aaa \nnome=\ncogn_rag_s= Rossi e c. \nsconosciuta=1\n"
                                                           "[0]\nkey1=\ncogn_rag_s=senza codice\n"
                                                           "[0]\nkey1=ccc\ncogn_rag_s=Nuova\n");
    ASSERT_TRUE(RipresaDaAsciiPerAU(file, 0));
    EXPECT_TRUE(host.Testi().isEmpty());
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, cogn_rag_s, nome, username from tbl_au order by key1")),
              (QStringList{QStringLiteral("AAA|ROSSI E C.||trv-imp-ascii-KQW"), QStringLiteral("CCC|NUOVA||trv-imp-ascii-KQW")}));
}

// The registry companion is one transaction too: killed after its first card, nothing is left.
TEST_F(DbRipresaAscii, AnagraficaProcessoUccisoAMeta)
{
    const QString file = scrivi(QStringLiteral("dati.aun"), "[0]\nkey1=aaa\ncogn_rag_s=Alfa\n[0]\nkey1=bbb\ncogn_rag_s=Beta\n");
    ASSERT_TRUE(UccisoAMeta(archivio, QStringLiteral("anagrafica"), file, dir.path(), QStringLiteral("insert into tbl_au"), 2));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("tbl_au")), 0);
    ASSERT_TRUE(RipresaDaAsciiPerAU(file, 0));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, cogn_rag_s from tbl_au order by key1")),
              (QStringList{QStringLiteral("AAA|ALFA"), QStringLiteral("BBB|BETA")}));
}

TEST_F(DbRipresaAscii, FinestraImporta)
{
    const QStringList prima = tutto();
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
    host.Mostrati.clear();
    const QString file = scrivi(QStringLiteral("dati.kqw"), Fixture);
    scrivi(QStringLiteral("dati.aun"), "[0]\nkey1=BBB\ncogn_rag_s=Beta\n");
    ASSERT_TRUE(ImportaFileScambio(file));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Elaborazione terminata")});
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key3 from frontespizio where key1 = 'BBB'")), QStringList{QStringLiteral("BBB|8")});
    EXPECT_EQ(RigheQuery(QStringLiteral("select cogn_rag_s from tbl_au")), QStringList{QStringLiteral("BETA")});
    // interactive: the file is not marked, a copy kept under log/
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(3), QByteArray("[3]"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("log"))).entryList(QDir::Files).size(), 1);
}

// The window: the chosen file imported with its companion by its button.
TEST_F(DbRipresaAscii, Finestra)
{
    TFormAsciiQt finestra;
    finestra.NomeFile()->setText(scrivi(QStringLiteral("dati.txt"), Fixture));
    finestra.Importa()->click();
    finestra.NomeFile()->setText(scrivi(QStringLiteral("dati.KQW"), Fixture));
    finestra.Importa()->click();
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("File non compatibile con l'applicazione"),
                                         QStringLiteral("Elaborazione terminata")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key3 from frontespizio where key1 = 'BBB'")), QStringList{QStringLiteral("BBB|8")});
    EXPECT_TRUE(finestra.Importa()->isEnabled());
}

} // namespace
