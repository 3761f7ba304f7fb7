#pragma once
// An exact decimal number: the value of a decimal column that a double cannot hold (more than 15
// significant digits). The program keeps decimal values as whole numbers (qlonglong) at scale 0,
// as doubles when they hold the decimal exactly (15 significant digits at most) and as TValoreDecimale
// otherwise; VarianteDaValoreDecimale chooses. A QVariant holding it converts to double, qlonglong and
// QString ("-1234.5", decimal point); VariantToStrDef gives it with the decimal comma.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

class TValoreDecimale {
public:
    static constexpr int ScalaMassima = 18;
    static constexpr int CifreMassime = 36;

    TValoreDecimale() = default;
    static TValoreDecimale DaIntero(qint64 Valore);
    // The shortest decimal that reads back as the same double; nullopt for infinities and NaN.
    static std::optional<TValoreDecimale> DaDouble(double Valore);
    // "1234,56", "1.234,56", "1234.56", "-0,5", "1e-3": with a comma, "." separates thousands;
    // without one, "." is the decimal point. nullopt when the text is not a number or holds more
    // than CifreMassime digits.
    static std::optional<TValoreDecimale> DaTesto(QStringView Testo);
    static std::optional<TValoreDecimale> DaTesto(QLatin1StringView Testo);
    // A number held by a variant (integers, doubles, TValoreDecimale, texts as DaTesto).
    static std::optional<TValoreDecimale> DaVariante(const QVariant &Valore);

    // "-1234.56": decimal point, no trailing zeros after it.
    QString Testo() const;
    double ToDouble() const;
    bool IsIntero() const { return Normalizzato().m_scala == 0; }
    // The value as qint64 when it is whole and fits.
    std::optional<qint64> Intero() const;
    int Scala() const { return m_scala; }
    // Digits of the integer part (0 for |value| < 1) and significant digits (trailing zeros of
    // the fraction not counted).
    int CifreIntere() const;
    int CifreSignificative() const;
    // Rounded half away from zero to Scala decimals (more decimals than it has change nothing).
    TValoreDecimale Arrotondato(int Scala) const;
    TValoreDecimale Normalizzato() const;
    bool IsZero() const { return m_mantissa == 0; }

    TValoreDecimale operator+(const TValoreDecimale &altro) const;
    TValoreDecimale operator-() const;
    std::strong_ordering operator<=>(const TValoreDecimale &altro) const;
    bool operator==(const TValoreDecimale &altro) const { return (*this <=> altro) == std::strong_ordering::equal; }

private:
    template <typename Vista>
    static std::optional<TValoreDecimale> analizza(Vista t);

    __int128 m_mantissa = 0;  // value = m_mantissa / 10^m_scala
    int m_scala = 0;
};

Q_DECLARE_METATYPE(TValoreDecimale)

// The value in the program's form: qlonglong for a column of scale 0 (Intero) when it fits,
// double when it holds the decimal exactly, TValoreDecimale otherwise.
QVariant VarianteDaValoreDecimale(const TValoreDecimale &Valore, bool Intero = false);
