/*
 * Opens the mask of one section, either in a modal window or as a silent recalculation.
 * CreateMaskForm checks the request and hands a recalculation to one of two thin wrappers over
 * ricalcola; otherwise it builds and shows the mask itself. Both routes configure the mask through
 * creaMaskForm, build its fields, set the two keys and then call Start, which needs all of that
 * done first. They free the mask while the guard for the previous current mask is still in scope.
 * A single process-wide slot also carries a focus request from one opening to the next.
 */
#include "masks/core/finestra/createmaskform.h"

#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/finestra/vistamaskform.h"
#include "database/core/sql/campi.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/configurazione/applicazioni.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/utilita.h"

#include <QCoreApplication>

#include <utility>

namespace {

// A refusal is shown as a message and not raised, so the opener can simply return false to its
// caller.
void errore(const QString &Funzione, const QString &Riga)
{
    ViewMessaggio({QStringLiteral("Errore nella funzione: ") + Funzione, Riga}, QString(), tmInformazione);
}

QString nonTrovato(int IdRes)
{
    return QStringLiteral("IdRes: ") + QString::number(IdRes) + QStringLiteral(" non trovato");
}

// The test for a section outside the SQ comes first and would win for a section that is both
// kinds; CreateMaskForm refuses such a section before asking.
TTipoQuadro tipoQuadro(int IdRes)
{
    if (IsQuadroFuoriSQ(IdRes))
        return tqFuoriSQ;
    return IsTabellaElementi(IdRes) ? tqElementi : tqSingolo;
}

// Filled by position in the brace lists of CreateMaskForm and the two recalculation wrappers. A
// new or moved member needs the same change in each list, because two neighbours of the same type,
// such as CompattaElementi and Ricalcolo, can be swapped without a compile error.
struct TArgomenti {
    TPrgConfCurrDich Dichiarazione;
    int IdRes;
    QString VersioneQuadro;
    THandleEventCallBack HandleEvent;
    QList<int> RelazioniDipendenze;
    quint8 IndiceFileIstruzioni;
    bool CompattaElementi;
    bool Ricalcolo;
    quint8 IndiceFileModello;
};

// A mask made current, with what the opener hands it, and its progress window when the setting
// asks for one.
std::unique_ptr<TMaskForm> creaMaskForm(TTipoQuadro Tipo, const QString &NomeTabella, const TArgomenti &a)
{
    // The constructor already registers the mask and makes it the current one, so callers must
    // have their TMaskFormCorrente in place before they come here.
    auto form = std::make_unique<TMaskForm>(Tipo);
    form->ImpostaDichiarazione(a.Dichiarazione);
    // The progress window has to exist before CostruisciMaschera, which passes it on to the build.
    if (PrgConf.ShowProgressMaskForm)
        form->SetProgressForm(CreateProgressForm(QString()));
    form->SetVersioneQuadro(a.VersioneQuadro);
    form->SetHandleEvent(a.HandleEvent);
    form->SetCurrNomeTabella(NomeTabella);
    form->SetNomeFileIstruzioni(GetNomeFileIstruzioni(a.IndiceFileIstruzioni));
    form->SetNomeFileModello(GetNomeFileModello(a.IndiceFileModello));
    form->SetCurrIdRes(a.IdRes);
    form->CreaRelazioniDipendenze(a.RelazioniDipendenze, a.IdRes);
    form->SetRicalcolo(a.Ricalcolo);
    form->SetCompattaElementi(a.CompattaElementi);
    return form;
}

void visualizzaStatusBarMain(bool Visibile)
{
    // The status bar service is optional; where none is installed the call does nothing.
    if (ServiziFinestraMaskForm().VisualizzaStatusBarMain)
        ServiziFinestraMaskForm().VisualizzaStatusBarMain(Visibile);
}

// The end of every opener: pending messages, the mask freed (it raises its last event), the
// previous current mask back (by the caller's TMaskFormCorrente).
void libera(std::unique_ptr<TMaskForm> &Form)
{
    // Events posted to a QObject are dropped when it is destroyed, so the queue is emptied while
    // the mask is still there to receive them.
    QCoreApplication::processEvents();
    Form.reset();
}

// The silent run: one hidden mask for the declaration, started once (Elementi null: a
// single-row section) or once per element. Without rows nothing is raised and nothing made, but
// for a single-row section that CreaRiga lets the run make.
bool ricalcola(const QString &Funzione, TTipoQuadro Tipo, const QList<int> *Elementi, const TArgomenti &a,
               const QString &ValoreSelezione, bool SolaConsultazione, const TOpzioniRicalcolo &Opzioni)
{
    TEsitoRicalcolo esitoRighe;
    // Each return goes through here, so the caller's Esito is filled after a failure and when
    // there was nothing to do as well.
    const auto fine = [&](bool Eseguito) {
        esitoRighe.Eseguito = Eseguito;
        if (Opzioni.Esito)
            *Opzioni.Esito = esitoRighe;
        return Eseguito;
    };
    const QString tabella = GetNomeTabellaRes(a.IdRes, 0);
    if (tabella.isEmpty()) {
        errore(Funzione, nonTrovato(a.IdRes));
        return fine(false);
    }
    const QString chiave = a.Dichiarazione.CodFiscEsteso;
    const QString condizione = CondizioneChiavi({QStringLiteral("key1")}, {ChiaveTabellaRes(a.IdRes, chiave)});
    // Must come before creaMaskForm, since building a TMaskForm replaces the current mask.
    TMaskFormCorrente precedente;
    // each element's save takes its tables' locks (waiting when held elsewhere); a lock once
    // granted is kept for the run, not written to the lock store twice per element
    TTrattieniLockTabelle lockTrattenuti;
    std::unique_ptr<TMaskForm> form;
    bool esito = false;
    try {
        // Elements are bounded by the highest key2 and not by a count. With elements 1, 2 and 5
        // the bound is 5, so the full run also starts the mask on 3 and 4; a count would give 3
        // and miss element 5.
        const int massimo = Elementi ? EseguiSQLMax(tabella, QStringLiteral("key2"), condizione, 0).toInt()
                                     : EseguiSQLCount(tabella, QStringLiteral("*"), condizione).toInt();
        // No rows is a success with nothing counted. Only a single-row section with CreaRiga goes
        // on from here.
        if (massimo <= 0 && (Elementi || !Opzioni.CreaRiga))
            return fine(true);
        form = creaMaskForm(Tipo, tabella, a);
        form->SetCreaRigaRicalcolo(Opzioni.CreaRiga && !Elementi);
        bool falliti = false;
        if (form->ProgressForm())
            form->ProgressForm()->ImpostaDescrizione(QStringLiteral("Ricalcolo in corso per: ") + chiave, 0);
        // The fields are built once; the elements then run through the same mask, each by a new
        // Start.
        form->CostruisciMaschera();
        const auto avvia = [&](int Elemento, int Percentuale, const QString &Footer) {
            // Both keys are set before Start, which loads the row they name.
            form->SetCurrKey1(chiave);
            form->SetCurrKey2(Elemento);
            if (form->ProgressForm() && Elementi) {
                form->ProgressForm()->ImpostaDescrizione(QStringLiteral("Ricalcolo in corso per: ") + chiave, Percentuale);
                form->ProgressForm()->ImpostaFooter(Footer, -1);
            }
            form->Start(ValoreSelezione, SolaConsultazione);
            // Start leaves the outcome of this row on the mask. A failure is remembered but does
            // not stop the remaining elements. A created row falls through and counts twice over:
            // one new row gives Create 1 and Righe 1.
            switch (form->EsitoRicalcoloRiga()) {
            case TMaskForm::TEsitoRicalcoloRiga::Fallito: falliti = true; break;
            case TMaskForm::TEsitoRicalcoloRiga::NonScritto: break;
            case TMaskForm::TEsitoRicalcoloRiga::Creato: ++esitoRighe.Create; [[fallthrough]];
            case TMaskForm::TEsitoRicalcoloRiga::Aggiornato: ++esitoRighe.Righe; break;
            }
        };
        if (!Elementi) {
            avvia(0, 0, QString());
        } else if (Elementi->isEmpty()) {
            // An empty list means the whole range from 1 to the highest element.
            for (int n = 1; n <= massimo; ++n)
                avvia(n, GetPercentuale(massimo, n), QStringLiteral("Elemento %1 di %2").arg(n).arg(massimo));
        } else {
            const int conta = int(Elementi->size());
            // The list is followed in its own order and numbers outside the range are skipped.
            // With a maximum of 5 and the list 2, 9, 5, element 2 shows "Elemento 2 [ 1 di 3 ]"
            // and element 5 shows "Elemento 5 [ 3 di 3 ]". A number listed twice is recalculated
            // twice.
            for (int i = 0; i < conta; ++i)
                if (const int n = Elementi->at(i); n >= 1 && n <= massimo)
                    avvia(n, GetPercentuale(conta, i + 1), QStringLiteral("Elemento %1 [ %2 di %3 ]").arg(n).arg(i + 1).arg(conta));
        }
        // Reached only without an exception; otherwise esito keeps its initial false.
        esito = !falliti;
    } catch (...) {
        ViewEccezione(Funzione, {QStringLiteral("IdRes: ") + QString::number(a.IdRes), QStringLiteral("Key1: ") + chiave});
    }
    libera(form);
    return fine(esito);
}

} // namespace

