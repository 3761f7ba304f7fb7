#pragma once
// The fixed-width line collection: one process-wide list of lines of a given width, alive between
// InizializzaCollection and LiberaCollection, used to compose record files field by field.

#include <QString>

void InizializzaCollection(int LarghezzaRiga);
// Writes Testo (cut to Lunghezza) into line Riga (1-based) from column Colonna (1-based).
void ScriviCampoCollection(int Riga, int Colonna, int Lunghezza, const QString &Testo);
// Appends exactly NumeroRighe lines to the file (created when missing), blank lines as spaces,
// in the ANSI code page with CR LF; false after a report on failure.
bool ScaricaCollection(int NumeroRighe, const QString &NomeFile);
void LiberaCollection();
