#pragma once
// The settings file of the shared configuration folder (PrgConf.Impostazioni.NomeFileSuDisco):
// section "Globale" holds the two options of the installation (PrgConf.Impostazioni.SuDisco),
// section "Database" the connection parameters. Every routine works under the semaphore of the
// configuration folder and answers false (reported) on failure.
//
// The file is shared by every workstation, so it never holds a password: a saved password goes
// to the user's secret store (segreti.h), keyed by backend, server, port and user.

#include "foundation/core/configurazione/prgconf.h"

bool CaricaImpostazioniDaDisco();
bool SalvaImpostazioniSuDisco();
// The first start of the year takes last year's file once.
bool CaricaImpostazioniDaDiscoAnnoPrecedente();

// With nothing configured: the embedded archive, the operating-system user, no password.
bool CaricaParametriDatabase(TDBParams &Parametri);
bool SalvaParametriDatabase(const TDBParams &Parametri);

// Name of the embedded archives' folder when the file names none: the user's data folder.
QString CartellaSQLitePredefinita();
