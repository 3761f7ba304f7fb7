/*
 * Finds the receipts in the folder remembered in the user's settings and turns them into rows for
 * two windows. The list is built by scanning the folder, checking each receipt and only then
 * reading its fields; the detail checks one receipt with a progress notice before reading its
 * declarations. The windows themselves are callables held by FinestreTelematico(), and the two
 * open functions call them only if they are set. The folder setting is the only state kept between
 * calls.
 */
#include "telematic/core/lettura/statoinvii.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/lettura/ricevute.h"

#include <QDir>
#include <QSettings>
#include <QFileInfo>

namespace {

const QString ChiaveCartellaRicevute = QStringLiteral("Telematico/CartellaRicevute");

// Returning a QSettings by value works because the object is built directly in the caller; the
// class cannot be copied. Each call makes a short-lived one, and its destructor writes pending
// changes.
QSettings impostazioni()
{
    return QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali"));
}

} // namespace

QString CartellaRicevuteInvii()
{
    return impostazioni().value(ChiaveCartellaRicevute).toString();
}

void ImpostaCartellaRicevute(const QString &Cartella)
{
    impostazioni().setValue(ChiaveCartellaRicevute, Cartella);
}

QList<TRigaStatoInvii> LeggiStatoInvii(const QString &Cartella)
{
    QList<TRigaStatoInvii> righe;
    if (Cartella.isEmpty())
        return righe;
    QStringList nonValide, file;
    // A scan that fails halfway is reported, but the receipts found up to then are still checked
    // and listed.
    try {
        // as "Acquisisci ricevute" reads them: the folder and its subfolders
        ScandisciCartella(Cartella + QStringLiteral("*"), true, [&file](const QString &c, const QFileInfo &voce) {
            if (!voce.isDir() && voce.fileName().endsWith(QLatin1String(".rel"), Qt::CaseInsensitive))
                file << c + voce.fileName();
        });
    } catch (...) {
        ViewEccezione(QStringLiteral("Stato invii"), {QStringLiteral("Cartella: ") + Cartella});
    }
    // Sorting the full paths fixes the order of the rows and of the names in the warning, whatever
    // order the scan gave.
    file.sort();
    for (const QString &percorso : std::as_const(file)) {
        TRigaStatoInvii r;
        r.NomeFile = QFileInfo(percorso).fileName().toUpper();
        r.Percorso = percorso;
        // A damaged receipt, or one that is no regular file, is named, never listed as garbage.
        try {
            // Only the first error is shown for each receipt; value(0) gives an empty text if the
            // list has none.
            if (const TEsitoControlloFornitura esito = ControllaFileRicevuta(r.Percorso, true); !esito.Valido()) {
                nonValide << QFileInfo(percorso).fileName() + QStringLiteral(": ") + esito.Errori.value(0);
                continue;
            }
            LeggiEsitoRicevuta(r.Percorso, r.DataOra, r.Esito);
            r.CodiceFornitura = LeggiCodiceFornituraRicevuta(r.Percorso);
        } catch (const EEccezione &e) {
            // The row is appended only after both reads succeed, so a receipt that throws midway
            // leaves no half-filled row. Exceptions of other types are not caught here and reach
            // the caller.
            nonValide << QFileInfo(percorso).fileName() + QStringLiteral(": ") + e.Messaggio();
            continue;
        }
        righe << r;
    }
    if (!nonValide.isEmpty())
        ViewMessaggio(QStringList{QStringLiteral("Ricevute non valide, non elencate:")} + nonValide, QString(), tmAttenzione);
    return righe;
}

QList<TRigaDettaglioRicevuta> LeggiDettaglioRicevuta(const QString &NomeFile)
{
    QList<TRigaDettaglioRicevuta> righe;
    try {
        TAvanzamentoLettura avanzamento(QStringLiteral("Verifica della ricevuta ") + QFileInfo(NomeFile).fileName());
        const TEsitoControlloFornitura esito = ControllaFileRicevuta(
            NomeFile, false, [&avanzamento](qint64 fatti, qint64 totale) { return avanzamento.Continua(fatti, totale); });
        // Tested before validity, so that a check stopped by the user ends without the message for
        // a rejected receipt.
        if (esito.Interrotto)
            return righe;
        if (!esito.Valido()) {
            ViewMessaggio(QStringList{QStringLiteral("La ricevuta non è valida e non viene letta.")} +
                              TestoFileRifiutato(NomeFile, esito, LunghezzaRecordRicevuta),
                          QString(), tmErrore);
            return righe;
        }
        // The declarations are read in full before the first row is added: if that reading throws,
        // the list returned is still empty.
        for (const TDichiarazioneRicevuta &d : LeggiDichiarazioniRicevuta(NomeFile))
            righe << TRigaDettaglioRicevuta{d.CodiceFiscale, d.Nominativo, StatoDichiarazioneRicevuta(d.Esito)};
    } catch (...) {
        ViewEccezione(QStringLiteral("Dettaglio ricevute"), {QStringLiteral("Nome file: ") + NomeFile});
    }
    return righe;
}

void OpenFormInvii()
{
    const QString cartella = CartellaRicevuteInvii();
    if (cartella.isEmpty()) {
        ViewMessaggio({QStringLiteral("Non è ancora stata scelta la cartella delle ricevute."),
                       QStringLiteral("\"Stato invii\" elenca le ricevute della cartella da cui \"Acquisisci ricevute\" le ha prese "
                                      "l'ultima volta (Desktop Telematico o Velmora Suite): acquisire prima le ricevute.")},
                      QString(), tmInformazione);
        return;
    }
    // A remembered folder may have been deleted or replaced by a file since it was saved, so it is
    // tested at each opening.
    if (!QFileInfo(cartella).isDir()) {
        ViewMessaggio({QStringLiteral("La cartella delle ricevute non esiste più: ") + cartella,
                       QStringLiteral("Acquisire di nuovo le ricevute per sceglierne un'altra.")},
                      QString(), tmAttenzione);
        return;
    }
    // An unset callable is skipped, since calling an empty std::function would throw.
    if (FinestreTelematico().FormInvii)
        FinestreTelematico().FormInvii(cartella);
}

void OpenFormDettaglioRicevute(const QString &NomeFile)
{
    if (FinestreTelematico().FormDettaglioRicevute)
        FinestreTelematico().FormDettaglioRicevute(NomeFile);
}
