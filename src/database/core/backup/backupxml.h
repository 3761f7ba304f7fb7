#pragma once
// The XML backup of a whole archive (one per-table XML file per table, named
// archive + "@" + yyyymmddhhmmss + "@" + table + ".xml"), its restore (every table replaced) and
// its import (what is missing added): the route by which an office brings its data over. Restore
// and import hold the full lock and run in one transaction: a failure leaves the archive as it was.

#include <QString>

// Line 5 of the XML wait window: the progress of a load.
void ProgressoXML(const QString &Descr, int Position, int Max);

// Ask for the folder, then do the work.
void BackupDatabaseInXML();
void RestoreDatabaseInXML();
void ImportaDatabaseInXML();

// The work on a chosen folder; false when it ended before its final message.
bool BackupDatabaseInXMLCartella(const QString &Cartella);
bool RestoreDatabaseInXMLCartella(const QString &Cartella);
bool ImportaDatabaseInXMLCartella(const QString &Cartella);
