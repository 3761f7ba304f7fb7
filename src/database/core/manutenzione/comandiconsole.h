#pragma once
// The console's commands on the whole archive that have logic of their own: the compaction with
// its sizes, the list of the loaded table definitions, the exception log. The other commands call
// the database layer's routines as they are.

#include <QString>
#include <QStringList>

// The size of the current archive's data in MB; 0 when it cannot be read (not connected, or the
// backend does not say).
double DimensioneDatabaseMB();
// A size as the completion report writes it: a plain decimal number with the system's separator.
QString TestoDimensioneMB(double MB);

// "Compatta database": the question with the current size; then the wait window, the compaction
// and the rebuild of the indexes, and the report with the sizes before and after. False when
// cancelled or failed (reported).
bool CompattaDatabase();

// "Elenco res utilizzate dall'applicazione": the program's names, then one line per loaded table
// definition in IdRes order (IdRes, ".res", table, ".MSK", padded to 4, 30 and 30 characters).
QStringList ElencoResUtilizzate();

// "Log errori": opens the exception log with the desktop's program; says so when there is none.
void ApriLogErrori();
