#pragma once
/// @file
/// TDecimale: an exact decimal number, for the amounts and percentages of the return and for the
/// values of decimal columns. Sums, differences and products of the amounts the return holds (up to
/// 5 decimals, percentages up to 3) are exact; a quotient is rounded once, half away from zero, at
/// the tenth decimal. Nothing else rounds: a value is rounded to cents or to whole euros only where a
/// rule says so (Arrotonda) or where it is written into a field whose input kind rounds.
///
/// A value outside the range (about 1.7e28) raises EEccezione: no amount of a return comes near it,
/// and a decimal column holds at most 20 digits with 6 decimals.
///
/// The database layer keeps decimal values as whole numbers (qlonglong) at scale 0, as doubles when
/// they hold the decimal exactly (15 significant digits at most) and as TDecimale otherwise
/// (VarianteDaDecimale chooses); amounts go into datasets and bound values as TDecimale, and the
/// column rounds them as decimals. A QVariant holding a TDecimale converts to qlonglong, int and
/// QString ("-1234.5", decimal point), never to double; VariantToStrDef gives it with the decimal
/// comma.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

class TDecimale {
public:
    /// Decimal digits kept.
    static constexpr int Decimali = 10;

    /// How a text or a variant read as a number.
    enum class TLettura {
        Esatta,       ///< the number, every digit kept
        Arrotondata,  ///< the number, rounded half away from zero at the decimals asked for
        NonNumero,    ///< not a number (empty text included)
        FuoriScala    ///< a number beyond the range
    };

    constexpr TDecimale() = default;
    constexpr TDecimale(int Intero) : m_valore(static_cast<__int128>(Intero) * Scala) {}  // NOLINT: integers convert exactly
    constexpr TDecimale(qint64 Intero) : m_valore(static_cast<__int128>(Intero) * Scala) {}  // NOLINT

    /// A number text: sign, digits, "," or "." as decimal separator ("." are thousands separators when
    /// a "," follows), an optional exponent. Empty text is 0. False, and Valore unchanged, when the
    /// text is not a number.
    static bool Leggi(const QString &Testo, TDecimale &Valore);
    /// The value of a text, 0 when it is not a number (as the fields read it).
    static TDecimale DaTesto(const QString &Testo);
    /// The decimal that the double stands for when written with 15 significant digits: a stored
    /// amount comes back as it was written.
    static TDecimale DaDouble(double Valore);
    /// A value read from a table: numbers and number texts; null, empty or anything else is 0.
    static TDecimale DaVariant(const QVariant &Valore);

    /// A number text as Leggi reads it, rounded half away from zero to Cifre decimals (at most
    /// Decimali); nothing for an empty text, a text that is not a number and a number out of range.
    /// Esito, when given, tells which.
    static std::optional<TDecimale> LeggiTesto(QStringView Testo, int Cifre = Decimali, TLettura *Esito = nullptr);
    static std::optional<TDecimale> LeggiTesto(QLatin1StringView Testo, int Cifre = Decimali, TLettura *Esito = nullptr);
    /// A number held by a variant: integers, doubles (as DaDoubleBreve), TDecimale, texts and bytes
    /// (as LeggiTesto); nothing for null and anything else.
    static std::optional<TDecimale> LeggiVariante(const QVariant &Valore, int Cifre = Decimali, TLettura *Esito = nullptr);
    /// The shortest decimal that reads back as the same double, rounded at the tenth decimal;
    /// nothing for infinities, NaN and a value out of range.
    static std::optional<TDecimale> DaDoubleBreve(double Valore);

    /// Plain text with decimal comma, no thousands separators, no trailing zeros ("-1234,5", "0").
    QString Testo() const;
    /// The same with decimal point ("-1234.5"), as statements and files take it.
    QString TestoPunto() const;
    /// The same with at most Cifre significant digits (rounded half away from zero).
    QString TestoCifre(int Cifre) const;
    double ToDouble() const;

    /// Rounded half away from zero to Cifre decimals (0: whole euros, 2: cents).
    TDecimale Arrotonda(int Cifre) const;
    /// Cut (towards zero) to Cifre decimals.
    TDecimale Tronca(int Cifre) const;

    bool IsZero() const { return m_valore == 0; }
    bool IsNegativo() const { return m_valore < 0; }
    bool IsIntero() const;
    /// The value as qint64 when it is whole and fits.
    std::optional<qint64> Intero() const;
    /// Digits of the integer part (0 for |value| < 1) and significant digits (the trailing zeros of
    /// the fraction not counted).
    int CifreIntere() const;
    int CifreSignificative() const;
    TDecimale Abs() const;

    TDecimale operator-() const;
    TDecimale &operator+=(const TDecimale &Altro);
    TDecimale &operator-=(const TDecimale &Altro);
    friend TDecimale operator+(TDecimale A, const TDecimale &B) { return A += B; }
    friend TDecimale operator-(TDecimale A, const TDecimale &B) { return A -= B; }
    /// Exact for the amounts of the return (the product keeps its digits up to the tenth decimal).
    friend TDecimale operator*(const TDecimale &A, const TDecimale &B);
    /// Rounded at the tenth decimal; a division by 0 raises EEccezione.
    friend TDecimale operator/(const TDecimale &A, const TDecimale &B);
    /// A x B / C with one rounding only.
    static TDecimale MoltiplicaDividi(const TDecimale &A, const TDecimale &B, const TDecimale &C);

    friend bool operator==(const TDecimale &A, const TDecimale &B) = default;
    friend std::strong_ordering operator<=>(const TDecimale &A, const TDecimale &B) { return A.m_valore <=> B.m_valore; }

private:
    static constexpr __int128 Scala = 10'000'000'000;  // 10^Decimali
    static TDecimale grezzo(__int128 Valore);
    QString testo(QChar Separatore) const;
    friend QVariant VarianteDaDecimale(const TDecimale &Valore, bool Intero);
    __int128 m_valore = 0;
};

Q_DECLARE_METATYPE(TDecimale)

/// The larger and the smaller of two values.
inline TDecimale Massimo(const TDecimale &A, const TDecimale &B) { return A < B ? B : A; }
inline TDecimale Minimo(const TDecimale &A, const TDecimale &B) { return B < A ? B : A; }
/// The value, or zero when it is negative.
inline TDecimale NonNegativo(const TDecimale &V) { return V.IsNegativo() ? TDecimale() : V; }

/// A decimal in the database layer's form: qlonglong when Intero and the value rounded to a whole
/// number fits, double when it holds the decimal exactly (15 significant digits at most), the
/// TDecimale otherwise.
QVariant VarianteDaDecimale(const TDecimale &Valore, bool Intero = false);
