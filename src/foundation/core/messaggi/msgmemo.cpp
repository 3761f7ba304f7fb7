/*
 * Names the memo window's files and saves its lines to disk. A save has two steps, the lines
 * written to a temporary file and that file copied to the destination, and a failed copy is told
 * apart from other failures. Temporary paths come from the configured folder, or from one created
 * on first need and shared by later calls.
 */
#include "foundation/core/messaggi/msgmemo.h"
#include "foundation/core/file/scritturafile.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {
// Without the run's private temporary folder (tools, tests) a private folder of our own.
QString cartellaTemporanea()
{
    if (!PrgConf.Dirs.Temp.isEmpty())
        return PrgConf.Dirs.Temp;
    // Static because QTemporaryDir deletes its folder when destroyed: a local one would leave the
    // returned path pointing nowhere.
    static std::unique_ptr<QTemporaryDir> privata;
    if (!privata)
        privata = std::make_unique<QTemporaryDir>();
    return privata->path();
}
} // namespace

QString NomeFileTestoMemo(const QString &scelto)
{
    // Any suffix counts: "nota" becomes "nota.txt", while "nota.log" stays as typed.
    return QFileInfo(scelto).suffix().isEmpty() ? scelto + QStringLiteral(".txt") : scelto;
}

QString FileTemporaneoMemo(const QString &nome)
{
    const QString percorso = QDir(cartellaTemporanea()).filePath(nome);
    QFile::remove(percorso);
    return percorso;
}

bool SalvaMemoSuFile(const QStringList &Righe, const QString &Destinazione)
{
    try {
        const QString origine = FileTemporaneoMemo(QStringLiteral("Errore.txt"));
        ScriviFileIntero(origine, Righe.join(QStringLiteral("\r\n")).toUtf8());
        const QString destinazione = NomeFileTestoMemo(Destinazione);
        // The file the user chose is replaced only by a whole copy, never through another
        // account's link; a failure leaves it as it was.
        try {
            ScriviFileDaCopia(origine, destinazione);
        } catch (const EErroreScrittura &e) {
            ViewMessaggio({QStringLiteral("Impossibile effettuare la copia del file."), QStringLiteral("Nome file origine: ") + origine,
                           QStringLiteral("Nome file destinazione: ") + destinazione, e.Messaggio(), QString(),
                           QStringLiteral("Dettaglio tecnico: ") + e.DettaglioTecnico()},
                          QString(), tmInformazione);
            return false;
        }
        return true;
    } catch (...) {
        // Failures other than the copy's EErroreScrittura land here, such as one while writing the
        // temporary file; the caller just sees false.
        ViewEccezioneTesto(QStringLiteral("SalvaSuFile"), QStringLiteral("Nome file: ") + Destinazione);
        return false;
    }
}
