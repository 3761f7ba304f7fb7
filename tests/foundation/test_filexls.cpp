// The workbook wrapper on a workbook written by hand with Python's standard library
// (tests/data/cartelle/genera_prova_xlsx.py), on new workbooks and on bad references.

#include "foundation/core/formati/cartellalavoro.h"
#include "foundation/core/formati/filexls.h"
#include "foundation/core/riferimento/datiriferimento.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString fileProva()
{
    return PercorsoDatiTest(QStringLiteral("cartelle/prova.xlsx"));
}

} // namespace

TEST(FileXLS, LetturaDiNumeriEDate)
{
    TFileXLS x;
    ASSERT_TRUE(x.Create(fileProva()));
    const TDecimale predefinito = TDecimale::DaTesto(QStringLiteral("-1"));
    struct TNumero {
        const char *Cella, *Atteso;
    };
    const TNumero numeri[] = {
        {"A1", "12,5"},  // text with the decimal comma
        {"A2", "-1"},    // "12.5": the system's format has the decimal comma
        {"B2", "12,5"},  // a number cell
        {"A12", "-1"},   // "1.234"
        {"A13", "-7"},
        {"A8", "-1"},
        {"C1", "-1"},    // empty
    };
    TMessaggiScriptati host;
    for (const TNumero &k : numeri)
        EXPECT_EQ(x.ReadFloat(QString::fromLatin1(k.Cella), predefinito).Testo(), QString::fromLatin1(k.Atteso)) << k.Cella;
    EXPECT_TRUE(host.Mostrati.isEmpty());

    struct TData {
        const char *Cella, *Atteso;
        bool Segnalata;
    };
    const TData date[] = {
        {"A3", "31/03/2025", false},   // year first, "-"
        {"A4", "31/03/2025", false},   // "-" for "/"
        {"A5", "31/03/2025", false},   // the serial number in a number cell
        {"A6", "31/03/2025", false},   // the serial number as text
        {"A9", "31/03/2025", false},   // a date cell
        {"A10", "31/03/2025", false},  // "2025/03/31 10:30:00": the time is dropped
        {"A7", "nessuna", true},       // 31/02/2025
        {"A8", "nessuna", true},       // "abc"
        {"C1", "nessuna", false},      // empty
    };
    for (const TData &k : date) {
        TMessaggiScriptati h;
        EXPECT_EQ(x.ReadDate(QString::fromLatin1(k.Cella), QStringLiteral("nessuna")), QString::fromLatin1(k.Atteso)) << k.Cella;
        EXPECT_EQ(h.Mostrati.size(), k.Segnalata ? 1 : 0) << k.Cella;
        if (k.Segnalata)
            EXPECT_TRUE(h.Dettagli().join(u'|').contains(QStringLiteral("ReadDate (XLS)"))) << k.Cella;
    }

    EXPECT_EQ(x.ReadInteger(1, 2, -1), 1001);
    EXPECT_EQ(x.ReadInteger(QStringLiteral("A8"), -1), -1);
    EXPECT_EQ(x.ReadText(QStringLiteral("a11")), QStringLiteral("Città di Castello"));
    EXPECT_EQ(x.ReadText(2, 2), QStringLiteral("12,5"));
    EXPECT_EQ(x.ReadFormula(3, 2), QStringLiteral("B1*2"));
    EXPECT_EQ(x.ReadText(3, 2), QStringLiteral("2002"));
    EXPECT_EQ(x.ReadFormula(1, 2), QString());
}

// A reference of one letter and a row; anything else is refused with a message and reads nothing.
TEST(FileXLS, RiferimentiNonValidi)
{
    TFileXLS x;
    ASSERT_TRUE(x.Create(fileProva()));
    for (const char *rif : {"A0", "7B", "A", "AB12", "A-1", ""}) {
        TMessaggiScriptati host;
        EXPECT_EQ(x.ReadText(QString::fromLatin1(rif)), QString()) << rif;
        EXPECT_EQ(x.ReadInteger(QString::fromLatin1(rif), 5), 5) << rif;
        ASSERT_EQ(host.Mostrati.size(), 2) << rif;
        EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Parametro non valido"))) << rif;
        EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("CellToRowCol"))) << rif;
    }
}

