#pragma once
/// @file
/// Figures of a declaration (the key1 of its rows, its extended code) read from any section's
/// table for the computations in exact decimals: the rows with the asked columns, the first row,
/// the sums of columns. Sums are made here row by row in TDecimale, not by the server, so they are
/// exact on every backend. A query that fails is reported by the data-access layer and reads as no
/// row; NULL reads as 0 or empty text.

#include "foundation/core/valori/decimale.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

/// Raises an error unless every column is a column of table IdRes in the definitions: the names go
/// into the statement, so they must be identifiers the definitions know.
void VerificaColonneDefinite(int IdRes, const QStringList &Colonne);

/// One row with the asked columns, in their order.
class TRigaDichiarazione {
public:
    TRigaDichiarazione() = default;
    TRigaDichiarazione(QStringList Colonne, QVariantList Valori) : m_colonne(std::move(Colonne)), m_valori(std::move(Valori)) {}

    /// False for the row answered when there is none.
    bool Trovata() const { return !m_colonne.isEmpty(); }
    /// The column's amount; 0 when NULL, empty or not asked for.
    TDecimale Importo(const QString &Colonna) const;
    /// The column's text, trimmed; empty when NULL or not asked for.
    QString Testo(const QString &Colonna) const;
    /// The column's date: a date column as it is, a text read as the fields write dates
    /// ("dd/mm/yyyy"); invalid when NULL, empty or not a date.
    QDate Data(const QString &Colonna) const;

private:
    QVariant valore(const QString &Colonna) const;
    QStringList m_colonne;
    QVariantList m_valori;
};

/// The rows of the declaration Chiave (its extended code) in table IdRes (element tables ordered by
/// key2). Condizione, when given, is a further condition of the portable SQL (values as literals,
/// LetteraleSQL). A column the table's definition lacks is reported and reads no row.
QList<TRigaDichiarazione> RigheDichiarazione(const QString &Chiave, int IdRes, const QStringList &Colonne,
                                             const QString &Condizione = {});
/// The first of those rows; not Trovata() when there is none.
TRigaDichiarazione PrimaRigaDichiarazione(const QString &Chiave, int IdRes, const QStringList &Colonne,
                                          const QString &Condizione = {});
/// The sum of each column over those rows (0 without rows), in the order of Colonne.
QList<TDecimale> SommeDichiarazione(const QString &Chiave, int IdRes, const QStringList &Colonne, const QString &Condizione = {});
/// The sum of one column.
TDecimale SommaDichiarazione(const QString &Chiave, int IdRes, const QString &Colonna, const QString &Condizione = {});
/// A value as a literal of the portable SQL: a text quoted, a number plain.
QString LetteraleQuadro(const QString &Valore);
QString LetteraleQuadro(int Valore);
QString LetteraleQuadro(const TDecimale &Valore);

