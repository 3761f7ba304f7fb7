// dBase files of sibling editions read with shapelib.

#include "database/core/formati/filedbf.h"
#include "foundation/core/valori/testi.h"

#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <gtest/gtest.h>

namespace {

TEST(FileDBF, LeggeCampiERecordNonCancellati)
{
    QTemporaryDir cartella;
    const QString nome = cartella.filePath(QStringLiteral("terreni.dbf"));
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(nome).constData(), "LDID/87");
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(DBFAddField(dbf, "KEY1", FTString, 16, 0), 0);
    ASSERT_EQ(DBFAddField(dbf, "COMUNE", FTString, 30, 0), 1);
    ASSERT_EQ(DBFAddField(dbf, "REDDITO", FTDouble, 12, 2), 2);
    ASSERT_EQ(DBFAddField(dbf, "GIORNI", FTInteger, 3, 0), 3);
    ASSERT_EQ(DBFAddNativeFieldType(dbf, "DATAACQ", 'D', 8, 0), 4);
    const QByteArray comune = TestoAnsi(QStringLiteral("Città di Forlì"));
    char data[] = "20240315";
    for (int r = 0; r < 3; ++r) {
        DBFWriteStringAttribute(dbf, r, 0, QByteArray("RSSMRA80A01H501").append(char('0' + r)).constData());
        DBFWriteStringAttribute(dbf, r, 1, comune.constData());
        DBFWriteDoubleAttribute(dbf, r, 2, 1234.5 + r);
        DBFWriteIntegerAttribute(dbf, r, 3, 365 - r);
        DBFWriteAttributeDirectly(dbf, r, 4, data);
    }
    DBFWriteNULLAttribute(dbf, 2, 2);
    DBFMarkRecordDeleted(dbf, 1, 1);
    DBFClose(dbf);

    const std::optional<TTabellaDBF> t = LeggiFileDBF(nome);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Campi.size(), 5);
    EXPECT_EQ(t->Campi[0], (TCampoDef{QStringLiteral("key1"), tcText, 16}));
    EXPECT_EQ(t->Campi[2].Tipo, tcFloat);
    EXPECT_EQ(t->Campi[3].Tipo, tcInteger);
    EXPECT_EQ(t->Campi[4].Tipo, tcDate);
    ASSERT_EQ(t->Righe.size(), 2u);
    EXPECT_EQ(t->Righe[0][0].toString(), QStringLiteral("RSSMRA80A01H5010"));
    EXPECT_EQ(t->Righe[0][1].toString(), QStringLiteral("Città di Forlì"));
    EXPECT_DOUBLE_EQ(t->Righe[0][2].toDouble(), 1234.5);
    EXPECT_EQ(t->Righe[0][3].toLongLong(), 365);
    EXPECT_EQ(t->Righe[0][4].toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(t->Righe[1][0].toString(), QStringLiteral("RSSMRA80A01H5012"));
    EXPECT_TRUE(t->Righe[1][2].isNull());
}

TEST(FileDBF, FileMancanteONonDBaseSegnalato)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    EXPECT_FALSE(LeggiFileDBF(cartella.filePath(QStringLiteral("manca.dbf"))));
    QFile altro(cartella.filePath(QStringLiteral("altro.dbf")));
    ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
    altro.write("non sono un dBase");
    altro.close();
    EXPECT_FALSE(LeggiFileDBF(altro.fileName()));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("File non trovato: ")));
    EXPECT_TRUE(host.Testi()[1].contains(QStringLiteral("File dBase non valido: ")));
}

} // namespace
