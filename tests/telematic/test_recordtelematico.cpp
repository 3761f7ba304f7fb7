/*
 * Exercises the fixed-width record of the supply file and the text conversions that prepare values
 * for it, with no database involved. The record is a buffer of 1900 characters addressed from
 * position 1. The writer tests start from a freshly cleaned buffer, write one field and read it
 * back with LeggoAlfa or LeggoNum. Wrong input is checked through the messages shown and, for an
 * oversized number, through the termination action. The conversions work on strings alone and are
 * checked from a table.
 */
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/globali.h"
#include "support/testsupport.h"
#include "telematic/core/fornitura/conversionitelematico.h"
#include "telematic/core/fornitura/recordtelematico.h"

#include <gtest/gtest.h>

namespace {

// Gives each case its own cleaned buffer, so no characters remain from an earlier write and the
// blanks around a field can be checked.
TTelemBuffer pulito()
{
    TTelemBuffer b;
    PulisciBuffer(b);
    return b;
}

} // namespace

TEST(RecordTelematico, RecordPulitoTerminaConACrLf)
{
    const TTelemBuffer b = pulito();
    // Blanks fill 1 to 1897, then "A", CR and LF take 1898 to 1900, which is the whole buffer.
    EXPECT_EQ(LeggoAlfa(b, 1, 1897), QString(1897, u' '));
    EXPECT_EQ(LeggoAlfa(b, 1898, 3), QStringLiteral("A\r\n"));
}

