// dBase files of sibling editions read with shapelib, and the data exchange's reading of a file
// written byte by byte by another program (tests/data/dbf/genera_prova_dbf.py).

#include "database/core/formati/filedbf.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/valori/testi.h"

#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <gtest/gtest.h>

namespace {

// Three records go in, one is then deleted and another loses its number, so a single read shows
// both how rows are filtered and how an empty number comes back.
TEST(FileDBF, LeggeCampiERecordNonCancellati)
{
    QTemporaryDir cartella;
    const QString nome = cartella.filePath(QStringLiteral("terreni.dbf"));
    // The language driver id is stored in the header. shapelib writes strings as the bytes it is
    // given, so the accented text is converted with TestoAnsi before it is written.
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(nome).constData(), "LDID/87");
    ASSERT_NE(dbf, nullptr);
    // DBFAddField returns the index of the new field, or -1 on failure, so these assertions also
    // fix the column numbers that the writes below rely on.
    ASSERT_EQ(DBFAddField(dbf, "KEY1", FTString, 16, 0), 0);
    ASSERT_EQ(DBFAddField(dbf, "COMUNE", FTString, 30, 0), 1);
    ASSERT_EQ(DBFAddField(dbf, "REDDITO", FTDouble, 12, 2), 2);
    ASSERT_EQ(DBFAddField(dbf, "GIORNI", FTInteger, 3, 0), 3);
    // The native call is used to declare a column of dBase type D, eight characters wide, which
    // the reader must turn into a date rather than a text.
    ASSERT_EQ(DBFAddNativeFieldType(dbf, "DATAACQ", 'D', 8, 0), 4);
    const QByteArray comune = TestoAnsi(QStringLiteral("Città di Forlì"));
    char data[] = "20240315";
    for (int r = 0; r < 3; ++r) {
        // Fifteen characters plus the record number fill the 16 of the field, and the last digit
        // tells later which record a row came from.
        DBFWriteStringAttribute(dbf, r, 0, QByteArray("RSSMRA80A01H501").append(char('0' + r)).constData());
        DBFWriteStringAttribute(dbf, r, 1, comune.constData());
        DBFWriteDoubleAttribute(dbf, r, 2, 1234.5 + r);
        DBFWriteIntegerAttribute(dbf, r, 3, 365 - r);
        DBFWriteAttributeDirectly(dbf, r, 4, data);
    }
    // The null goes into REDDITO of record 2, a record that stays, so it must come back as a null
    // value in the second row and not as zero.
    DBFWriteNULLAttribute(dbf, 2, 2);
    // Deleting only sets a flag and the record stays in the file. The reader has to skip it, so
    // records 0 and 2 become rows 0 and 1.
    DBFMarkRecordDeleted(dbf, 1, 1);
    // Closing writes out the pending record and the header, so it has to come before the file is
    // read.
    DBFClose(dbf);

    const std::optional<TTabellaDBF> t = LeggiFileDBF(nome);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Campi.size(), 5);
    // Field names are returned in lower case: KEY1 becomes key1.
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
    // The key ends in 2, which proves that the row left out is record 1.
    EXPECT_EQ(t->Righe[1][0].toString(), QStringLiteral("RSSMRA80A01H5012"));
    EXPECT_TRUE(t->Righe[1][2].isNull());
}

// Either failure gives an empty result and exactly one message, and the two messages are compared
// in the order of the calls.
TEST(FileDBF, FileMancanteONonDBaseSegnalato)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    EXPECT_FALSE(LeggiFileDBF(cartella.filePath(QStringLiteral("manca.dbf"))));
    QFile altro(cartella.filePath(QStringLiteral("altro.dbf")));
    ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
    // These 17 bytes are fewer than the 32 of a dBase header.
    altro.write("non sono un dBase");
    altro.close();
    EXPECT_FALSE(LeggiFileDBF(altro.fileName()));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("File non trovato: ")));
    EXPECT_TRUE(host.Testi()[1].contains(QStringLiteral("File dBase non valido: ")));
}

// A header that claims more than the file holds is refused before any record is read: a 107-byte
// file claiming 2^31 records would otherwise be read record by record for minutes.
TEST(FileDBF, IntestazioneCheMentisceRifiutata)
{
    // A good file with one field and one record is the base from which every damaged one is made.
    QTemporaryDir cartella;
    const QString nome = cartella.filePath(QStringLiteral("buono.dbf"));
    DBFHandle dbf = DBFCreate(QFile::encodeName(nome).constData());
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(DBFAddField(dbf, "KEY1", FTString, 16, 0), 0);
    DBFWriteStringAttribute(dbf, 0, 0, "RSSMRA80A01H501U");
    DBFClose(dbf);
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray buono = f.readAll();
    f.close();
    // The replacement is as long as what it covers, so the size of the file stays the same and
    // only what the header claims changes.
    const auto cambia = [&](int posizione, const QByteArray &byte) { return QByteArray(buono).replace(posizione, byte.size(), byte); };
    // Header numbers are little endian: the record count is at offset 4 (four bytes), the header
    // length at 8 and the record length at 10 (two bytes each). So 00000080 reads as 0x80000000,
    // that is 2^31, and 02000000 claims two records where one was written. The cut at 40 bytes
    // falls inside the first field descriptor, which starts at 32.
    const struct {
        const char *Nome;
        QByteArray Dati;
    } casi[] = {
        {"2^31 record", cambia(4, QByteArray::fromHex("00000080"))},
        {"un record in più", cambia(4, QByteArray::fromHex("02000000"))},
        {"intestazione oltre il file", cambia(8, QByteArray::fromHex("ffff"))},
        {"record di lunghezza zero", cambia(10, QByteArray::fromHex("0000"))},
        {"troncato", buono.left(40)},
    };
    for (const auto &k : casi) {
        // A new host for each case starts the message count again from zero.
        TMessaggiScriptati host;
        const QString ostile = cartella.filePath(QStringLiteral("ostile.dbf"));
        QFile o(ostile);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
        o.write(k.Dati);
        o.close();
        EXPECT_FALSE(LeggiFileDBF(ostile)) << k.Nome;
        EXPECT_EQ(ApriFileDBF(ostile), nullptr) << k.Nome;
        // One message from each of the two readers.
        ASSERT_EQ(host.Mostrati.size(), 2) << k.Nome;
        // The reason may be in the text or in the details of a message, so the two are searched
        // together.
        for (qsizetype i = 0; i < 2; ++i)
            EXPECT_TRUE((host.Testi()[i] + host.Dettagli()[i]).contains(QStringLiteral("File dBase non valido")))
                << k.Nome << ": " << host.Testi()[i].toStdString();
    }
    // The unchanged file is still accepted, so the refusals above come from the altered bytes
    // alone.
    EXPECT_TRUE(LeggiFileDBF(nome));
}

