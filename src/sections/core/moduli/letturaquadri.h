#pragma once
/// @file
/// The rows of one declaration in any section's table, read by the typed handles of the section's
/// columns (campoquadro.h): the columns asked for name the section, a row answers each column in its
/// type (an amount TDecimale, a text QString trimmed, a date QDate, a number int) and sums are made
/// row by row in TDecimale. The declaration is the one given (its extended code), never a global.
/// A query that fails is reported by the data-access layer and reads as no row; NULL reads as 0,
/// empty text or an invalid date.

#include "sections/core/moduli/campoquadro.h"
#include "sections/core/moduli/importidichiarazione.h"

#include "foundation/core/valori/datetesto.h"

#include <array>
#include <type_traits>

/// A row of section Q with the columns asked for.
template <class Q>
class TRigaQuadro {
public:
    TRigaQuadro() = default;
    explicit TRigaQuadro(TRigaDichiarazione Riga) : m_riga(std::move(Riga)) {}
    /// False for the row answered when there is none.
    bool Trovata() const { return m_riga.Trovata(); }
    /// The column's value; 0, empty or invalid when NULL or not asked for.
    template <class T>
    T operator[](TColonna<Q, T> Colonna) const
    {
        if constexpr (std::is_same_v<T, TDecimale>)
            return m_riga.Importo(Colonna.Testo());
        else if constexpr (std::is_same_v<T, QString>)
            return m_riga.Testo(Colonna.Testo());
        else if constexpr (std::is_same_v<T, int>)
            return int(m_riga.Importo(Colonna.Testo()).Intero().value_or(0));
        else {
            static_assert(std::is_same_v<T, QDate>);
            return m_riga.Data(Colonna.Testo());
        }
    }

private:
    TRigaDichiarazione m_riga;
};

/// A further condition on the rows of section Q, built from a column and a value (bound as a
/// literal of the portable SQL, never typed into the statement).
template <class Q>
struct TCondizioneQuadro {
    QString Testo;
};

template <class Q, class T>
TCondizioneQuadro<Q> Uguale(TColonna<Q, T> Colonna, const std::type_identity_t<T> &Valore)
{
    return {Colonna.Testo() + QStringLiteral(" = ") + LetteraleQuadro(Valore)};
}

template <class Q, class T>
TCondizioneQuadro<Q> Diverso(TColonna<Q, T> Colonna, const std::type_identity_t<T> &Valore)
{
    return {Colonna.Testo() + QStringLiteral(" <> ") + LetteraleQuadro(Valore)};
}

template <class Q, class T>
TCondizioneQuadro<Q> Maggiore(TColonna<Q, T> Colonna, const std::type_identity_t<T> &Valore)
{
    return {Colonna.Testo() + QStringLiteral(" > ") + LetteraleQuadro(Valore)};
}

/// The readers of the rows of the declaration Chiave (its extended code).
class TLetturaQuadri {
public:
    explicit TLetturaQuadri(QString Chiave) : m_chiave(std::move(Chiave)) {}
    const QString &Chiave() const { return m_chiave; }

    /// The rows (element tables ordered by key2).
    template <class Q, class... T>
    QList<TRigaQuadro<Q>> Righe(TColonna<Q, T>... Colonne) const
    {
        return righe<Q>({}, {Colonne.Testo()...});
    }
    template <class Q, class... T>
    QList<TRigaQuadro<Q>> Righe(const TCondizioneQuadro<Q> &Condizione, TColonna<Q, T>... Colonne) const
    {
        return righe<Q>(Condizione.Testo, {Colonne.Testo()...});
    }
    /// The rows with the columns of a list (the columns of tables walked in loops).
    template <class Q>
    QList<TRigaQuadro<Q>> Righe(const QList<TNomeColonna<Q>> &Colonne) const
    {
        return Righe(TCondizioneQuadro<Q>{}, Colonne);
    }
    template <class Q>
    QList<TRigaQuadro<Q>> Righe(const TCondizioneQuadro<Q> &Condizione, const QList<TNomeColonna<Q>> &Colonne) const
    {
        QStringList nomi;
        for (const TNomeColonna<Q> &c : Colonne)
            nomi << c.Testo();
        return righe<Q>(Condizione.Testo, nomi);
    }
    /// The first of those rows; not Trovata() when there is none.
    template <class Q, class... T>
    TRigaQuadro<Q> PrimaRiga(TColonna<Q, T>... Colonne) const
    {
        return prima<Q>({}, {Colonne.Testo()...});
    }
    template <class Q, class... T>
    TRigaQuadro<Q> PrimaRiga(const TCondizioneQuadro<Q> &Condizione, TColonna<Q, T>... Colonne) const
    {
        return prima<Q>(Condizione.Testo, {Colonne.Testo()...});
    }
    /// The first row with the columns of a list (the columns of tables walked in loops).
    template <class Q>
    TRigaQuadro<Q> PrimaRiga(const QList<TNomeColonna<Q>> &Colonne) const
    {
        QStringList nomi;
        for (const TNomeColonna<Q> &c : Colonne)
            nomi << c.Testo();
        return prima<Q>({}, nomi);
    }
    /// The sum of each amount column over the rows, in the order given (0 without rows).
    template <class Q, class... T>
    std::array<TDecimale, sizeof...(T)> Somme(TColonna<Q, T>... Colonne) const
    {
        return Somme(TCondizioneQuadro<Q>{}, Colonne...);
    }
    /// The same over the rows that meet the condition.
    template <class Q, class... T>
    std::array<TDecimale, sizeof...(T)> Somme(const TCondizioneQuadro<Q> &Condizione, TColonna<Q, T>... Colonne) const
    {
        static_assert((std::is_same_v<T, TDecimale> && ...), "only amount columns are summed");
        const QList<TDecimale> somme = SommeDichiarazione(m_chiave, Q::Numero, {Colonne.Testo()...}, Condizione.Testo);
        std::array<TDecimale, sizeof...(T)> r;
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = somme.value(qsizetype(i));
        return r;
    }
    template <class Q>
    TDecimale Somma(TColonna<Q, TDecimale> Colonna, const TCondizioneQuadro<Q> &Condizione = {}) const
    {
        return SommeDichiarazione(m_chiave, Q::Numero, {Colonna.Testo()}, Condizione.Testo).value(0);
    }

private:
    template <class Q>
    QList<TRigaQuadro<Q>> righe(const QString &Condizione, const QStringList &Colonne) const
    {
        QList<TRigaQuadro<Q>> r;
        for (TRigaDichiarazione &riga : RigheDichiarazione(m_chiave, Q::Numero, Colonne, Condizione))
            r.append(TRigaQuadro<Q>(std::move(riga)));
        return r;
    }
    template <class Q>
    TRigaQuadro<Q> prima(const QString &Condizione, const QStringList &Colonne) const
    {
        return TRigaQuadro<Q>(PrimaRigaDichiarazione(m_chiave, Q::Numero, Colonne, Condizione));
    }
    QString m_chiave;
};
