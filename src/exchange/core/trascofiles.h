#pragma once
// The transfer of a previous-year table into this year's one through a carry-over map (".TRC",
// kept in the file store): one instruction per line, "old>new" with 1-based column positions of
// the old and the new table ("7>" copies column 7 into column 7; 0 on either side, or an empty
// line, copies nothing). The copy is all or nothing: a map line that cannot be read stops it before
// anything is written, and a value that a column cannot take undoes every row copied. The copy
// shows its progress window; a stop asked there undoes every row copied too.

#include <QList>
#include <QString>

#include <optional>

// One instruction of a map: old and new column position.
struct TRigaTrasferimento {
    int Vecchia = 0;
    int Nuova = 0;
    bool operator==(const TRigaTrasferimento &) const = default;
};

// The instructions of a map text, in order (lines copying nothing left out); nullopt at the first
// line that cannot be read, whose number (1-based) goes into RigaErrata.
std::optional<QList<TRigaTrasferimento>> LeggiMappaTrasferimento(const QString &Testo, int &RigaErrata);

// Copies the rows of TabellaOld into TabellaNew as the map says. CopiaStato copies newstatus and
// ultmoddate, marks each row for review ("R" before a newstatus without one) and appends
// " TRV-" + the edition code to its username; without Accoda the copy runs only into an empty
// table. True when the rows were copied; false (reported) when the old table is missing or empty,
// the new one has rows, the map is missing or wrong, or a row could not be written.
bool TrascoFiles(const QString &TabellaOld, const QString &TabellaNew, const QString &FileTrasferimento, bool CopiaStato,
                 bool Accoda);

// Copies every row of TabellaOld into an empty TabellaNew column by column, by name (columns only
// one table has are left out), in one transaction with a progress window. A row whose values a
// column cannot take is reported ("Questo record non verrà importato") and left out; a failure of
// the database writes none. True when the rows were copied; false when the old table is missing or
// empty or the new one has rows.
bool Trascofileaggiungendouncampo(const QString &TabellaOld, const QString &TabellaNew);

// Installs the routines of this subsystem in the exchange entries the edition uses.
void InstallaServiziScambio();
