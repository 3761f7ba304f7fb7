#include "app/core/calcolatrice/espressione.h"

#include <QList>

#include <cmath>

namespace {

constexpr double Limite = 1e37;       // sums and differences stay within it
constexpr double LimiteCifre = 1e36;  // a constant takes one more digit only up to this value
constexpr int LimiteLog = 37;         // decimal logarithm of the largest magnitude

const QString Q = QStringLiteral("\"");

// One evaluation: the text, the position (1-based) and the first error.
class TValutatore {
public:
    explicit TValutatore(const QString &testo) : m_testo(testo) {}

    TEsitoEspressione Valuta()
    {
        TEsitoEspressione esito;
        esito.Valore = espressione();
        if (!m_errore) {
            saltaSpazi();
            if (!fine()) {
                // The trailing text keeps its fixed message, without the final period.
                m_errore = true;
                m_messaggio = QStringLiteral("Error:  expression followed by garbage");
            }
        }
        if (m_errore) {
            esito.PosizioneErrore = m_pos;
            esito.Messaggio = m_messaggio;
        }
        return esito;
    }

private:
    bool fine() const { return m_pos > m_testo.size(); }
    QChar corrente() const { return fine() ? QChar() : m_testo[m_pos - 1]; }
    static bool cifra(QChar c) { return c >= u'0' && c <= u'9'; }
    static bool lettera(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

    void saltaSpazi()
    {
        while (!fine() && (corrente() == u' ' || corrente() == u'\t'))
            ++m_pos;
    }

    // Records the first error; Valore is what the level had when it stopped.
    double errore(const QString &testo, double valore = 0)
    {
        if (!m_errore) {
            m_errore = true;
            m_messaggio = QStringLiteral("Error:  ") + testo + QStringLiteral(".");
        }
        return valore;
    }

    // --- grammar
    double espressione()
    {
        saltaSpazi();
        if (fine())
            return errore(QStringLiteral("end of expression encountered where simple expression expected"));
        bool negativo = false;
        if (corrente() == u'+' || corrente() == u'-') {
            negativo = corrente() == u'-';
            ++m_pos;
        }
        double valore = termine();
        if (m_errore)
            return valore;
        if (negativo)
            valore = -valore;
        for (;;) {
            saltaSpazi();
            const QChar op = corrente();
            if (op != u'+' && op != u'-')
                return valore;
            ++m_pos;
            const double t = termine();
            if (m_errore)
                return valore;
            const double r = op == u'+' ? somma(valore, t) : differenza(valore, t);
            if (m_errore)
                return valore;
            valore = r;
        }
    }

    double termine()
    {
        saltaSpazi();
        if (fine())
            return errore(QStringLiteral("end of expression encountered where term was expected"));
        double valore = fattore();
        for (;;) {
            if (m_errore)
                return valore;
            saltaSpazi();
            const QChar op = corrente();
            if (op != u'*' && op != u'/')
                return valore;
            ++m_pos;
            const double f = fattore();
            if (m_errore)
                return valore;
            const double r = op == u'*' ? prodotto(valore, f) : quoziente(valore, f);
            if (!m_errore)
                valore = r;
        }
    }

    double fattore()
    {
        saltaSpazi();
        if (fine())
            return errore(QStringLiteral("end of expression encountered where factor expected"));
        const QChar c = corrente();
        if (c == u'(') {
            ++m_pos;
            const double valore = espressione();
            if (m_errore)
                return valore;
            saltaSpazi();
            if (fine())
                errore(QStringLiteral("end of expression encountered where ") + Q + QStringLiteral(")") + Q +
                       QStringLiteral(" was expected"));
            else if (corrente() != u')')
                errore(QStringLiteral("expression not followed by ") + Q + QStringLiteral(")") + Q);
            else
                ++m_pos;
            return valore;
        }
        if (cifra(c))
            return numero();
        if (lettera(c))
            return funzione();
        return errore(QStringLiteral("function, unsigned number, or ") + Q + QStringLiteral("(") + Q +
                      QStringLiteral(" expected"));
    }

    double numero()
    {
        double valore = 0;
        while (!fine() && cifra(corrente())) {
            if (valore > LimiteCifre)
                return errore(QStringLiteral("constant is too big"), valore);
            valore = valore * 10 + (corrente().unicode() - u'0');
            ++m_pos;
        }
        if (corrente() == u'.') {
            ++m_pos;
            if (fine())
                return errore(QStringLiteral("end of expression encountered where decimal part expected"), valore);
            if (!cifra(corrente()))
                return errore(QStringLiteral("decimal part of real number is missing"), valore);
            double peso = 0.1;
            while (!fine() && cifra(corrente())) {
                valore += (corrente().unicode() - u'0') * peso;
                peso /= 10;
                ++m_pos;
            }
        }
        if (corrente() == u'e' || corrente() == u'E') {
            ++m_pos;
            if (fine())
                return errore(QStringLiteral("end of expression encountered where exponent expected"), valore);
            bool negativo = false;
            if (corrente() == u'+' || corrente() == u'-') {
                negativo = corrente() == u'-';
                ++m_pos;
            }
            if (fine())
                return errore(QStringLiteral("end of expression encountered where exponent magnitude expected"), valore);
            if (!cifra(corrente()))
                return errore(QStringLiteral("nonnumeric exponent encountered"), valore);
            int esponente = 0;
            while (!fine() && cifra(corrente())) {
                esponente = std::min(esponente * 10 + (corrente().unicode() - u'0'), 1000);  // no int overflow
                ++m_pos;
            }
            if (esponente > LimiteLog)
                return errore(QStringLiteral("magnitude of exponent is too large"), valore);
            if (negativo)
                esponente = -esponente;
            if (valore == 0)
                return 0;
            const double logaritmo = std::log10(std::fabs(valore)) + esponente;
            if (logaritmo > LimiteLog)
                return errore(QStringLiteral("constant is too big"), valore);
            if (logaritmo < -LimiteLog)
                return 0;
            valore *= std::pow(10.0, esponente);
        }
        return valore;
    }

    double funzione()
    {
        QString nome;
        while (!fine() && lettera(corrente())) {
            nome += corrente().toUpper();
            ++m_pos;
        }
        QList<double> argomenti;
        saltaSpazi();
        if (corrente() == u'(') {
            ++m_pos;
            for (;;) {
                argomenti << espressione();
                if (m_errore)
                    return 0;
                saltaSpazi();
                if (fine())
                    return errore(Q + QStringLiteral(")") + Q + QStringLiteral(" to terminate function arguments is missing"));
                if (corrente() == u')') {
                    ++m_pos;
                    break;
                }
                if (corrente() != u',')
                    return errore(QStringLiteral("comma missing from function arguments"));
                ++m_pos;
            }
        }
        return applica(nome, argomenti);
    }

    double applica(const QString &nome, const QList<double> &argomenti)
    {
        const QString n = Q + nome + Q;
        if (nome == QLatin1String("PI")) {
            if (!argomenti.isEmpty())
                return errore(QStringLiteral("extraneous argument supplied to function ") + n);
            return 4 * std::atan(1.0);
        }
        static const QStringList note{QStringLiteral("ABS"), QStringLiteral("ARCTAN"), QStringLiteral("COS"),
                                      QStringLiteral("EXP"), QStringLiteral("LN"),     QStringLiteral("SIN"),
                                      QStringLiteral("SQR"), QStringLiteral("SQRT")};
        if (!note.contains(nome))
            return errore(QStringLiteral("the function ") + n + QStringLiteral(" is unrecognized"));
        if (argomenti.isEmpty())
            return errore(QStringLiteral("argument to ") + n + QStringLiteral(" is missing"));
        if (argomenti.size() > 1)
            return errore(QStringLiteral("extraneous argument supplied to function ") + n);
        const double x = argomenti.front();
        if (nome == QLatin1String("ABS"))
            return std::fabs(x);
        if (nome == QLatin1String("ARCTAN"))
            return std::atan(x);
        if (nome == QLatin1String("COS"))
            return std::cos(x);
        if (nome == QLatin1String("SIN"))
            return std::sin(x);
        if (nome == QLatin1String("EXP")) {
            const double logaritmo = x / std::log(10.0);
            if (logaritmo > LimiteLog)
                return errore(QStringLiteral("overflow detected while calculating ") + n);
            return logaritmo < -LimiteLog ? 0 : std::exp(x);
        }
        if (nome == QLatin1String("LN")) {
            if (x <= 0)
                return errore(QStringLiteral("argument to ") + n + QStringLiteral(" is other than positive"));
            return std::log(x);
        }
        if (nome == QLatin1String("SQR")) {
            if (x == 0)
                return 0;
            const double logaritmo = 2 * std::log10(std::fabs(x));
            if (logaritmo > LimiteLog)
                return errore(QStringLiteral("overflow detected during calculation of ") + n);
            return logaritmo < -LimiteLog ? 0 : x * x;
        }
        // SQRT
        if (x < 0)
            return errore(QStringLiteral("argument to ") + n + QStringLiteral(" is negative"));
        return std::sqrt(x);
    }

    // --- arithmetic with its limits
    double somma(double a, double b)
    {
        if ((a > 0 && b > 0 && a > Limite - b) || (a < 0 && b < 0 && a < -b - Limite))
            return errore(QStringLiteral("overflow detected during addition"));
        return a + b;
    }

    double differenza(double a, double b)
    {
        if ((a < 0 && b > 0 && a < b - Limite) || (a > 0 && b < 0 && a > b + Limite))
            return errore(QStringLiteral("overflow detected during subtraction"));
        return a - b;
    }

    double prodotto(double a, double b)
    {
        if (a == 0 || b == 0)
            return 0;
        const double logaritmo = std::log10(std::fabs(a)) + std::log10(std::fabs(b));
        if (logaritmo > LimiteLog)
            return errore(QStringLiteral("overflow detected during multiplication"));
        return logaritmo < -LimiteLog ? 0 : a * b;
    }

    double quoziente(double a, double b)
    {
        if (b == 0)
            return errore(QStringLiteral("division by zero attempted"));
        if (a == 0)
            return 0;
        const double logaritmo = std::log10(std::fabs(a)) - std::log10(std::fabs(b));
        if (logaritmo > LimiteLog)
            return errore(QStringLiteral("overflow detected during division"));
        return logaritmo < -LimiteLog ? 0 : a / b;
    }

    const QString &m_testo;
    int m_pos = 1;
    bool m_errore = false;
    QString m_messaggio;
};

} // namespace

TEsitoEspressione ValutaEspressione(const QString &Espressione)
{
    return TValutatore(Espressione).Valuta();
}

void ValutaEspressione(const QString &Espressione, double &Valore, int &PosizioneErrore)
{
    const TEsitoEspressione esito = ValutaEspressione(Espressione);
    Valore = esito.Valore;
    PosizioneErrore = esito.PosizioneErrore;
}
