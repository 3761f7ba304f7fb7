/*
 * Opens a section of the table on screen or runs it hidden for recalculation, both from one
 * argument set built around a module made for that opening. The two openers pass through
 * ArgomentiAperturaQuadro, which checks the table, and ArgomentiQuadroConModulo, which fills the
 * arguments; the mask is then reached through the entries held by servizi(). InstallaQuadri fills
 * those entries and the program's ServiziQuadri(), so it must run before an opener is used.
 */
#include "sections/core/moduli/cornicequadri.h"

#include "sections/core/calcoli/quotesocirh.h"
#include "sections/core/calcoli/riepilogoricalcolo.h"
#include "sections/core/moduli/aiutiquadri.h"
#include "sections/core/moduli/campimaskform.h"
#include "sections/core/moduli/tabellaquadri.h"
#include "sections/core/quadri/frontespizio.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/core/servizi/serviziinstallati.h"

#include "masks/core/finestra/createmaskform.h"

#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/serviziquadri.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizinondisponibili.h"

namespace {

TServiziMascheraQuadri &servizi()
{
    // Built on first use, so the entries can be set or read without depending on the
    // initialisation order of other static objects.
    static TServiziMascheraQuadri s;
    return s;
}

// The module's callback: the fields of the mask raising the event, then the dispatch table. The
// callback owns the module for as long as the mask holds the callback.
THandleEventCallBack callbackModulo(std::shared_ptr<TModuloQuadro> Modulo)
{
    return [Modulo](quint32 Msg, int wParam, int lParam, THandleEventParams &) {
        // The fields are asked for at each event rather than captured once, because they belong to
        // whichever mask is raising it. With no provider installed the module gets nullptr.
        const auto &campi = servizi().CampiMascheraCorrente;
        Modulo->ImpostaCampi(campi ? campi() : nullptr);
        return Modulo->GestisciEvento(Msg, wParam, lParam);
    };
}

QString nomeQuadro(const TDescrittoreQuadro &d)
{
    // A Sigla of "RN" gives "Quadro RN"; the cover page shows its Sigla alone.
    return d.Numero == QuadroFrontespizio ? d.Sigla : QStringLiteral("Quadro ") + d.Sigla;
}

} // namespace

void ImpostaServiziMascheraQuadri(TServiziMascheraQuadri Servizi)
{
    // Replaces the whole structure: an entry left empty in Servizi clears the one installed
    // before.
    servizi() = std::move(Servizi);
}

const TServiziMascheraQuadri &ServiziMascheraQuadri()
{
    return servizi();
}

bool ArgomentiAperturaQuadro(const TPrgConfCurrDich &Dichiarazione, int Numero, bool Ricalcolo, TArgomentiMaschera &Argomenti)
{
    const TDescrittoreQuadro *d = DescrittoreQuadro(Numero);
    // Ricalcolabile counts only for a hidden run, so a section without it can still open on
    // screen. On false Argomenti keeps what it held.
    if (!d || !d->Modulo || (Ricalcolo && !d->Ricalcolabile))
        return false;
    return ArgomentiQuadroConModulo(Dichiarazione, Numero, Ricalcolo, d->Modulo(), Argomenti);
}

bool ArgomentiQuadroConModulo(const TPrgConfCurrDich &Dichiarazione, int Numero, bool Ricalcolo, std::unique_ptr<TModuloQuadro> Modulo,
                              TArgomentiMaschera &Argomenti)
{
    const TDescrittoreQuadro *d = DescrittoreQuadro(Numero);
    // Ricalcolabile is not looked at here: a caller bringing its own module may ask for a hidden
    // run of any section in the table.
    if (!d || !Modulo)
        return false;
    // Clears a reused Argomenti, since Elementi, ValoreSelezione, SolaConsultazione and
    // IndiceFileModello are not assigned below and would keep old values.
    Argomenti = {};
    Argomenti.Dichiarazione = Dichiarazione;
    Argomenti.IdRes = d->Numero;
    Argomenti.VersioneQuadro = Ricalcolo ? QString() : d->Versione;
    Argomenti.HandleEvent = callbackModulo(std::move(Modulo));
    Argomenti.RelazioniDipendenze = d->RelazioniDipendenze;
    Argomenti.IndiceFileIstruzioni = Ricalcolo ? d->IndiceIstruzioniRicalcolo : d->IndiceIstruzioni;
    Argomenti.CompattaElementi = !Ricalcolo;
    Argomenti.Ricalcolo = Ricalcolo;
    // Both must hold: a visible opening never asks for the row, and neither does the hidden run of
    // a section that is not Calcolato.
    Argomenti.CreaRiga = Ricalcolo && d->Calcolato;
    return true;
}

bool ApriQuadroDescritto(const TPrgConfCurrDich &Dichiarazione, int Numero)
{
    const TDescrittoreQuadro *d = DescrittoreQuadro(Numero);
    if (!d) {
        MostraServizioNonDisponibile(QStringLiteral("Quadro n. ") + QString::number(Numero));
        return false;
    }
    // Runs before the arguments are built, so a refusal creates no module. The hidden opener does
    // not consult it.
    if (d->Precondizione && !d->Precondizione(Dichiarazione))
        return false;
    TArgomentiMaschera argomenti;
    if (!ArgomentiAperturaQuadro(Dichiarazione, Numero, false, argomenti)) {
        MostraServizioNonDisponibile(nomeQuadro(*d));
        return false;
    }
    return ChiamaServizio(servizi().CreateMaskForm, nomeQuadro(*d), false, argomenti);
}

