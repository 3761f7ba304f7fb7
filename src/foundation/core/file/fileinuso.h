#pragma once
// Files that another workstation or program may hold open. On this platform a file is in use
// when another open file holds a lock on it (the locks the kernel drops when their holder ends).

#include <QString>
#include <QStringList>

#include <functional>

// True when the file exists and another open file holds a lock on it.
bool IsFileInUso(const QString &NomeFile);
// Asks to close the program that holds the file ("Riprova"/"Annulla"); true when still in use.
bool ChiediChiusuraFileInUso(const QString &NomeFile, const QStringList &Righe, bool SoloNome);
// Waits in the file-in-use window while the file is in use; true when the user gave up.
bool AttendiFileLibero(const QString &NomeFile, const QStringList &Righe);
// Deletes the file, waiting while it is in use; true when the file is gone.
bool CancellaFileConAttesa(const QString &NomeFile, int AttesaMs);

// The file-in-use window: retries every IntervalloSecondi, shows Righe (its own text when empty);
// answers false when the file became free, true when the user gave up. Installed by the windows
// of the database subsystem; without it nothing waits.
using TFinestraFileInUso = std::function<bool(const QString &NomeFile, int IntervalloSecondi, const QStringList &Righe)>;
void ImpostaFinestraFileInUso(TFinestraFileInUso finestra);
