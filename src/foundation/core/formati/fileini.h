#pragma once
// INI files by name: each routine reports its own failure and returns a neutral result.

#include "foundation/core/formati/inifile.h"

#include <memory>

void WriteStringToIni(const QString &NomeFile, const QString &Sezione, const QString &Chiave, const QString &Valore);
QString ReadStringToIni(const QString &NomeFile, const QString &Sezione, const QString &Chiave,
                        const QString &Predefinito);
// The file in memory; none when it stays in use or cannot be read.
std::unique_ptr<TMemIniFile> OpenMemIniFile(const QString &NomeFile);
// Writes the object back to its file: none counts as done; false when the file stays in use.
bool UpdateMemIniFile(const TMemIniFile *Ini);
void SetMemIniFile(TMemIniFile *Ini, const QString &Testo);
// The content as INI text with CRLF lines; empty for none.
void MemIniFileToString(const TMemIniFile *Ini, QString &Testo);
// An object with no file name filled from the text; none on failure.
std::unique_ptr<TMemIniFile> StringToMemIniFile(const QString &Testo);
