#pragma once
// The walk over every loaded definition at start-up and after a database switch: a missing
// table is created with its index, an existing one is verified and rebuilt when it differs.
// The trace table (IdRes 495) is always treated first.

#include "database/core/sql/progresso.h"

#include <QString>

inline constexpr int IdResTrace = 495;

// Eventi raises 154 before each table and 155 after an existing one was verified, and is passed
// on to creation and restructuring. The first table that fails stops the walk (false).
bool CreaTabelleDiPartenza(bool Eventi, const TProgressCallBack &CallBack = {});
bool CreaTabellaDiPartenza(int IdRes, bool Eventi, const TProgressCallBack &CallBack, int Max);
// Start-up step for the service tables: the trace table and the property list.
bool CreaTabelleDiServizio();
// The progress of restructuring at start-up, on the splash: Descr + " " + percentage + "%".
void ProgressoSplash(const QString &Descr, int Position, int Max);
