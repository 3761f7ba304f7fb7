#pragma once
// Extraction of named entries of a ZIP archive that came from the network (libzip). Only the
// entries whose whole name is one of those expected are written, each into the folder under that
// same name, so nothing lands outside it whatever the archive's other names say; an entry larger
// than the limit (counted on the bytes read, not on what the archive declares) refuses the
// archive and writes nothing. Each file is written beside its name and put in place when complete.

#include <QString>
#include <QStringList>

// Extracts the entries of NomeFileZip named in Nomi into Cartella; Estratte receives the names
// written. False after a report when the archive cannot be read or an entry exceeds LimiteVoce.
bool EstraiVociAttese(const QString &NomeFileZip, const QString &Cartella, const QStringList &Nomi, qint64 LimiteVoce,
                      QStringList &Estratte);
