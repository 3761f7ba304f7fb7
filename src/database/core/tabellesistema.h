#pragma once
// The fixed system tables that have no definition file, created with their index when missing.

#include "database/core/campidef.h"

#include <QString>

// The common pattern: true when the table exists; otherwise creates it from the column list and
// indexes it. Failures are reported under NomeFunzione.
bool CreaTabellaDiSistema(const QString &NomeTabella, const TListaCampiDef &ListaCampi, const QString &NomeFunzione);
// tbl_elencoimm: the XML property lists of the property search, one row per code.
bool CreaTabellaElencoImmobili();
