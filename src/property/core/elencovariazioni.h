#pragma once
/// @file
/// The declarant's land or building elements that have continuations, and the continuations of
/// one of them, as the window of elements with continuations lists them. Only the declarant's rows
/// are looked at: a clone of another declarant with the same identifiers neither adds principals
/// nor continuations. Values reach the statements bound.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

/// Rows read for one grid: the columns and their values.
struct TRigheElencoVariazioni {
    QStringList Colonne;
    QList<QVariantList> Righe;
};

/// The columns of the two grids: the keys "ViewListaNomeCampi" and "ViewListaDetail" of the
/// table's definition; all the table's columns when the first is empty, the first list when the
/// second is. Names that are no valid column are left out.
struct TColonneElencoVariazioni {
    QStringList Principali, Continuazioni;
};
TColonneElencoVariazioni ColonneElencoVariazioni(int IdRes);

/// The caption of a column: "Codice" for key1, "Elemento" for key2, else the column's
/// "Descrizione" in the definition (the name when it has none), first letter upper case and the
/// rest lower case.
QString EtichettaColonnaVariazioni(int IdRes, const QString &Colonna);

/// The declarant's principals (empty "idcontinua") whose non-empty identifier is named as principal
/// by at least one of the declarant's rows, by element number. Throws on a database failure;
/// empty for an IdRes other than land and buildings.
TRigheElencoVariazioni PrincipaliConContinuazioni(int IdRes, const QString &Dichiarazione, const QStringList &Colonne);
/// The declarant's continuations of the principal Identificativo, by element number; none for an
/// empty identifier. Throws on a database failure.
TRigheElencoVariazioni ContinuazioniDi(int IdRes, const QString &Dichiarazione, const QString &Identificativo,
                                       const QStringList &Colonne);
