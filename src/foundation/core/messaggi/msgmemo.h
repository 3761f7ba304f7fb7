#pragma once
// The file commands of the message-memo window: the text is written to "Errore.txt" in the
// temporary folder and then copied where the user chose; the PDF goes to "Messaggio.pdf".

#include <QString>
#include <QStringList>

// The chosen name with ".txt" added when it has no extension.
QString NomeFileTestoMemo(const QString &scelto);
// Writes the lines to the temporary "Errore.txt" and copies it onto Destinazione (an existing file
// is deleted first); a failure is told to the user with the system's reason and answers false.
bool SalvaMemoSuFile(const QStringList &Righe, const QString &Destinazione);
// Path of a file of this run's temporary folder; an existing file of that name is deleted first.
QString FileTemporaneoMemo(const QString &nome);
