#pragma once
// The version register tbl_app_version: for each product and year the newest program version that
// has run against the shared database, with when, by whom and where it first ran. An older program
// is stopped and pointed to the update.

#include "database/core/sistema/tabellesistema.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QString>

inline const QString NomeTabellaVersioneApplicazione = QStringLiteral("tbl_app_version");

// The register is created with the system tables (CreaTabellaVersioneApplicazione).
// The start-up check: registers a newer or first program; false stops the start (older program,
// failed write).
bool VerificaVersioneApplicazione();
// Compares the first three numbers of two "a.b.c.d" texts: 0 when A is older, 1 equal, 2 newer.
int ConfrontaVersioni(const QString &VersioneA, const QString &VersioneB);
// The registered version of another product of the list, four zeros when its row is missing.
void GetVersioneApplicazione(int IdApplicazione, TBuildWord &Versione);
// Writes the row of another product of the list with the given version when it has none (an
// existing row is never changed); false when the product is not in the list or the write failed.
bool RegistraVersioneApplicazioneMancante(int IdApplicazione, const QString &Versione);
void GetPathMorlane(QString &Cartella);
void GetPathNorvalis(QString &Cartella);
