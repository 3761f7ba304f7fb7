/*
 * Checks the text, array, credential and fixed-width record helpers, mostly through tables of
 * input and expected result. The text and array functions depend on their arguments alone, so
 * those tests can run in any order. The credential key and the record collection are instead state
 * shared by the whole process: a test that changes the key puts it back, and the collection is
 * used between InizializzaCollection and LiberaCollection. Array bounds are given as the highest
 * index, not as a count.
 */
#include "foundation/core/valori/arraytesti.h"
#include "foundation/core/formati/collezione.h"
#include "foundation/core/valori/credenziali.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/valori/traslitterazione.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

// The edge cases are the point here: the underscore is a letter but "à" is not, and an empty text
// is not "only digits" yet passes as a whole number. Signs are accepted after the digits too, so a
// true from IsNumeroIntero does not promise that the text converts.
TEST(Testi, ControlliDiCaratteri)
{
    EXPECT_TRUE(IsLettera(QLatin1Char('_')));
    EXPECT_FALSE(IsLettera(QChar(u'à')));
    EXPECT_FALSE(IsSoloCifre(QString()));
    EXPECT_TRUE(IsSoloCifre(QStringLiteral("0123")));
    EXPECT_FALSE(IsIdentificatore(QStringLiteral("a-b")));
    EXPECT_TRUE(IsIdentificatore(QStringLiteral("_a1")));
    EXPECT_TRUE(IsNumeroIntero(QString()));
    EXPECT_TRUE(IsNumeroIntero(QStringLiteral("-12+")));
    EXPECT_FALSE(IsNumeroIntero(QStringLiteral("1,5")));
}

// One byte per character for the file (ISO 8859-1) and the printed forms (Windows-1252): what the
// set has stays, controls become blanks, other letters their plain letters, "?" only as the last
// resort.
TEST(Testi, TestoUnByte)
{
    struct Caso {
        QString Testo;
        QByteArray Latin1, Windows1252;
    };
    // Literals are split after an escape, as in "L\xF3" "dz", because \x goes on taking
    // hexadecimal digits and would swallow the "d". The emoji is two UTF-16 units but must give a
    // single "?", hence three marks for three characters. The curly apostrophe, dash, euro and
    // ligature have a Windows-1252 byte, so only the Latin1 column spells them out. U+200B leaves
    // nothing, not even a blank.
    const QList<Caso> casi = {
        {QStringLiteral("Łódź Ştefan ő"), QByteArray("L\xF3" "dz Stefan o"), QByteArray("L\xF3" "dz Stefan o")},
        {QStringLiteral("a\r\nb\tc\u0085d\u007F\u2028e"), QByteArray("a  b c d  e"), QByteArray("a  b c d  e")},
        {QStringLiteral("D’Angelo – € Œuvre…"), QByteArray("D'Angelo - E OEuvre..."), QByteArray("D\x92" "Angelo \x96 \x80 \x8C" "uvre\x85")},
        {QStringLiteral("e\u0301"), QByteArray("\xE9"), QByteArray("\xE9")},  // letter and mark, composed
        {QStringLiteral("Ω中😀"), QByteArray("???"), QByteArray("???")},
        {QStringLiteral("a\u00A0b\u200Bc"), QByteArray("a bc"), QByteArray("a bc")},
    };
    for (const Caso &c : casi) {
        // Names the row in a failure message, since the two checks below would not show which text
        // was being converted.
        SCOPED_TRACE(c.Testo.toStdString());
        EXPECT_EQ(TestoUnByte(c.Testo, TInsiemeUnByte::Latin1), c.Latin1);
        EXPECT_EQ(TestoUnByte(c.Testo, TInsiemeUnByte::Windows1252), c.Windows1252);
    }
}

