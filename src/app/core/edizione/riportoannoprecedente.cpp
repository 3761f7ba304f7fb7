#include "app/core/edizione/riportoannoprecedente.h"

#include "app/core/edizione/edizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/core/servizi/serviziscambio.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/core/servizi/servizinondisponibili.h"

namespace {

// Tables whose compilation state follows the cover page's carry-over.
const int statiDopoFrontespizio[] = {50, 51, 73, 83, 92, 95, 96};

bool trasferisci(const QString &vecchia, const QString &nuova, const QString &mappa)
{
    // only into an empty table, with the status columns and the rows marked for review
    return ChiamaSeInstallato(ServiziScambio().TrascoFiles, false, vecchia, nuova, mappa, true, false);
}

bool confermaDettaglioAC()
{
    return ViewQueryMessaggioRighe({QStringLiteral("Si vogliono riportare in questa versione anche"),
                                    QStringLiteral("l'eventuale dettaglio del quadro AC?")},
                                   QStringLiteral("Riservato agli utenti dell'anno precedente"), tmConferma, {tbSi, tbNo},
                                   tbSi) == mrYes;
}

// The cover page and its dates are one piece of work: when the dates cannot be written the
// carried rows go too, and the table stays empty for the next attempt.
bool riportaFrontespizio(const QString &vecchia, const QString &nuova, const QString &mappa)
{
    TLivelloTransazione livello;
    if (!livello.Iniziato())
        return false;
    const bool riportato = trasferisci(vecchia, nuova, mappa);
    const bool date = !riportato || AggiornaDatePeriodoFrontespizio();
    // a transfer that did not run wrote nothing: this level closes as it found the caller's
    if (date)
        livello.Consolida();
    return riportato && date;
}

} // namespace

QString MappaRiportoAnnoPrecedente(int NumeroQuadro)
{
    // each section's source names its map (registroquadri.h)
    for (const TRiportoQuadro &m : RiportiRegistrati)
        if (m.Quadro == NumeroQuadro)
            return QString::fromLatin1(m.Mappa);
    return QString();
}

void RiallineaDatiAnnoPrecedente(int NumeroQuadro)
{
    const QString mappa = MappaRiportoAnnoPrecedente(NumeroQuadro);
    if (mappa.isEmpty() || NomeFileResAnnoPrecedente.isEmpty() || !EsisteFileTabella(NomeFileResAnnoPrecedente))
        return;
    bool attesa = false;
    try {
        // last year's table of the section, when it exists in this archive (an office that did not
        // use last year's edition has none: nothing to carry, nothing shown)
        const QString vecchia = GetNomeTabellaRes(NumeroQuadro, 0, NomeFileResAnnoPrecedente);
        const QString nuova = GetNomeTabellaRes(NumeroQuadro, 0);
        if (!vecchia.isEmpty() && !nuova.isEmpty()) {
            MostraAttesaAttenzione(QStringLiteral("Riporto dei dati dell'anno precedente in corso..."));
            attesa = true;
            if (NumeroQuadro == QuadroFrontespizio) {
                if (riportaFrontespizio(vecchia, nuova, mappa))
                    for (int idRes : statiDopoFrontespizio)
                        EseguiSeInstallato(ServiziMaschere().RicostuisciStatusCompletoByIdFile, idRes);
            } else if (NumeroQuadro != QuadroACFornitori || confermaDettaglioAC()) {
                trasferisci(vecchia, nuova, mappa);
            }
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("riallineodati"), QStringLiteral("IdRes: ") + QString::number(NumeroQuadro));
    }
    if (attesa)
        ChiudiAttesaAttenzione();
}

QDate DataPeriodoRiportata(const QDate &Data)
{
    if (!Data.isValid())
        return Data;
    if (Data.year() == AnnoEdizionePrecedente || Data.year() == AnnoEdizionePrecedente - 1)
        return Data.addYears(1);
    return Data;
}

bool AggiornaDatePeriodoFrontespizio()
{
    const QString nome = GetNomeTabellaRes(QuadroFrontespizio);
    TUniTable *tabella = nullptr;
    bool esito = false;
    try {
        tabella = LockTabella(nome, QStringLiteral("Riporto anno precedente"));
        if (tabella) {
            for (tabella->First(); !tabella->Eof(); tabella->Next()) {
                bool cambiata = false;
                for (const char *campo : {"daperiodoi", "aperiodoim"}) {
                    const QString c = QLatin1String(campo);
                    const QDate data = tabella->Valore(c).toDate();
                    const QDate riportata = DataPeriodoRiportata(data);
                    if (riportata == data)
                        continue;
                    if (!cambiata)
                        tabella->Edit();
                    cambiata = true;
                    tabella->SetValore(c, riportata);
                }
                if (cambiata)
                    tabella->Post();
            }
            esito = true;
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("Elaboro Frontespizio"), QStringLiteral("Nome tabella: ") + nome);
        esito = false;
    }
    if (tabella && (tabella->Stato() == dsEdit || tabella->Stato() == dsInsert))
        tabella->Cancel();
    UnlockTabella(tabella);
    return esito;
}
