#pragma once
/// @file
/// The registry porting record: 94 text columns of fixed width (1393 characters a line) that the
/// platform's import program reads, the thirteen work tables of the porting and the names of
/// their work files, and the rule that tells a usable subject code of the management program.

#include "database/core/definizioni/campidef.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TColonnaPorting {
    QString Nome;
    int Larghezza = 0;
};

/// The 94 columns in record order, Filler1 first.
const QList<TColonnaPorting> &ColonneRecordPorting();
/// The same as text columns of their width, for a table or an in-memory table.
TListaCampiDef CampiRecordPorting();
inline constexpr int LunghezzaRecordPorting = 1393;

/// "#OMN_ANA" ... "#POSFAB" in the order the work files are deleted.
const QStringList &TabelleLavoroPorting();
inline const QString TabellaAnagraficaPorting = QStringLiteral("#OMN_ANA");

/// The work file of a work table in the porting folder: the name without its first character,
/// "_" as "-", in lower case; with Xls the workbook form (".xls").
QString NomeFileLavoroPorting(const QString &NomeTabella, bool Xls = false);

/// Which table of the management program a subject comes from.
enum class TTabellaGestionale { AnagraficaSocieta, Anagrafica };

struct TCodiciSoggetto {
    QString CodiceFiscale;
    QString PartitaIva;
    bool Valido = false;
};

/// Codes trimmed; an empty code takes the VAT number; an empty VAT number takes the code (for
/// "anagrafica" only a code of 11 digits). Valid: 16 or 11 characters, ASCII letters and digits.
TCodiciSoggetto NormalizzaCodiciSoggetto(TTabellaGestionale Tabella, const QString &CodiceFiscale,
                                         const QString &PartitaIva);