bool CreateMaskForm(const TPrgConfCurrDich &Dichiarazione, int IdRes, const QList<int> &Elementi, const QString &VersioneQuadro, const THandleEventCallBack &HandleEvent,
                    const QList<int> &RelazioniDipendenze, quint8 IndiceFileIstruzioni, bool CompattaElementi, bool Ricalcolo,
                    const QString &ValoreSelezione, bool SolaConsultazione, quint8 IndiceFileModello, const TOpzioniRicalcolo &Opzioni)
{
    const QString funzione = QStringLiteral("CreateMaskForm");
    if (!HandleEvent) {
        errore(funzione, QStringLiteral("HandleEvent = nil"));
        return false;
    }
    // Such a section has no single TTipoQuadro, so it is refused before tipoQuadro picks one.
    if (IsQuadroFuoriSQ(IdRes) && IsTabellaElementi(IdRes)) {
        errore(funzione, QStringLiteral("Impossibile gestire un quadro fuori SQ ed un quadro ad elementi)"));
        return false;
    }
    const TTipoQuadro tipo = tipoQuadro(IdRes);
    if (Ricalcolo) {
        switch (tipo) {
        case tqSingolo:
            return RicalcoloMaskForm(Dichiarazione, tipo, IdRes, VersioneQuadro, HandleEvent, RelazioniDipendenze, IndiceFileIstruzioni,
                                     CompattaElementi, ValoreSelezione, SolaConsultazione, IndiceFileModello, Opzioni);
        case tqElementi:
            return RicalcoloQuadroAdElementi(Dichiarazione, tipo, IdRes, Elementi, VersioneQuadro, HandleEvent, RelazioniDipendenze,
                                             IndiceFileIstruzioni, CompattaElementi, ValoreSelezione, SolaConsultazione,
                                             IndiceFileModello, Opzioni);
        case tqFuoriSQ:
            errore(funzione, QStringLiteral("Quadro fuori SQ e ricalcolo?"));
            return false;
        }
    }
    const QString tabella = GetNomeTabellaRes(IdRes, 0);
    if (tabella.isEmpty()) {
        errore(funzione, nonTrovato(IdRes));
        return false;
    }
    TMaskFormCorrente precedente;
    std::unique_ptr<TMaskForm> form;
    bool esito = false;
    try {
        // Emptied before anything can fail, so that a key found here after the call means the mask
        // was closed with save and exit.
        PrgConf.LastCodFiscMaskForm.clear();
        const QString chiave = Dichiarazione.CodFiscEsteso;
        const int elemento = Dichiarazione.Elemento;
        visualizzaStatusBarMain(false);
        form = creaMaskForm(tipo, tabella, {Dichiarazione, IdRes, VersioneQuadro, HandleEvent, RelazioniDipendenze, IndiceFileIstruzioni,
                                            CompattaElementi, false, IndiceFileModello});
        if (form->ProgressForm())
            form->ProgressForm()->ImpostaDescrizione(QStringLiteral("Caricamento quadro in corso per: ") + chiave, 0);
        form->CostruisciMaschera();
        // The view is created after the fields, which it shows, and before Start. Without the
        // service the mask has no view and MostraModale takes its windowless route.
        if (ServiziFinestraMaskForm().CreaFinestra)
            form->ImpostaVista(ServiziFinestraMaskForm().CreaFinestra(*form));
        form->SetCurrKey1(chiave);
        form->SetCurrKey2(elemento);
        form->Start(ValoreSelezione, SolaConsultazione);
        // The load is over, so the progress window is closed before the modal loop begins.
        form->ChiudiProgressForm();
        // The key is read from the mask at closing and not from chiave, because it can change
        // while the mask is open.
        if (form->MostraModale() == RisultatoSalvaEdEsci)
            PrgConf.LastCodFiscMaskForm = form->CurrKey1();
        esito = true;
    } catch (...) {
        ViewEccezione(funzione, {QStringLiteral("IdRes: ") + QString::number(IdRes), QStringLiteral("Key1: ") + Dichiarazione.CodFiscEsteso});
    }
    // Outside the try block, so the status bar comes back after an exception too.
    visualizzaStatusBarMain(true);
    libera(form);
    return esito;
}