TEST(FileXLS, FogliDellaCartella)
{
    TFileXLS x;
    ASSERT_TRUE(x.Create(fileProva()));
    EXPECT_EQ(x.GetSheetCount(), 2);
    EXPECT_EQ(x.GetActiveSheet(), 1);
    EXPECT_EQ(x.GetSheetName(2), QStringLiteral("Secondo"));
    EXPECT_EQ(x.GetRowCount(), 13);
    EXPECT_EQ(x.GetColCount(), 2);
    EXPECT_TRUE(x.SheetExists(QStringLiteral("secondo")));
    EXPECT_FALSE(x.SheetExists(QStringLiteral("Terzo")));
    x.SetActiveSheetName(QStringLiteral("Secondo"));
    EXPECT_EQ(x.GetActiveSheet(), 2);
    EXPECT_EQ(x.ReadText(1, 1), QStringLiteral("solo"));
    EXPECT_EQ(x.GetActiveSheetName(), QStringLiteral("Secondo"));
    TMessaggiScriptati host;
    x.SetActiveSheet(3);
    x.SetActiveSheetName(QStringLiteral("Terzo"));
    EXPECT_EQ(x.GetSheetName(0), QString());
    EXPECT_EQ(x.GetActiveSheet(), 2);
    EXPECT_EQ(host.Dettagli().join(u'|').count(QStringLiteral("(XLS)")), 3);
}

// A new workbook has one empty sheet and no file until it is saved; what is written reads back,
// and a saved workbook keeps the cells it was opened with.
TEST(FileXLS, NuovaCartellaScrittaERiletta)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("nuova.xlsx"));
    {
        TFileXLS x;
        ASSERT_TRUE(x.Create(nome));
        EXPECT_EQ(x.GetSheetCount(), 1);
        EXPECT_EQ(x.GetRowCount(), 0);
        EXPECT_FALSE(QFile::exists(nome));
        x.WriteText(QStringLiteral("B7"), QStringLiteral("Società \"Beta\" & C."));
        x.WriteText(1, 1, QStringLiteral("31/03/2025"));
        ASSERT_TRUE(x.AddSheet());
        x.SetActiveSheet(2);
        x.WriteText(2, 3, QStringLiteral("12,5"));
        ASSERT_TRUE(x.Save(nome));
    }
    TFileXLS y;
    ASSERT_TRUE(y.Create(nome));
    EXPECT_EQ(y.GetSheetCount(), 2);
    EXPECT_EQ(y.ReadText(QStringLiteral("B7")), QStringLiteral("Società \"Beta\" & C."));
    EXPECT_EQ(y.ReadDate(1, 1, {}), QStringLiteral("31/03/2025"));
    y.SetActiveSheet(2);
    EXPECT_EQ(y.ReadFloat(2, 3, TDecimale()).Testo(), QStringLiteral("12,5"));

    const QString copia = dir.filePath(QStringLiteral("copia.xlsx"));
    TFileXLS p;
    ASSERT_TRUE(p.Create(fileProva()));
    p.WriteText(1, 1, QStringLiteral("nuovo"));
    ASSERT_TRUE(p.Save(copia));
    TFileXLS q;
    ASSERT_TRUE(q.Create(copia));
    EXPECT_EQ(q.ReadText(1, 1), QStringLiteral("nuovo"));
    EXPECT_EQ(q.ReadDate(QStringLiteral("A9"), {}), QStringLiteral("31/03/2025"));
    EXPECT_EQ(q.ReadFormula(3, 2), QStringLiteral("B1*2"));
    EXPECT_EQ(q.GetSheetName(2), QStringLiteral("Secondo"));
}

// Without a workbook (a damaged file) every operation gives its neutral value.
TEST(FileXLS, FileDanneggiato)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("rotto.xlsx"));
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non un foglio");
    f.close();
    TMessaggiScriptati host;
    TFileXLS x;
    EXPECT_FALSE(x.Create(nome));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("Create (XLS)")));
    EXPECT_EQ(x.GetSheetCount(), 0);
    EXPECT_EQ(x.GetActiveSheet(), 0);
    EXPECT_EQ(x.ReadText(1, 1), QString());
    EXPECT_EQ(x.ReadInteger(1, 1, 9), 9);
    EXPECT_FALSE(x.AddSheet());
    EXPECT_FALSE(x.Save(dir.filePath(QStringLiteral("altro.xlsx"))));
    EXPECT_EQ(host.Mostrati.size(), 1);
}

// An ".xls" of the Agency opens through the same door and is saved as ".xlsx".
TEST(FileXLS, CartellaXlsSalvataComeXlsx)
{
    TFileXLS x;
    ASSERT_TRUE(x.Create(FileDatoRiferimento(CartellaDatiRiferimento(), QStringLiteral("f24/Causali_INPS_*.xls"))));
    EXPECT_EQ(x.GetSheetCount(), 3);
    EXPECT_EQ(x.ReadText(QStringLiteral("A1")), QStringLiteral("Causale"));
    EXPECT_EQ(x.ReadText(2, 1), QStringLiteral("DM10"));
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("causali.xlsx"));
    ASSERT_TRUE(x.Save(nome));
    TFileXLS y;
    ASSERT_TRUE(y.Create(nome));
    EXPECT_EQ(y.GetRowCount(), 192);
    EXPECT_EQ(y.ReadText(2, 1), QStringLiteral("DM10"));
    EXPECT_EQ(y.GetSheetName(2), QStringLiteral("Foglio2"));
}
