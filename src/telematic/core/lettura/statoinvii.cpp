#include "telematic/core/lettura/statoinvii.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/registro.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/lettura/ricevute.h"

#include <QDir>
#include <QFileInfo>

QString CartellaRicevuteInvii()
{
    QString cartella = ReadRegString(rrMacchina, QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\STelematico"),
                                     QStringLiteral("path"), QString());
    if (cartella.isEmpty())
        return {};
    if (!cartella.endsWith(QLatin1Char('/')))
        cartella += QLatin1Char('/');
    return cartella + QStringLiteral("documenti/ricevute/");
}

QList<TRigaStatoInvii> LeggiStatoInvii(const QString &Cartella)
{
    QList<TRigaStatoInvii> righe;
    if (Cartella.isEmpty())
        return righe;
    QStringList nonValide;
    try {
        const QDir dir(Cartella);
        for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.rel")}, QDir::Files, QDir::Name)) {
            TRigaStatoInvii r;
            r.NomeFile = file.fileName().toUpper();
            r.Percorso = file.absoluteFilePath();
            // A damaged receipt is named, never listed as garbage.
            if (const TEsitoControlloFornitura esito = ControllaFileRicevuta(r.Percorso, true); !esito.Valido()) {
                nonValide << file.fileName() + QStringLiteral(": ") + esito.Errori.value(0);
                continue;
            }
            LeggiEsitoRicevuta(r.Percorso, r.DataOra, r.Esito);
            r.CodiceFornitura = LeggiCodiceFornituraRicevuta(r.Percorso);
            righe << r;
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("Stato invii"), {QStringLiteral("Cartella: ") + Cartella});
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
        if (esito.Interrotto)
            return righe;
        if (!esito.Valido()) {
            ViewMessaggio(QStringList{QStringLiteral("La ricevuta non è valida e non viene letta.")} +
                              TestoFileRifiutato(NomeFile, esito, LunghezzaRecordRicevuta),
                          QString(), tmErrore);
            return righe;
        }
        for (const TDichiarazioneRicevuta &d : LeggiDichiarazioniRicevuta(NomeFile))
            righe << TRigaDettaglioRicevuta{d.CodiceFiscale, d.Nominativo, StatoDichiarazioneRicevuta(d.Esito)};
    } catch (...) {
        ViewEccezione(QStringLiteral("Dettaglio ricevute"), {QStringLiteral("Nome file: ") + NomeFile});
    }
    return righe;
}

void OpenFormInvii()
{
    if (FinestreTelematico().FormInvii)
        FinestreTelematico().FormInvii(CartellaRicevuteInvii());
}

void OpenFormDettaglioRicevute(const QString &NomeFile)
{
    if (FinestreTelematico().FormDettaglioRicevute)
        FinestreTelematico().FormDettaglioRicevute(NomeFile);
}
