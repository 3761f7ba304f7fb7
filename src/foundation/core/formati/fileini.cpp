/*
 * Puts a catch-all around TMemIniFile: an exception becomes a report under the routine's name, and
 * the caller gets a neutral result. WriteStringToIni and ReadStringToIni load the file at each
 * call, while OpenMemIniFile and UpdateMemIniFile let a caller keep one object across many
 * changes. The remaining functions move content between such an object and a text, with no file
 * involved.
 */
#include "foundation/core/formati/fileini.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/fileinuso.h"
#include "foundation/core/file/operazionifile.h"

void WriteStringToIni(const QString &NomeFile, const QString &Sezione, const QString &Chiave, const QString &Valore)
{
    try {
        TMemIniFile ini(NomeFile);
        ini.WriteString(Sezione, Chiave, Valore);
        // WriteString changes memory alone; without this call the new value would be lost with
        // ini.
        ini.UpdateFile();
    } catch (...) {
        ViewEccezione(QStringLiteral("WriteStringToIni"),
                      {QStringLiteral("Nome file: ") + NomeFile, QStringLiteral("Section: ") + Sezione,
                       QStringLiteral("Ident: ") + Chiave, QStringLiteral("Value: ") + Valore});
    }
}

QString ReadStringToIni(const QString &NomeFile, const QString &Sezione, const QString &Chiave, const QString &Predefinito)
{
    try {
        return TMemIniFile(NomeFile).ReadString(Sezione, Chiave, Predefinito);
    } catch (...) {
        ViewEccezione(QStringLiteral("ReadStringToIni"),
                      {QStringLiteral("Nome file: ") + NomeFile, QStringLiteral("Section: ") + Sezione,
                       QStringLiteral("Ident: ") + Chiave});
        return Predefinito;
    }
}

std::unique_ptr<TMemIniFile> OpenMemIniFile(const QString &NomeFile)
{
    try {
        // True means the file is still in use after the wait.
        if (AttendiFileLibero(NomeFile, {}))
            return nullptr;
        return std::make_unique<TMemIniFile>(NomeFile);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("OpenMemIniFile"), QStringLiteral("Nome file: ") + NomeFile);
        return nullptr;
    }
}

bool UpdateMemIniFile(const TMemIniFile *Ini)
{
    // The handler below reads Ini->FileName(), so null has to leave before the try.
    if (!Ini)
        return true;
    try {
        if (AttendiFileLibero(Ini->FileName(), {}))
            return false;
        Ini->UpdateFile();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("UpdateMemIniFile"), QStringLiteral("Nome file: ") + Ini->FileName());
        return false;
    }
}

void SetMemIniFile(TMemIniFile *Ini, const QString &Testo)
{
    try {
        // Thrown inside the try so that a null object is reported like any other failure.
        if (!Ini)
            throw EEccezione(QStringLiteral("File INI non assegnato"));
        // Replaces the whole content; the object keeps its file name.
        Ini->SetStrings(DividiRighe(Testo));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SetMemIniFile"), QString());
    }
}

void MemIniFileToString(const TMemIniFile *Ini, QString &Testo)
{
    // Emptied first, so a null object or a failure cannot leave the caller's old text in place.
    Testo.clear();
    try {
        if (Ini)
            Testo = Ini->Testo(QStringLiteral("\r\n"));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("MemIniFileToString"), QString());
    }
}

std::unique_ptr<TMemIniFile> StringToMemIniFile(const QString &Testo)
{
    try {
        // Rename has to give this object a file name before UpdateFile can be used.
        auto ini = std::make_unique<TMemIniFile>();
        ini->SetStrings(DividiRighe(Testo));
        return ini;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("StringToMemIniFile"), QString());
        return nullptr;
    }
}
