#pragma once
// The fixed system tables that have no definition file: version register, settings, workstation
// information and the property lists of the property search. Each creator makes its table with
// the index of a table without definition when the table is missing, and leaves an existing one
// untouched.

#include "database/core/definizioni/campidef.h"

#include <QString>

// The common pattern: true when the table exists; otherwise creates it from the column list and
// indexes it. Failures are reported under NomeFunzione.
bool CreaTabellaDiSistema(const QString &NomeTabella, const TListaCampiDef &ListaCampi, const QString &NomeFunzione);
bool CreaTabellaVersioneApplicazione();
bool CreaTabellaImpostazioni();
bool CreaTabellaInfoPC();
// tbl_elencoimm: the XML property lists of the property search, one row per code.
bool CreaTabellaElencoImmobili();

// The property list of a code: written only when UltMod (a text compared as text) is newer than
// the stored one.
bool AggiornaTabellaElencoImmobili(const QString &Codice, const QString &FileXML, const QString &UltMod);
QString GetFileXMLElencoImmobili(const QString &Codice);
bool EsisteElencoImmobili(const QString &Codice);
