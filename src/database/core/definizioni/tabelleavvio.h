#pragma once
// The walk over every loaded definition at start-up and after a database switch: a missing
// table is created with its index, an existing one is verified and rebuilt when it differs.
// The trace table (IdRes 495) is always treated first.

#include "database/core/sql/progresso.h"

#include <QString>
#include <QStringList>

#include <optional>

inline constexpr int IdResTrace = 495;

// Eventi raises 154 before each table and 155 after an existing one was verified, and is passed
// on to creation and restructuring. The first table that fails stops the walk (false).
bool CreaTabelleDiPartenza(bool Eventi, const TProgressCallBack &CallBack = {});
bool CreaTabellaDiPartenza(int IdRes, bool Eventi, const TProgressCallBack &CallBack, int Max);
// The tables the walk would create or rebuild on the current archive for the loaded definitions,
// and those it would give the row key, read without changing anything: the structure changes that
// only a role allowed to change the structure can make. Nullopt when the archive could not be
// read (reported).
std::optional<QStringList> TabelleDaAggiornare();
// The start-up's walk (with events): skipped when the archive's mark says that a walk of this
// program on the same stored definitions found every table as they want and that no table, view or
// index of the archive changed since (SQLite's schema version, moved by any workstation's DDL). A
// walk that succeeds and finds the schema as it was before it leaves the mark; one that changed a
// table leaves none, so the next start walks again. PostgreSQL keeps no schema version: there the
// walk always runs.
bool CreaTabelleDiPartenzaAvvio();
// Whether the mark holds for the loaded definitions and the archive as it is now.
bool TabelleDiPartenzaVerificate();
// Start-up step for the service tables: the trace table (unless the mark holds) and the property list.
bool CreaTabelleDiServizio();
// The progress of restructuring at start-up, on the splash: Descr + " " + percentage + "%".
void ProgressoSplash(const QString &Descr, int Position, int Max);
