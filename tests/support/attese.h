#pragma once
// How tests wait for another process, the server or a timer: on the event itself, within a limit
// that only turns a hang into a failure, far above what a busy two-core machine needs.

#include <QtGlobal>

inline constexpr int LimiteAttesaMs = 120000;

// Waits for the end of a process that need not be a child of this one; false when it still runs
// after LimiteAttesaMs.
bool AttendiFineProcesso(qint64 Pid);
