#pragma once

// The property-tax edition ("Pradello - IMU") is a sibling program that shares the database: this
// edition needs its land and buildings tables and a recent enough version of it. Its definitions
// are part of this installation's set, so on an archive where the sibling has never run the
// program creates its tables and records the version those definitions stand for; an archive where
// the sibling registered an older version keeps the message that it must be updated.

#include <QString>

extern const QString NomeFileInfImmobili;
inline constexpr int IdApplicazioneImmobili = 14;
// The version of the property-tax edition that these definitions stand for, also the least one
// this edition works with.
inline const QString VersioneProceduraImmobili = QStringLiteral("37.0.0.0");
inline constexpr int VersioneMinimaProceduraImmobili = 37;

// Creates the missing tables of the sibling's definitions and registers its version when the
// register has none; false when a table could not be created.
bool PreparaProceduraImmobili();

// True when the registered version of the property-tax edition is 37 or later; otherwise its
// message (not installed, or to be updated) and false.
bool VerificaVersioneProceduraImmobili();

// The answer to event 4: 0 when the buildings table exists and the version is recent enough, -1
// (after the message) otherwise.
int VerificaProceduraImmobili();