// Each writer with the edge cases of its rule: position, length, value, what the field reads back.
TEST(RecordTelematico, Scrittori)
{
    // Scrittore picks the function under test. For 'C' the writer takes no length, so Lung only
    // says how much to read back.
    struct Caso {
        char Scrittore;
        int Start, Lung;
        QString Valore, Atteso;
    };
    const QList<Caso> casi = {
        {'A', 1, 5, QStringLiteral("AB"), QStringLiteral("AB   ")},
        {'A', 1, 3, QStringLiteral("ABCDE"), QStringLiteral("ABC")},
        {'A', 10, 3, QString(), QStringLiteral("   ")},
        {'N', 16, 9, QString(), QStringLiteral("000000000")},
        {'N', 21, 2, QStringLiteral("123"), QStringLiteral("12")},
        {'N', 18, 8, QStringLiteral("1"), QStringLiteral("00000001")},
        {'N', 26, 3, QStringLiteral("???"), QStringLiteral("???")},
        {'M', 1, 5, QStringLiteral("42"), QStringLiteral("   42")},
        {'M', 1, 5, QString(), QStringLiteral("    0")},
        {'C', 90, 1, QStringLiteral("0"), QStringLiteral("1")},
        {'C', 90, 1, QString(), QStringLiteral("0")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 '%4'").arg(QChar(c.Scrittore)).arg(c.Start).arg(c.Lung).arg(c.Valore).toStdString());
        TTelemBuffer b = pulito();
        switch (c.Scrittore) {
        case 'A': ScrivoBufferA(b, c.Start, c.Lung, c.Valore); break;
        case 'N': ScrivoBufferN(b, c.Start, c.Lung, c.Valore); break;
        case 'M': ScrivoBufferNN(b, c.Start, c.Lung, c.Valore); break;
        default: ScrivoBufferC(b, c.Start, c.Valore); break;
        }
        EXPECT_EQ(LeggoAlfa(b, c.Start, c.Lung), c.Atteso);
        // The cases stay well before the closing "A" at 1898, so the next position must still be
        // the blank left by the cleaning.
        EXPECT_EQ(LeggoAlfa(b, c.Start + c.Lung, 1), QStringLiteral(" ")) << "il campo non deve uscire dai suoi limiti";
    }
}

TEST(RecordTelematico, OltreLaFineNonScrive)
{
    TTelemBuffer b = pulito();
    // Only two of the five characters fit: "A" lands on 1899 and "B" on 1900, over the CR and LF.
    // Reading from 1897 gives a blank, the closing "A" of 1898, then "AB".
    ScrivoBufferA(b, 1899, 5, QStringLiteral("ABCDE"));
    EXPECT_EQ(LeggoAlfa(b, 1897, 4), QStringLiteral(" AAB"));
    EXPECT_EQ(b.size(), 1900u);
}

// Text goes to the file's 8-bit set by a character, never by its low byte.
TEST(RecordTelematico, ConversioneCaratteri)
{
    // Each character becomes exactly one byte, so field widths hold: CR, LF, tab and U+0085 each
    // turn into one blank. Accented letters outside the set lose their accent, and those with no
    // counterpart become "?". The literal for "Łódź" is split after \xF3 because the following "d"
    // would be read as another hex digit.
    const QList<std::pair<QString, QByteArray>> casi = {
        {QStringLiteral("é"), QByteArray("\xE9")},
        {QStringLiteral("È"), QByteArray("\xC8")},
        {QStringLiteral("D’ANGELO"), QByteArray("D'ANGELO")},
        {QStringLiteral("€ 5"), QByteArray("E 5")},
        {QStringLiteral("“X”"), QByteArray("\"X\"")},
        {QStringLiteral("Łódź"), QByteArray("L\xF3" "dz")},
        {QStringLiteral("Erdős Ștefan"), QByteArray("Erdos Stefan")},
        {QStringLiteral("Ω"), QByteArray("?")},
        {QStringLiteral("中"), QByteArray("?")},
        {QStringLiteral("A\r\nB\tC\u0085D"), QByteArray("A  B C D")},
        // U+0141 would give 0x41 ("A") by its low byte; U+2019 would give 0x19, a control character.
    };
    for (const auto &[testo, atteso] : casi) {
        SCOPED_TRACE(testo.toStdString());
        EXPECT_EQ(TestoTelematico(testo), atteso);
    }
    TTelemBuffer b = pulito();
    // The same conversion must happen inside the writer: three characters fill three positions,
    // and "à" survives the round trip.
    ScrivoBufferA(b, 1, 3, QStringLiteral("à’€"));
    EXPECT_EQ(LeggoAlfa(b, 1, 3), QStringLiteral("à'E"));
}

TEST(RecordTelematico, LetturaNumeri)
{
    TMessaggiScriptati host;
    TTelemBuffer b = pulito();
    // A blank field counts as zero and raises no message, as do blanks around the digits. The
    // check for no messages has to come before the malformed value below.
    EXPECT_EQ(LeggoNum(b, 1, 8), 0);
    ScrivoBufferA(b, 1, 8, QStringLiteral("  00042 "));
    EXPECT_EQ(LeggoNum(b, 1, 8), 42);
    EXPECT_TRUE(host.Mostrati.isEmpty());
    // Reading stops at the first character that is not a digit, so "12A4" yields 12, and the
    // message quotes the field without its trailing blanks.
    ScrivoBufferA(b, 1, 8, QStringLiteral("12A4    "));
    EXPECT_EQ(LeggoNum(b, 1, 8), 12);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Errore di decodifica telematico!!: (12A4)")});
}

TEST(RecordTelematico, NumeroTroppoLungoTerminaIlProgramma)
{
    TMessaggiScriptati host;
    bool terminato = false;
    // The replacement action only sets a flag, so the test process survives and the exception can
    // be observed.
    ImpostaAzioneTerminazione([&] { terminato = true; });
    TTelemBuffer b = pulito();
    // 256 is the first length over the limit of 255. The refusal comes before any write, so the
    // buffer is still blank afterwards.
    EXPECT_THROW(ScrivoBufferN(b, 1, 256, QStringLiteral("1")), EAbort);
    EXPECT_TRUE(terminato);
    EXPECT_EQ(host.Testi().value(0), QStringLiteral("Errore nella scrivo Buffer Numero lunghezza > 255 caratteri"));
    EXPECT_EQ(LeggoAlfa(b, 1, 5), QStringLiteral("     "));
    // Both globals outlive the test. The action holds a reference to the local flag and must be
    // removed before that goes out of scope. The checks above are EXPECT, not ASSERT, so a failure
    // still reaches these lines.
    ApplicazioneTerminata = false;
    ImpostaAzioneTerminazione({});
}

TEST(ConversioniTelematico, Tabella)
{
    // Funzione names the conversion. A name the chain below doesn't recognise is passed to
    // TrattaNumeroTelefono as the part of the number wanted.
    struct Caso {
        QString Funzione, Valore, Atteso;
    };
    // "Dec" turns the point into a comma and drops trailing zeros, but leaves a value already
    // written with a comma alone: "12.50" gives "12,5", "12,50" stays. "Quota" ends with two
    // decimals, even for an empty value, which gives ",00". Without a hyphen a phone number has no
    // "P" part and is wholly "L". A date without two-digit day and month gives an empty "MMAAAA".
    const QList<Caso> casi = {
        {QStringLiteral("Data"), QStringLiteral("05/03/2025"), QStringLiteral("05032025")},
        {QStringLiteral("Tel"), QStringLiteral(" 06-123.45/6 "), QStringLiteral("06123456")},
        {QStringLiteral("Barrata"), QStringLiteral("X"), QStringLiteral("1")},
        {QStringLiteral("Barrata"), QStringLiteral("x"), QStringLiteral("0")},
        {QStringLiteral("MMAAAA"), QStringLiteral("05/03/2025"), QStringLiteral("032025")},
        {QStringLiteral("MMAAAA"), QStringLiteral("1/2/2025"), QString()},
        {QStringLiteral("Dec"), QStringLiteral("12.50"), QStringLiteral("12,5")},
        {QStringLiteral("Dec"), QStringLiteral("12.00"), QStringLiteral("12")},
        {QStringLiteral("Dec"), QStringLiteral("7.000"), QStringLiteral("7")},
        {QStringLiteral("Dec"), QStringLiteral("7"), QStringLiteral("7")},
        {QStringLiteral("Dec"), QStringLiteral("12,50"), QStringLiteral("12,50")},
        {QStringLiteral("Quota"), QStringLiteral("50.000"), QStringLiteral("50,00")},
        {QStringLiteral("Quota"), QStringLiteral("50"), QStringLiteral("50,00")},
        {QStringLiteral("Quota"), QStringLiteral("33,33"), QStringLiteral("33,33")},
        {QStringLiteral("Quota"), QString(), QStringLiteral(",00")},
        {QStringLiteral("P"), QStringLiteral("06-1234567"), QStringLiteral("06")},
        {QStringLiteral("L"), QStringLiteral("06-1234567"), QStringLiteral("1234567")},
        {QStringLiteral("P"), QStringLiteral("061234567"), QString()},
        {QStringLiteral("L"), QStringLiteral("061234567"), QStringLiteral("061234567")},
        {QStringLiteral("X"), QStringLiteral("06-1234567"), QString()},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE((c.Funzione + QLatin1Char(' ') + c.Valore).toStdString());
        QString r;
        if (c.Funzione == QLatin1String("Data"))
            r = TrasformoData(c.Valore);
        else if (c.Funzione == QLatin1String("Tel"))
            r = TrasformoTel(c.Valore);
        else if (c.Funzione == QLatin1String("Barrata"))
            r = TrasformoBarrata(c.Valore);
        else if (c.Funzione == QLatin1String("MMAAAA"))
            r = DammiMMAAAA(c.Valore);
        else if (c.Funzione == QLatin1String("Dec"))
            r = CheckDec(c.Valore);
        else if (c.Funzione == QLatin1String("Quota"))
            r = CheckQuota(c.Valore);
        else
            r = TrattaNumeroTelefono(c.Valore, c.Funzione);
        EXPECT_EQ(r, c.Atteso);
    }
    EXPECT_EQ(AddZeri(7, 3), QStringLiteral("007"));
    // The width is a minimum: a longer number keeps all its digits.
    EXPECT_EQ(AddZeri(12345, 3), QStringLiteral("12345"));
    // A two-digit year is completed with its century, 98 to 1998, while a four-digit year is kept.
    EXPECT_EQ(TrasformoMMAAAA(QStringLiteral("03"), QStringLiteral("98")), QStringLiteral("031998"));
    EXPECT_EQ(TrasformoMMAAAA(QStringLiteral("03"), QStringLiteral("2025")), QStringLiteral("032025"));
}
