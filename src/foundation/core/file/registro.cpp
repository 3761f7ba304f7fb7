/*
 * Keeps registry-style values, addressed by root, key and value name, in QSettings stores. Reads
 * and writes build the path with the same percorsoValore, so a value is found again under the name
 * it was written with, and each call opens a store of its own through CreaRegistro.
 */
#include "foundation/core/file/registro.h"

#include "foundation/core/messaggi/eccezioni.h"

#include <QSettings>
#include <QVariant>

namespace {

// "\Software\Marendil\Fiscali\" + "Valore" -> "Software/Marendil/Fiscali/Valore"; the nameless
// (default) value of a key has a name of its own.
QString percorsoValore(const QString &chiave, const QString &nomeValore)
{
    // Only the key's slashes are converted and trimmed. A key made of slashes alone leaves no
    // group, and the value sits at the top level.
    QString gruppo = chiave;
    gruppo.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (gruppo.startsWith(QLatin1Char('/')))
        gruppo.remove(0, 1);
    while (gruppo.endsWith(QLatin1Char('/')))
        gruppo.chop(1);
    const QString nome = nomeValore.isEmpty() ? QStringLiteral("(Predefinito)") : nomeValore;
    return gruppo.isEmpty() ? nome : gruppo + QLatin1Char('/') + nome;
}

bool scriviValore(const QString &funzione, TRadiceRegistro radice, const QString &chiave, const QString &nomeValore,
            const QVariant &valore)
{
    try {
        // Refused before any store is opened, with false and no report.
        if (radice != rrUtente)
            return false;  // machine-wide values are read-only
        const auto registro = CreaRegistro(radice);
        registro->setValue(percorsoValore(chiave, nomeValore), valore);
        // setValue only changes memory; sync writes to disk, and only then does status tell
        // whether the write succeeded.
        registro->sync();
        return registro->status() == QSettings::NoError;
    } catch (...) {
        ViewEccezione(funzione, {QStringLiteral("Path: ") + chiave, QStringLiteral("ValueName: ") + nomeValore});
        return false;
    }
}

} // namespace

std::unique_ptr<QSettings> CreaRegistro(TRadiceRegistro Radice)
{
    // Every root other than rrUtente opens the system scope. In the user scope QSettings falls
    // back to the system-wide value when the user has none.
    return std::make_unique<QSettings>(QSettings::NativeFormat,
                                       Radice == rrUtente ? QSettings::UserScope : QSettings::SystemScope,
                                       QStringLiteral("Marendil"), QStringLiteral("Registro"));
}

QString ReadRegString(TRadiceRegistro Radice, const QString &Chiave, const QString &NomeValore, const QString &Predefinito)
{
    try {
        const QString valore = CreaRegistro(Radice)->value(percorsoValore(Chiave, NomeValore)).toString();
        // A value stored empty cannot be told from a missing one: both give Predefinito.
        return valore.isEmpty() ? Predefinito : valore;
    } catch (...) {
        ViewEccezione(QStringLiteral("ReadRegString"), {QStringLiteral("Path: ") + Chiave, QStringLiteral("ValueName: ") + NomeValore});
        return Predefinito;
    }
}

bool WriteRegString(TRadiceRegistro Radice, const QString &Chiave, const QString &NomeValore, const QString &Valore)
{
    return scriviValore(QStringLiteral("WriteRegString"), Radice, Chiave, NomeValore, Valore);
}

bool WriteRegInteger(TRadiceRegistro Radice, const QString &Chiave, const QString &NomeValore, int Valore)
{
    // The number can be read back as text: 5 comes out of ReadRegString as "5".
    return scriviValore(QStringLiteral("WriteRegInteger"), Radice, Chiave, NomeValore, Valore);
}
