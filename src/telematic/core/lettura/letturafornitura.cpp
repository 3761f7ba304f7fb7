/*
 * Runs the check with the caller's options and turns its outcome into yes or no, with one message
 * when the file is refused.
 */
#include "telematic/core/lettura/letturafornitura.h"

#include "foundation/core/messaggi/messaggi.h"
#include "telematic/core/registro/finestretelematico.h"

#include <QFileInfo>

bool AccettaFileTelematico(const QString &Percorso, const TLetturaFornitura &Lettura)
{
    TOpzioniControllo opzioni;
    opzioni.Livello = Lettura.Livello;
    opzioni.TestaECoda = Lettura.TestaECoda;
    opzioni.Codici = Lettura.Codici;
    opzioni.CodiceFornitura = Lettura.CodiceFornitura;
    TAvanzamentoLettura avanzamento(QStringLiteral("Verifica del file ") + QFileInfo(Percorso).fileName());
    const TEsitoControlloFornitura esito =
        ControllaFileFornitura(Percorso, opzioni, [&avanzamento](qint64 fatti, qint64 totale) { return avanzamento.Continua(fatti, totale); });
    // Has to come before Valido, which is false for an interrupted check too: the user would get a
    // refusal for a file that was not judged.
    if (esito.Interrotto)
        return false;
    if (esito.Valido())
        return true;
    // Only a wrong length is told in the caller's words and as an information; other faults are
    // errors.
    const bool lunghezza = esito.LunghezzaErrata && !Lettura.MessaggioLunghezza.isEmpty();
    ViewMessaggio(QStringList{lunghezza ? Lettura.MessaggioLunghezza
                                        : QStringLiteral("Il file non è un file telematico valido e non viene elaborato.")} +
                      TestoFileRifiutato(Percorso, esito),
                  QString(), lunghezza ? tmInformazione : tmErrore);
    return false;
}
