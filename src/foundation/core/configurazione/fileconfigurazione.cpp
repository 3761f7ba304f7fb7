/*
 * Reads and writes one value of an ini file chosen by scope. Both routines resolve the file first,
 * then use the user's file directly and the two shared ones only while the semaphore is held.
 * Without the semaphore a write does nothing and a read gives back Predefinito.
 */
#include "foundation/core/configurazione/fileconfigurazione.h"

#include "foundation/core/formati/fileini.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/semaforo.h"

namespace {

QString fileDellAmbito(quint8 ambito)
{
    switch (ambito) {
    case afInstallazione: return PrgConf.Impostazioni.NomeFileSuDisco;
    case afEdizione: return PrgConf.AppOptions.FileName;
    case afUtente: return PrgConf.UserOptions.FileName;
    // An unknown scope gives an empty name, which both callers treat as nothing to do.
    default: return {};
    }
}

} // namespace

void ScriviFileConfigurazione(quint8 Ambito, const QString &Sezione, const QString &Chiave, const QString &Valore)
{
    const QString file = fileDellAmbito(Ambito);
    if (file.isEmpty())
        return;
    if (Ambito == afUtente) {
        WriteStringToIni(file, Sezione, Chiave, Valore);
        return;
    }
    if (!AttendiSemaforo(QStringLiteral("Aggiornamento file di configurazione")))
        return;
    // Created only once the wait has succeeded, so a semaphore not obtained is never released.
    TRilascioSemaforo rilascio;
    WriteStringToIni(file, Sezione, Chiave, Valore);
}

QString LeggiFileConfigurazione(quint8 Ambito, const QString &Sezione, const QString &Chiave, const QString &Predefinito)
{
    const QString file = fileDellAmbito(Ambito);
    if (file.isEmpty())
        return Predefinito;
    if (Ambito == afUtente)
        return ReadStringToIni(file, Sezione, Chiave, Predefinito);
    if (!AttendiSemaforo(QStringLiteral("Lettura file di configurazione")))
        return Predefinito;
    TRilascioSemaforo rilascio;
    return ReadStringToIni(file, Sezione, Chiave, Predefinito);
}