TEsitoRicalcolo RicalcolaQuadroDescritto(const TPrgConfCurrDich &Dichiarazione, int Numero)
{
    // Starts from the table's checks directly; a refusal returns a default TEsitoRicalcolo and
    // shows no message.
    TArgomentiMaschera argomenti;
    if (!ArgomentiAperturaQuadro(Dichiarazione, Numero, true, argomenti))
        return {};
    return ChiamaSeInstallato(servizi().Ricalcola, TEsitoRicalcolo{}, argomenti);
}

namespace {

// Where a missing datum goes: the declarant's registry card or its "Altri dati", the cover page or
// a section on its field.
void ApriDatoMancante(const TPrgConfCurrDich &Dichiarazione, const TDatoMancante &Dato)
{
    switch (Dato.Finestra) {
    case TFinestraDato::SchedaAnagrafica: ApriMaskAnagraficaDichiarante(Dichiarazione); return;
    case TFinestraDato::AltriDati: ApriMaskAnagraficaAltriDati(Dichiarazione); return;
    case TFinestraDato::Nessuna: return;
    case TFinestraDato::Frontespizio:
    case TFinestraDato::Quadro: break;
    }
    // Only the cover page and the sections get past the switch. Dato.Quadro is read just for
    // TFinestraDato::Quadro, so a cover page datum need not fill it in.
    const int quadro = Dato.Finestra == TFinestraDato::Quadro ? Dato.Quadro : QuadroFrontespizio;
    // The request has to be made before the opening that is to use it.
    FuocoAllaProssimaApertura(quadro, Dato.IdMask);
    // land and buildings are the property-tax edition's tables, with masks of their own
    if (quadro == IdResQuadroTerreni)
        ChiamaServizio(ServiziImmobili().ApriQuadroTerreni, QStringLiteral("ApriQuadroTerreni"), false, Dichiarazione);
    else if (quadro == IdResQuadroFabbricati)
        ChiamaServizio(ServiziImmobili().ApriQuadroFabbricati, QStringLiteral("ApriQuadroFabbricati"), false, Dichiarazione);
    else
        ApriQuadroDescritto(Dichiarazione, quadro);
    // Withdraws the request once the opener returns; if nothing opened, for example on a refused
    // precondition, it would otherwise wait for a later, unrelated opening.
    FuocoAllaProssimaApertura(0, 0);
}

} // namespace

void InstallaQuadri()
{
    // One adapter serves both entries, with Esito null for the plain opening. The two file indices
    // are narrowed to quint8, so they must stay within 0 to 255: 256 would arrive as 0.
    const auto apri = [](const TArgomentiMaschera &a, TEsitoRicalcolo *Esito) {
        return CreateMaskForm(a.Dichiarazione, a.IdRes, a.Elementi, a.VersioneQuadro, a.HandleEvent, a.RelazioniDipendenze,
                              quint8(a.IndiceFileIstruzioni), a.CompattaElementi, a.Ricalcolo, a.ValoreSelezione, a.SolaConsultazione,
                              quint8(a.IndiceFileModello), {a.CreaRiga, Esito});
    };
    // Filled by position, so the three values must follow the member order of
    // TServiziMascheraQuadri.
    ImpostaServiziMascheraQuadri({[apri](const TArgomentiMaschera &a) { return apri(a, nullptr); },
                                  [apri](const TArgomentiMaschera &a) {
                                      TEsitoRicalcolo esito;
                                      // a refusal before the run (no definition) leaves Eseguito false
                                      apri(a, &esito);
                                      return esito;
                                  },
                                  CampiMaskFormCorrente});
    // A reference to the shared structure: entries not assigned here keep their value.
    TServiziQuadri &s = ServiziQuadri();
    s.ApriQuadro = ApriQuadroDescritto;
    s.RicalcolaQuadro = RicalcolaQuadroDescritto;
    s.RiepilogoRicalcolo = RiepilogoRicalcolo;
    s.VerificaFlagFrontespizio = VerificaFlagFrontespizio;
    s.MostraRiepilogoQuadro = MostraRiepilogoQuadro;
    s.VisualizzaTabellaStudi = VisualizzaTabellaStudi;
    s.PassaQuoteSociRH = [](const TPrgConfCurrDich &Dichiarazione) { PassaQuoteSociRH(Dichiarazione); };
    s.ApriDatoMancante = ApriDatoMancante;
}

QStringList VociVuote(const TServiziMascheraQuadri &Servizi)
{
    // A fourth entry stops the build until both this count and the list below include it.
    static_assert(ContaVoci<TServiziMascheraQuadri>(3), "a new entry of TServiziMascheraQuadri is listed here");
    return TVociServizio(QStringLiteral("ServiziMascheraQuadri"))
        .VOCE_SERVIZIO(Servizi, CreateMaskForm)
        .VOCE_SERVIZIO(Servizi, Ricalcola)
        .VOCE_SERVIZIO(Servizi, CampiMascheraCorrente)
        .Vuote();
}
