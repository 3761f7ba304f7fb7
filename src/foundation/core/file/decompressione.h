#pragma once
// Extraction of ZIP archives (libzip) into a folder. The archive is all or nothing: every name is
// checked before anything is written, the entries are written beside their final names and put
// in place only when the whole archive has been read, so a damaged entry leaves nothing behind.
// Nothing is written outside the folder: names that are absolute or climb out with ".." refuse
// the archive, and a link already in the folder is never followed. The bytes actually written are
// counted against a limit per entry and in total, whatever the archive declares. Two entries that
// would write one file (the same name, or names that differ only by "./" or "\" for "/") refuse the
// archive.

#include <QString>

struct TLimitiDecompressione {
    qint64 PerVoce = qint64(256) * 1024 * 1024;
    qint64 Totale = qint64(512) * 1024 * 1024;
};

// Extracts every entry into Cartella (created when missing); false after a report.
bool DecomprimiFile(const QString &NomeFileZip, const QString &Cartella, const TLimitiDecompressione &Limiti = {});
