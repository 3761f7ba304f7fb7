#pragma once
// Window helpers that core code may call: the hourglass cursor, a stopwatch, the folder and file
// choosers. They reach the screen through the window host (foundation/core/finestre/finestre.h).

#include <QString>

// Saves the screen cursor and sets Cursore, only when none is saved: nested calls restore the
// cursor of the outermost one.
void ImpostaCursore(int Cursore);
void RipristinaCursore();

void AvviaCronometro();
// Time since AvviaCronometro as "mm:ss.zzz" (hours are not shown).
void GetTempoTrascorso(QString &Testo);
QString FormattaTempoTrascorso(qint64 millisecondi);

// The chosen folder with a trailing "/", empty when cancelled or when it does not exist.
void GetSelDirectory(const QString &CartellaIniziale, const QString &Titolo, QString &Cartella);
// The chosen file, empty when cancelled or when it does not exist.
void GetSelFile(const QString &Titolo, QString &NomeFile);
void GetSelFileFilter(const QString &Filtro, const QString &Titolo, const QString &CartellaIniziale, QString &NomeFile);
