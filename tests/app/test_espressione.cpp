// The expression evaluator: precedence, signs, functions, limits and the exact errors with their
// positions.

#include "app/core/calcolatrice/espressione.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {


// Adds the frame shared by the messages: "Error:" with two blanks in front and a full stop behind.
// The comparison in the test is exact, so both blanks count.
QString errore(const char *testo)
{
    return QStringLiteral("Error:  ") + QString::fromUtf8(testo) + QStringLiteral(".");
}

} // namespace

TEST(Espressione, ValoriEdErroriConLaPosizione)
{
    // Spelled out whole because this message ends without the full stop that errore() would add.
    const QString garbage = QStringLiteral("Error:  expression followed by garbage");
    struct {
        const char *espressione;
        // On an error this is the value reached before it: "1/0" keeps the 1, "2*" keeps the 2,
        // and "sqrt(-1)" has nothing yet and gives 0.
        double valore;
        // Counted from 1, with 0 meaning no error. In "2^3" the "^" is character 2; when the text
        // ends too soon the position is one past its length, so "2+" gives 3.
        int posizione;
        QString messaggio;
    } casi[] = {
        {"2+3*4", 14, 0, {}},
        {"-2*3+1", -5, 0, {}},
        {"+7-2-1", 4, 0, {}},
        {"(1+2)*3", 9, 0, {}},
        {" 8 / 4 / 2 ", 1, 0, {}},
        {"2^3", 2, 2, garbage},
        {"2,5", 2, 2, garbage},
        {"1/0", 1, 4, errore("division by zero attempted")},
        {"0/5", 0, 0, {}},
        {"1e38", 1, 5, errore("magnitude of exponent is too large")},
        {"1e-40", 1, 6, errore("magnitude of exponent is too large")},
        {"9e37", 9, 5, errore("constant is too big")},
        {"1e37", 1e37, 0, {}},
        {"1e-37", 1e-37, 0, {}},
        {"0.01e-37", 0, 0, {}},
        {"1.5E+2", 150, 0, {}},
        {"sqrt(16)", 4, 0, {}},
        {"SQRT (16)", 4, 0, {}},
        {"sqrt(-1)", 0, 9, errore("argument to \"SQRT\" is negative")},
        {"pi(1)", 0, 6, errore("extraneous argument supplied to function \"PI\"")},
        {"abs(1,2)", 0, 9, errore("extraneous argument supplied to function \"ABS\"")},
        {"foo(1)", 0, 7, errore("the function \"FOO\" is unrecognized")},
        {"sqrt", 0, 5, errore("argument to \"SQRT\" is missing")},
        {"abs(1 2)", 0, 7, errore("comma missing from function arguments")},
        {"abs(1", 0, 6, errore("\")\" to terminate function arguments is missing")},
        {"abs(-3)+sqr(3)", 12, 0, {}},
        {"ln(0)", 0, 6, errore("argument to \"LN\" is other than positive")},
        {"exp(100)", 0, 9, errore("overflow detected while calculating \"EXP\"")},
        {"exp(-100)", 0, 0, {}},
        {"sqr(1e20)", 0, 10, errore("overflow detected during calculation of \"SQR\"")},
        {"2+", 2, 3, errore("end of expression encountered where term was expected")},
        {"2*", 2, 3, errore("end of expression encountered where factor expected")},
        {"", 0, 1, errore("end of expression encountered where simple expression expected")},
        {"(2", 2, 3, errore("end of expression encountered where \")\" was expected")},
        {"(2 3", 2, 4, errore("expression not followed by \")\"")},
        {"#", 0, 1, errore("function, unsigned number, or \"(\" expected")},
        {".5", 0, 1, errore("function, unsigned number, or \"(\" expected")},
        {"2.", 2, 3, errore("end of expression encountered where decimal part expected")},
        {"2.x", 2, 3, errore("decimal part of real number is missing")},
        {"2e", 2, 3, errore("end of expression encountered where exponent expected")},
        {"2e+", 2, 4, errore("end of expression encountered where exponent magnitude expected")},
        {"2ex", 2, 3, errore("nonnumeric exponent encountered")},
        {"9e36+9e36", 9e36, 10, errore("overflow detected during addition")},
        {"-9e36-9e36", -9e36, 11, errore("overflow detected during subtraction")},
        {"1e30*1e10", 1e30, 10, errore("overflow detected during multiplication")},
        {"1e-30*1e-10", 0, 0, {}},
        {"1e30/1e-10", 1e30, 11, errore("overflow detected during division")},
        {"1e-30/1e10", 0, 0, {}},
        {"10000000000000000000000000000000000000", 1e37, 0, {}},
        {"100000000000000000000000000000000000000", 1e37, 39, errore("constant is too big")},
    };
    // The row " 8 / 4 / 2 " fixes the grouping from the left: (8/4)/2 is 1, while 8/(4/2) would be
    // 4. Results too small, such as 1e-30*1e-10, become 0 without an error, while those too large
    // stop with one.
    for (const auto &c : casi) {
        const QString testo = QString::fromLatin1(c.espressione);
        const TEsitoEspressione esito = ValutaEspressione(testo);
        EXPECT_EQ(esito.PosizioneErrore, c.posizione) << c.espressione;
        EXPECT_EQ(esito.Messaggio, c.messaggio) << c.espressione;
        // The tolerance is relative, because the values run from 1e-37 to 1e37. For an expected 0
        // it is 0 as well, so an underflow must give exactly zero.
        EXPECT_NEAR(esito.Valore, c.valore, std::fabs(c.valore) * 1e-12) << c.espressione;
    }
    // Without parentheses, pi is a complete term; the table shows that "pi(1)" is refused.
    EXPECT_NEAR(ValutaEspressione(QStringLiteral("pi")).Valore, 3.14159265358979, 1e-12);
}

TEST(Espressione, PosizioneOltreIlByteNonPassaPerValida)
{
    double valore = 0;
    int posizione = 0;
    // The 255 blanks put "1+" at 256 and 257 and the "#" at 258. Cut to eight bits, 258 would read
    // 2, and an error at 256 would read 0, which means success.
    ValutaEspressione(QString(255, u' ') + QStringLiteral("1+#"), valore, posizione);
    EXPECT_EQ(posizione, 258);
    // The left term read before the error survives, as in the table.
    EXPECT_EQ(valore, 1);
}
