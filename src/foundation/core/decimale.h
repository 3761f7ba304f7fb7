#pragma once
/// @file
/// TDecimale: an exact decimal number for the amounts and percentages of the return. Sums,
/// differences and products of the amounts the return holds (up to 5 decimals, percentages up to 3)
/// are exact; a quotient is rounded once, half away from zero, at the tenth decimal. Nothing else
/// rounds: a value is rounded to cents or to whole euros only where a rule says so (Arrotonda) or
/// where it is written into a field whose input kind rounds.
///
/// A value outside the range (about 1.7e28) raises EEccezione: no amount of a return comes near it.

#include <QString>
#include <QVariant>

#include <compare>

class TDecimale {
public:
    /// Decimal digits kept.
    static constexpr int Decimali = 10;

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

    /// Plain text with decimal comma, no thousands separators, no trailing zeros ("-1234,5", "0").
    QString Testo() const;
    /// The same with at most Cifre significant digits (rounded half away from zero).
    QString TestoCifre(int Cifre) const;
    double ToDouble() const;

    /// Rounded half away from zero to Cifre decimals (0: whole euros, 2: cents).
    TDecimale Arrotonda(int Cifre) const;
    /// Cut (towards zero) to Cifre decimals.
    TDecimale Tronca(int Cifre) const;

    bool IsZero() const { return m_valore == 0; }
    bool IsNegativo() const { return m_valore < 0; }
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
    __int128 m_valore = 0;
};

/// The larger and the smaller of two values.
inline TDecimale Massimo(const TDecimale &A, const TDecimale &B) { return A < B ? B : A; }
inline TDecimale Minimo(const TDecimale &A, const TDecimale &B) { return B < A ? B : A; }