// Read as a field shows a number: every point is a thousands point.
TEST(Testi, VuotoSeZero)
{
    // A text that reads as zero and one that is no number both give an empty text; the others come
    // back exactly as written, not reformatted. "0.000,00" is zero once its thousands point is
    // skipped, and "1,2,3" is refused for its second comma.
    struct Caso { const char *testo, *atteso; } casi[] = {
        {"0,00", ""}, {"abc", ""}, {"0", ""}, {"", ""}, {"1,5", "1,5"}, {"-3", "-3"}, {"1.000,00", "1.000,00"},
        {"-1.234,5", "-1.234,5"}, {"0.000,00", ""}, {"1,2,3", ""}};
    for (const auto &c : casi)
        EXPECT_EQ(VuotoSeZero(QString::fromUtf8(c.testo)), QString::fromUtf8(c.atteso)) << c.testo;
}

// Positions count from 1, with 0 for "not found": in "a1b2€3" the first digit is at 2. Removing
// and filtering split the text in two complementary parts, "ab€" and "123". The last check takes
// U+0131 because its low byte is 0x31, the code of "1": a lookup that cut the character down to a
// byte would wrongly find it in the set.
TEST(Testi, InsiemiDiCaratteri)
{
    const TInsiemeCaratteri cifre = TInsiemeCaratteri().Aggiungi('0', '9');
    const QString t = QStringLiteral("a1b2€3");
    EXPECT_EQ(ContaCaratteriInSet(t, cifre), 3);
    EXPECT_EQ(PosPrimoCarattereInSet(cifre, t), 2);
    EXPECT_EQ(PosPrimoCarattereInSet(cifre, QStringLiteral("abc")), 0);
    EXPECT_EQ(EliminaCaratteri(t, cifre), QStringLiteral("ab€"));
    EXPECT_EQ(FiltraCaratteri(t, cifre), QStringLiteral("123"));
    // A character above 255 never belongs to a set.
    EXPECT_EQ(FiltraCaratteri(QString(QChar(0x0131)), TInsiemeCaratteri("1")), QString());
}

TEST(Testi, Sostituzioni)
{
    // The arguments are old text, new text, then the text to work on. "aaaa" ends as "a" and not
    // as "aa", so what a replacement leaves behind is searched again; a single pass would stop at
    // "aa".
    EXPECT_EQ(SostituisciTesto(QStringLiteral("aa"), QStringLiteral("a"), QStringLiteral("aaaa")), QStringLiteral("a"));
    // The replacement holds the old text: the search goes on after it, and ends.
    EXPECT_EQ(SostituisciTesto(QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("aXa")), QStringLiteral("abXab"));
    EXPECT_EQ(SostituisciCarattere(QStringLiteral("a.b.c"), QLatin1Char('.'), QLatin1Char('/')), QStringLiteral("a/b/c"));
    EXPECT_EQ(EliminaCarattereIniziale(QStringLiteral("000120"), QLatin1Char('0')), QStringLiteral("120"));
    EXPECT_EQ(PadSinistro(QStringLiteral("7"), 3, QLatin1Char('0')), QStringLiteral("007"));
    EXPECT_EQ(PadDestro(QStringLiteral("ab"), 4, QLatin1Char('*')), QStringLiteral("ab**"));
    // Padding never shortens: a text already longer than the width comes back whole.
    EXPECT_EQ(PadDestro(QStringLiteral("abcde"), 3, QLatin1Char('*')), QStringLiteral("abcde"));
}

TEST(Testi, FormattaMigliaia)
{
    // Sign and decimals stay as they are and only the whole part is grouped. Twelve digits are the
    // most that get points; with thirteen the text is returned ungrouped. Currency sign and blanks
    // are dropped first, so "€ 12 345,6" is grouped as 12345,6.
    struct Caso { const char *testo, *atteso; } casi[] = {
        {"-1234567,89", "-1.234.567,89"}, {"123", "123"}, {"1234", "1.234"}, {"123456", "123.456"},
        {"123456789012", "123.456.789.012"}, {"1234567890123", "1234567890123"}, {"+1000", "+1.000"},
        {"€ 12 345,6", "12.345,6"}, {"", ""}};
    for (const auto &c : casi)
        EXPECT_EQ(FormattaMigliaia(QString::fromUtf8(c.testo)), QString::fromUtf8(c.atteso)) << c.testo;
}