class DbFileDBF : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can take the archive as
    // open.
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
    }

    // Declared before the archive, so it is built first and destroyed last, and is there while the
    // archive opens and closes.
    TMessaggiScriptati host;
    TArchivioTest archivio;
};

// The column kinds by field type and width, Windows-1252 texts, deleted rows and rows without a
// first field left out, empty and invalid values empty.
TEST_F(DbFileDBF, TabellaDaFileDiAltroProgramma)
{
    QTemporaryDir cartella;
    const QString nome = cartella.filePath(QStringLiteral("prova.DBF"));
    ASSERT_TRUE(QFile::copy(PercorsoDatiTest(QStringLiteral("dbf/prova.dbf")), cartella.filePath(QStringLiteral("prova.dbf"))));
    // Another extension, or none, names the ".dbf" of the same name.
    for (const char *altro : {"prova.txt", "prova"}) {
        // Neither name exists in the folder, which holds only prova.dbf. Each table is released
        // before the next one is opened.
        TVirtualTable *t = ApriFileDBF(cartella.filePath(QString::fromLatin1(altro)));
        ASSERT_NE(t, nullptr) << altro;
        TDataSet *ds = t;
        UnlockTabella(ds);
    }
    TVirtualTable *t = ApriFileDBF(cartella.filePath(QStringLiteral("prova.txt")));
    ASSERT_NE(t, nullptr);
    // The sizes given as 0 are not expectations: the loop below compares the width of tcText
    // columns only.
    const TListaCampiDef attesi{{QStringLiteral("key1"), tcText, 16},   {QStringLiteral("nome"), tcText, 30},
                                {QStringLiteral("nascita"), tcDate, 0}, {QStringLiteral("note"), tcMemo, 0},
                                {QStringLiteral("attivo"), tcText, 1},  {QStringLiteral("giorni"), tcInteger, 0},
                                {QStringLiteral("quota"), tcPercent, 0}, {QStringLiteral("reddito"), tcFloat, 0},
                                {QStringLiteral("rata"), tcFloat, 0}};
    const QList<TColonnaDb> &campi = t->Campi();
    ASSERT_EQ(campi.size(), attesi.size());
    for (qsizetype i = 0; i < attesi.size(); ++i) {
        EXPECT_EQ(campi[i].Nome, attesi[i].Nome);
        EXPECT_EQ(campi[i].Tipo, attesi[i].Tipo) << attesi[i].Nome.toStdString();
        if (attesi[i].Tipo == tcText)
            EXPECT_EQ(campi[i].Size, attesi[i].Size) << attesi[i].Nome.toStdString();
    }
    ASSERT_EQ(t->RecordCount(), 3);
    QStringList righe;
    // Each row becomes one line of text, with NULL written for null values so that they can't be
    // mistaken for empty strings.
    for (t->First(); !t->Eof(); t->Next()) {
        QStringList valori;
        for (int i = 0; i < t->FieldCount(); ++i)
            valori << VariantToStrDef(t->Valore(i), QStringLiteral("NULL"));
        righe << valori.join(u'|');
    }
    EXPECT_EQ(righe.join(u'\n').toStdString(), (QStringList{
                         QStringLiteral("RSSMRA80A01H501U|Società Forlì & C. – è|01/01/1980|NULL|T|365|50|1234567,89|12"),
                         QStringLiteral("VRDLGU70B02F205X|Verdi Luigi|NULL|NULL|NULL|NULL|NULL|-0,5|NULL"),
                         QStringLiteral("BNCNNA75C43L219K|Bianchi Anna|NULL|NULL|F|9999|99,99|99999999,99|1234567")})
                                                 .join(u'\n')
                                                 .toStdString());
    TDataSet *ds = t;
    UnlockTabella(ds);
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // A missing file gives a null pointer without a message here, unlike LeggiFileDBF, which
    // reports it. A file that is not dBase is reported by both.
    EXPECT_EQ(ApriFileDBF(cartella.filePath(QStringLiteral("manca.dbf"))), nullptr);
    EXPECT_TRUE(host.Mostrati.isEmpty());
    QFile altro(cartella.filePath(QStringLiteral("altro.dbf")));
    ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
    altro.write("non sono un dBase");
    altro.close();
    EXPECT_EQ(ApriFileDBF(altro.fileName()), nullptr);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("QueryDBF")));
}

} // namespace
