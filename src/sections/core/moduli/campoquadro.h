#pragma once
/// @file
/// Typed handles of a section's fields and columns. Each section's one source
/// (tools/definizioni/quadri/<nn>-<name>.txt) gives, for every column a program uses, its C++ name;
/// the generator writes them into sections/core/campi/<name>.h as constants of namespace
/// campi::<name>, next to the section's tag type Quadro (its number). A handle carries the section
/// in its type, the field id and the column name as values, and the type of the value in its type:
/// an amount reads and writes TDecimale, a text QString, a date QDate, a whole number int. A name
/// the source does not give does not exist, so code using it does not compile, and a field of one
/// section cannot be passed where another section's is expected.
///
/// TCampoQuadro is a field of the mask that is also a column of the table (what nearly every field
/// is); it converts to TCampoMaschera (what the mask's fields take) and to TColonna (what the readers
/// of the declaration's rows take). A column without a field on the mask is a bare TColonna.

#include "foundation/core/valori/decimale.h"

#include <QDate>
#include <QString>

/// A field of the mask of section Q, whatever it holds: what lists, limits, visibility and focus take.
template <class Q>
struct TIdCampo {
    int Id;
};

/// A field of the mask of section Q holding a T.
template <class Q, class T>
struct TCampoMaschera : TIdCampo<Q> {
    using Valore = T;
    constexpr explicit TCampoMaschera(int IdMask) : TIdCampo<Q>{IdMask} {}
};

/// A column of the table of section Q, whatever it holds.
template <class Q>
struct TNomeColonna {
    const char *Nome;
    QString Testo() const { return QString::fromLatin1(Nome); }
};

/// A column of the table of section Q holding a T.
template <class Q, class T>
struct TColonna : TNomeColonna<Q> {
    using Valore = T;
    constexpr explicit TColonna(const char *Colonna) : TNomeColonna<Q>{Colonna} {}
};

/// A handle's field id (0 for a bare column) and column, as the generated lists give them.
struct TVoceCampo {
    int Id;
    const char *Colonna;
};

/// An item of a code list given by the section's source: the code and its text (UTF-8).
struct TVoceLista {
    const char *Codice;
    const char *Testo;
};

/// A field of the mask of section Q that is also a column of its table.
template <class Q, class T>
struct TCampoQuadro : TCampoMaschera<Q, T>, TColonna<Q, T> {
    using Valore = T;
    constexpr TCampoQuadro(int IdMask, const char *Colonna) : TCampoMaschera<Q, T>(IdMask), TColonna<Q, T>(Colonna) {}
};

/// A product field of section Q: its quantity field times the coefficient (exact decimal text).
template <class Q>
struct TProdottoCoefficiente {
    TCampoQuadro<Q, TDecimale> Quantita;
    TCampoQuadro<Q, TDecimale> Prodotto;
    const char *Coefficiente;
};