TEST(Testi, FormattaDimensioneFile)
{
    // The first step divides by 1024, the later ones by 1000: 2048000 / 1024 = 2000 KB, which is 2
    // MB. So 1024000 + 10240 bytes are 1,01 MB. Exactly 1024 is still shown in bytes, and 1025 is
    // the first size in KB, with its useless decimals dropped.
    struct Caso { quint64 byte; const char *atteso; } casi[] = {
        {0, "0 bytes"}, {1024, "1024 bytes"}, {1536, "1,5 KB"}, {1025, "1 KB"}, {2048000, "2 MB"},
        {1024000 + 10240, "1,01 MB"}, {3072000000ULL, "3 GB"}, {2048000000000ULL, "2 TB"}};
    for (const auto &c : casi)
        EXPECT_EQ(FormattaDimensioneFile(c.byte), QString::fromUtf8(c.atteso)) << c.byte;
}

// The expected text for doubles comes from QString::number with 15 significant digits and a comma
// for the point, so 0.1 + 0.2 must read "0,3". The long loop also covers amounts around 1e13,
// where cents begin to need a sixteenth digit: 10000000000000,01 no longer fits in fifteen. It
// uses ASSERT so that a broken conversion stops at the first amount instead of printing hundreds
// of thousands of failures.
TEST(Testi, Variant)
{
    EXPECT_EQ(VariantToStrDef(QVariant(), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(VariantToStrDef(QVariant(2.5), QString()), QStringLiteral("2,5"));
    EXPECT_EQ(VariantToStrDef(QVariant(42), QString()), QStringLiteral("42"));
    EXPECT_EQ(VariantToStrDef(QVariant(QDate(2025, 1, 2)), QString()), QStringLiteral("02/01/2025"));
    // Numbers: whole and in cents, signs, zero, those not in cents, beyond 15 digits, not finite.
    const double numeri[] = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 0.05, -0.05, 0.07, 0.1 + 0.2, 1234.5, -1234.56, 100.1,
                             999999.99, 123456789012.34, 99999999999.99, 1e13, -1e13, 1e13 - 0.01, 1e15, 1e16 + 2,
                             123456789012345.6, 1e-7, 2.675, 1.005, std::nan(""), INFINITY, -INFINITY};
    for (const double d : numeri)
        EXPECT_EQ(VariantToStrDef(QVariant(d), QString()), QString::number(d, 'g', 15).replace(u'.', u',')) << d;
    // Every amount in cents up to 1000 either way, and some near the limit, as the general conversion.
    for (qint64 c = -100000; c <= 100000; ++c)
        for (const double d : {double(c) / 100, double(c + 999999999999000) / 100})
            ASSERT_EQ(VariantToStrDef(QVariant(d), QString()), QString::number(d, 'g', 15).replace(u'.', u',')) << c;
    EXPECT_EQ(VariantToStrDef(QVariant(-0.05), QString()), QStringLiteral("-0,05"));
    EXPECT_EQ(VariantToStrDef(QVariant(-1234.5), QString()), QStringLiteral("-1234,5"));
    // A text that is no number falls back to the default, as an invalid variant does, but blanks
    // around the digits are forgiven. 2.5 becomes 2, not 3.
    EXPECT_EQ(VariantToIntDef(QVariant(QStringLiteral("abc")), 7), 7);
    EXPECT_EQ(VariantToIntDef(QVariant(QStringLiteral(" 12 ")), 7), 12);
    EXPECT_EQ(VariantToIntDef(QVariant(2.5), 0), 2);
    EXPECT_EQ(VariantToIntDef(QVariant(), -1), -1);
    EXPECT_EQ(BoolToSiNo(true), QStringLiteral("Sì"));
    EXPECT_EQ(BoolToSiNo(false), QStringLiteral("No"));
}

TEST(Testi, ArrayCharToStr)
{
    // The length is passed because the data holds a zero byte, at which a plain C string would
    // end. That zero also ends the result: "d" and "e" never come out, although the bound of 6
    // covers them.
    const QByteArray byte("ab\x80" "c\0de", 7);
    EXPECT_EQ(ArrayCharToStr(byte, 6, 0), QStringLiteral("ab€c"));
    EXPECT_EQ(ArrayCharToStr(byte, 6, 1), QStringLiteral("ab"));
    EXPECT_EQ(ArrayCharToStr(byte, 1, 0), QStringLiteral("ab"));
}

TEST(Array, RicercaEUnione)
{
    // The number after the list is the last index looked at: "TRE" is found with 2 and missed with
    // 1. Case is ignored, and an empty text matches only an empty entry.
    const QStringList t{QStringLiteral("Uno"), QString(), QStringLiteral("tre")};
    EXPECT_EQ(IndiceTesto(QStringLiteral("TRE"), t, 2), 2);
    EXPECT_EQ(IndiceTesto(QStringLiteral("TRE"), t, 1), -1);
    EXPECT_EQ(IndiceTestoInArray(QStringLiteral("uno"), t), 0);
    EXPECT_TRUE(EsisteTestoInArray(QString(), t));
    EXPECT_FALSE(EsisteTestoInArray(QString(), {QStringLiteral("a")}));
    EXPECT_FALSE(IsArrayVuoto(t, 2));
    EXPECT_TRUE(IsArrayVuoto({QString(), QString()}, 1));
    // Empty entries keep their separator, so the number of fields in the joined text stays that of
    // the array.
    EXPECT_EQ(UnisciStringhe(t, 2, QStringLiteral(";")), QStringLiteral("Uno;;tre"));
    EXPECT_EQ(UnisciStringhe(t, 0, QStringLiteral(";")), QStringLiteral("Uno"));
    EXPECT_EQ(UnisciVariant({QVariant(1), QVariant(), QVariant(1.5)}, 2, QStringLiteral("|")), QStringLiteral("1||1,5"));
    EXPECT_EQ(UnisciInteri({1, 2, 3}, 1, QStringLiteral(",")), QStringLiteral("1,2"));
    QStringList s = t;
    // Entries are emptied in place and not removed, which is why v[0] and v[1] can still be read
    // below.
    PulisciArrayStringhe(s, 2);
    EXPECT_TRUE(IsArrayVuoto(s, 2));
    QVariantList v{1, 2};
    PulisciArrayVariant(v, 1);
    EXPECT_FALSE(v[0].isValid());
    EXPECT_FALSE(v[1].isValid());
}

TEST(Array, DividiStringa)
{
    // The result has alto + 1 entries whatever the text holds: "a*b*c" with 1 loses its "c", and
    // "a" with 3 is filled up with three empty entries. Parts are trimmed, and two separators in a
    // row give an empty part.
    struct Caso { const char *testo; int alto; QStringList attese; } casi[] = {
        {"a*b*c", 1, {QStringLiteral("a"), QStringLiteral("b")}},
        {"a", 3, {QStringLiteral("a"), QString(), QString(), QString()}},
        {" a * b ", 1, {QStringLiteral("a"), QStringLiteral("b")}},
        {"a**c", 2, {QStringLiteral("a"), QString(), QStringLiteral("c")}},
        {"a*", 2, {QStringLiteral("a"), QString(), QString()}}};
    for (const auto &c : casi) {
        // Starts with an old entry to prove that the list is replaced, not added to.
        QStringList parti{QStringLiteral("vecchio")};
        DividiStringa(QString::fromUtf8(c.testo), parti, c.alto, QLatin1Char('*'));
        EXPECT_EQ(parti, c.attese) << c.testo;
    }
}

TEST(Credenziali, EsadecimaleEScrambler)
{
    // Two upper-case digits for each byte, so the blank is 20 and "z" is 7A. Reading back accepts
    // lower case as well.
    EXPECT_EQ(StrToHex(QByteArray("\x01\xAB z", 4)), QStringLiteral("01AB207A"));
    EXPECT_EQ(HexToStr(QStringLiteral("01ab207A")), QByteArray("\x01\xAB z", 4));
    EXPECT_THROW(HexToStr(QStringLiteral("0G")), EConvertError);

    // The scrambled text is as long as the plain one, and a key off by just one must not read it.
    const QByteArray testo("parola segreta \xE8", 16);
    const QByteArray criptato = CriptaStringa(testo, 12345);
    EXPECT_EQ(criptato.size(), testo.size());
    EXPECT_NE(criptato, testo);
    EXPECT_EQ(DecriptaStringa(criptato, 12345), testo);
    EXPECT_NE(DecriptaStringa(criptato, 12346), testo);
    EXPECT_EQ(CriptaStringa(QByteArray(), 1), QByteArray());
}

TEST(Credenziali, LetturaDiUnaCredenzialeMemorizzata)
{
    // The key is global to the process: it is kept here and put back at the end, or later tests
    // would read with the wrong one. The checks in between are EXPECT, so a failure does not skip
    // that last step.
    const quint16 chiave = ChiaveCredenziali();
    // Builds the stored form by hand: text to ANSI bytes, scrambled, then carried in a QString.
    // The accent and the euro sign prove that both conversions use the same character set.
    const QString memorizzata = DaTestoAnsi(CriptaStringa(TestoAnsi(QStringLiteral("pàssword€")), chiave));
    QString letta;
    DecriptaTestoWide(memorizzata, letta);
    EXPECT_EQ(letta, QStringLiteral("pàssword€"));
    // The key is a setting: another key does not read it.
    ImpostaChiaveCredenziali(chiave + 1);
    DecriptaTestoWide(memorizzata, letta);
    EXPECT_NE(letta, QStringLiteral("pàssword€"));
    ImpostaChiaveCredenziali(chiave);
}

TEST(Collezione, CampiEScaricamento)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("righe.txt"));
    // Records are 6 characters wide, filled with blanks, and rows and columns count from 1.
    // "ABCDE" is cut to its field of 3. The field at column 5 with width 4 runs to column 8, so
    // row 2 grows to 8 characters while the others stay at 6.
    InizializzaCollection(6);
    ScriviCampoCollection(2, 2, 3, QStringLiteral("ABCDE"));
    ScriviCampoCollection(2, 5, 4, QStringLiteral("xyzw"));
    ScriviCampoCollection(4, 1, 1, QStringLiteral("€"));
    // Writes rows 1 to 5, including those no field was written to, and leaves the collection
    // blank: the second call finds an empty row 1 and adds it as the sixth line.
    ASSERT_TRUE(ScaricaCollection(5, file));
    ASSERT_TRUE(ScaricaCollection(1, file));  // appends
    LiberaCollection();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("      \r\n ABCxyzw\r\n      \r\n\x80     \r\n      \r\n      \r\n"));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(Collezione, FileNonScrivibileSegnalato)
{
    TMessaggiScriptati host;
    InizializzaCollection(2);
    // The folder does not exist, so opening fails: the caller gets false and the user a single
    // message whose details name the function.
    EXPECT_FALSE(ScaricaCollection(1, QStringLiteral("/cartella-inesistente/x.txt")));
    LiberaCollection();
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Dettagli().join(QLatin1Char('\n')).contains(QStringLiteral("ScaricaCollection")));
}