bool RicalcoloMaskForm(const TPrgConfCurrDich &Dichiarazione, TTipoQuadro TipoQuadro, int IdRes, const QString &VersioneQuadro, const THandleEventCallBack &HandleEvent,
                       const QList<int> &RelazioniDipendenze, quint8 IndiceFileIstruzioni, bool CompattaElementi,
                       const QString &ValoreSelezione, bool SolaConsultazione, quint8 IndiceFileModello, const TOpzioniRicalcolo &Opzioni)
{
    // The null list is what makes ricalcola start the mask once, with element 0.
    return ricalcola(QStringLiteral("RicalcoloMaskForm"), TipoQuadro, nullptr,
                     {Dichiarazione, IdRes, VersioneQuadro, HandleEvent, RelazioniDipendenze, IndiceFileIstruzioni, CompattaElementi, true,
                      IndiceFileModello},
                     ValoreSelezione, SolaConsultazione, Opzioni);
}

bool RicalcoloQuadroAdElementi(const TPrgConfCurrDich &Dichiarazione, TTipoQuadro TipoQuadro, int IdRes, const QList<int> &Elementi, const QString &VersioneQuadro,
                               const THandleEventCallBack &HandleEvent, const QList<int> &RelazioniDipendenze,
                               quint8 IndiceFileIstruzioni, bool CompattaElementi, const QString &ValoreSelezione,
                               bool SolaConsultazione, quint8 IndiceFileModello, const TOpzioniRicalcolo &Opzioni)
{
    // The address is passed even when the list is empty, because ricalcola reads null as a
    // single-row section and empty as all elements.
    return ricalcola(QStringLiteral("RicalcoloQuadroAdElementi"), TipoQuadro, &Elementi,
                     {Dichiarazione, IdRes, VersioneQuadro, HandleEvent, RelazioniDipendenze, IndiceFileIstruzioni, CompattaElementi, true,
                      IndiceFileModello},
                     ValoreSelezione, SolaConsultazione, Opzioni);
}

namespace {
// One request at a time, section first and field second: a new one replaces the old. It starts as
// 0 and 0, which means no request.
std::pair<int, int> fuocoAllaProssimaApertura;
} // namespace

void FuocoAllaProssimaApertura(int IdRes, int IdMask)
{
    fuocoAllaProssimaApertura = {IdRes, IdMask};
}

int PrendiFuocoAllApertura(int IdRes)
{
    // A request for another section stays in the slot. After a request for section 12 and field
    // 340, asking for 7 gives 0 and keeps it; asking for 12 gives 340 and empties the slot, so
    // asking again gives 0.
    if (fuocoAllaProssimaApertura.first != IdRes)
        return 0;
    return std::exchange(fuocoAllaProssimaApertura, {}).second;
}
