/*
 * Runs the edition's commands and opens sections from the tree by looking up an id in a constant
 * table and calling the function beside it. Work on sections, prints, F24 and the telematic file
 * goes through entries that other subsystems install, so an entry may be absent at the time of a
 * call. Recalculation walks an ordered list of steps on the current declaration and reports once
 * at the end; the F24 passing puts that chain between clearing and restoring the verified flag.
 * The summary grids read their rows by SQL or from a temporary work table.
 */
#include "app/core/edizione/comandiedizione.h"

#include <algorithm>

#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/servizif24.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/core/servizi/servizistampe.h"
#include "app/core/servizi/servizitelematico.h"
#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/configurazione/applicazioni.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/finestre/barrastato.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/core/servizi/servizinondisponibili.h"

#include <iterator>
#include <memory>

namespace {

// The three work tables of the summaries: table name and columns after key2 with captions.
struct TRiepilogoImmobili {
    const char *Tabella;
    // Field name first, caption second. The order here is the order of the columns in the summary,
    // and key2 is not listed because the functions that build the column lists put it in front
    // themselves.
    QList<std::pair<const char *, const char *>> Colonne;
};

// The summary definition for a kind. The position in the array is the kind: 0 is land, 1 and 2 are
// both read from #fabbricatiirpef but with different columns, so a new entry in the middle would
// shift the kinds after it.
const TRiepilogoImmobili &riepilogo(int tipo)
{
    static const TRiepilogoImmobili riepiloghi[] = {
        {"#terreniirpef",
         {{"valoredom", "Reddito dominicale"}, {"titolo", "Titolo"}, {"valoreagr", "Reddito agrario"},
          {"ggpossesso", "GG Possesso"}, {"possesso", "% Possesso"}, {"canonefitt", "Canone"}, {"condizione", "Casi"},
          {"continuaz", "Continuazione"}, {"esenteimu", "IMU non dovuta"}, {"coltivdir", "Coltiv. diretto"},
          {"quotadom", "Quota dominicale"}, {"quotacan", "Quota canone"}, {"quotadomiap", "Quota dominicale IAP"},
          {"quotaagr", "Quota agrario"}, {"quotaagriap", "Quota agrario IAP"}, {"domnonsogg", "Quota dominicale non soggetta"},
          {"agrnonsogg", "Quota agrario non soggetta"}}},
        {"#fabbricatiirpef",
         {{"renditair", "Rendita"}, {"utilizzo", "Utilizzo"}, {"giorniposs", "GG Possesso"}, {"possesso", "% Possesso"},
          {"percded", "Codice canone"}, {"redd_effet", "Canone"}, {"dest_uniti", "Casi"}, {"continuaz", "Continuazione"},
          {"codicecomu", "Cod. comune"}, {"cedsecca", "Cedolare secca"}, {"esenteimu", "Casi part. IMU"},
          {"impirpef", "Imponibile"}, {"cedsecca21", "Cedolare 21%"}, {"cedsecca19", "Cedolare 10%"},
          {"cedsecca26", "Cedolare 26%"}, {"impabprns", "Ab.Pr.Soggetta a IMU"}, {"impnonsogg", "Immobili non locati"},
          {"impabpr", "Ab.Pr.NON soggetta a IMU"}}},
        {"#fabbricatiirpef",
         {{"renditariv", "Rendita rival."}, {"utilizzo", "Utilizzo"}, {"giorniposs", "GG Possesso"},
          {"possesso", "% Possesso"}, {"percded", "Codice canone"}, {"redd_effet", "Canone"}, {"dest_uniti", "Casi"},
          {"continuaz", "Continuazione"}, {"codicecomu", "Cod. comune"}, {"esenteimu", "Esente IMU"},
          {"impirpef", "Imponibile"}, {"impnonsogg", "Imp.non sogg."}}},
    };
    // A kind out of range is clamped instead of reading past the array: -1 gives entry 0 and 7
    // gives entry 2. The upper bound must grow with the array.
    return riepiloghi[qBound(0, tipo, 2)];
}

// Asks the sections' entry whether the cover page of the current declaration allows a flag. The
// false passed here is the answer when the entry is not installed, so a section that depends on a
// flag stays closed in that case.
bool verificaFlag(int flag)
{
    return ChiamaServizio(ServiziQuadri().VerificaFlagFrontespizio, QStringLiteral("Tipo dichiarazione del frontespizio"),
                          false, DichiarazioneCorrente(), flag, true);
}

// An instructions or news PDF, which the office saves into the manuals' folder.
void apriDocumento(const QString &nomeFile, const QString &documento)
{
    // The tests run left to right: an empty name ends here without asking whether the document is
    // installed, and the document is opened only after that check has succeeded.
    if (!nomeFile.isEmpty() && DocumentoInstallato(nomeFile, documento))
        ApriDocumento(nomeFile);
}

// Menu ids of the tree that show something other than a section.
struct TVoceMenuSpeciale {
    // The function's result becomes the result of ApriQuadroDaMenu, so it must be true when
    // something was opened or shown. The functions take no arguments and find the declaration
    // themselves.
    int IdMenu;
    bool (*Esegui)();
};

// Looked up after the registered sections. The three summaries answer true even when their table
// could not be generated, because MostraRiepilogoImmobili returns nothing; the entries that open a
// section or the registry card pass on the real outcome.
const TVoceMenuSpeciale menuSpeciali[] = {
    {110, [] { MostraRiepilogoImmobili(ImmobiliTerreni); return true; }},
    {112, [] { MostraRiepilogoImmobili(ImmobiliFabbricati); return true; }},
    {118, [] { MostraRiepilogoImmobili(ImmobiliFabbricatiImpresa); return true; }},
    {315,
     [] {
         return ChiamaServizio(ServiziImmobili().ApriQuadroTerreni, QStringLiteral("Quadro terreni"), false,
                               DichiarazioneDaAprire());
     }},
    {316,
     [] {
         return ChiamaServizio(ServiziImmobili().ApriQuadroFabbricati, QStringLiteral("Quadro fabbricati"), false,
                               DichiarazioneDaAprire());
     }},
    {518,
     [] {
         ViewMessaggio({QStringLiteral("Quadro abilitato con il prossimo aggiornamento")}, QString(), tmInformazione);
         return true;
     }},
    {999, [] { return ApriMaskAnagraficaDichiarante(DichiarazioneDaAprire()); }},
};

// A grid of the rows read, with widths fitted to the content.
void mostraGriglia(TTabellaDati &dati, const QStringList &campi, const QStringList &titoli, const QString &titolo)
{
    ViewDBGridFormLarghezzeAuto(dati, campi, titoli, titolo, QString(), QString(), -1);
}

} // namespace

// Searches the registered sections first and the special entries second. The first registered
// section with the id decides the outcome: if its flag is refused or its opening fails, the
// special entries are not tried, so an id present in both tables would never reach its special
// entry.
bool ApriQuadroDaMenu(int IdMenu)
{
    for (const TMenuQuadro &v : MenuQuadriRegistrati) {
        if (v.IdMenu != IdMenu)
            continue;
        // The cover page is consulted only for sections that carry a flag; the others open without
        // the check.
        if (v.Flag != NessunFlag && !verificaFlag(v.Flag))
            return false;
        return ApriQuadroPerNumero(v.Quadro);
    }
    for (const TVoceMenuSpeciale &v : menuSpeciali)
        if (v.IdMenu == IdMenu)
            return v.Esegui();
    return false;
}

// Reads the same two tables as ApriQuadroDaMenu, in the same order, so an entry added to either is
// listed without further changes. Ids are not checked for duplicates.
QList<int> MenuQuadri()
{
    QList<int> id;
    for (const TMenuQuadro &v : MenuQuadriRegistrati)
        id << v.IdMenu;
    for (const TVoceMenuSpeciale &v : menuSpeciali)
        id << v.IdMenu;
    return id;
}

// Opening works on DichiarazioneDaAprire(), while the recalculation below works on
// DichiarazioneCorrente(); keep the two calls distinct when changing either.
bool ApriQuadroPerNumero(int NumeroQuadro)
{
    return ChiamaServizio(ServiziQuadri().ApriQuadro, QStringLiteral("Apertura del quadro n. ") + QString::number(NumeroQuadro),
                          false, DichiarazioneDaAprire(), NumeroQuadro);
}

namespace {

// The steps of "Ricalcolo", in the order of their dependencies: each reads what the steps before
// it saved.
struct TPassoRicalcolo {
    int Quadro;
    const char *Nome;
    bool Soci;  // an element per partner
};

// The order is part of the calculation and must follow the dependencies. EseguiRicalcoloRO2Soci
// also takes the partners' step by its position, index 1, so a step inserted before it or a
// reordering requires that index to change too.
const TPassoRicalcolo passiRicalcolo[] = {{QuadroRN, "RN", false},
                                          {QuadroRO2Soci, "RO parte 2 (soci)", true},
                                          {QuadroRX, "RX", false},
                                          {QuadroRateizzazione, "opzioni di rateizzazione", false},
                                          {QuadroFrontespizio, "frontespizio", false}};

// Recomputes one section of the current declaration. When the entry is not installed the caller
// receives a default-built outcome. The verified flag is not looked at here: eseguiPassi does that
// before its first step.
TEsitoRicalcolo ricalcolaPasso(int NumeroQuadro)
{
    return ChiamaServizio(ServiziQuadri().RicalcolaQuadro, QStringLiteral("Ricalcolo del quadro n. ") + QString::number(NumeroQuadro),
                          TEsitoRicalcolo{}, DichiarazioneCorrente(), NumeroQuadro);
}

// What a step did, in the user's words.
QString rigaPasso(const TPassoRicalcolo &Passo, const TEsitoRicalcolo &Esito)
{
    const QString nome = QString::fromUtf8(Passo.Nome);
    // Tested first because a row count of 0 means "nothing to compute" only for a step that ran;
    // for one that did not, it says nothing.
    if (!Esito.Eseguito)
        return nome + QStringLiteral(": non ricalcolato");
    // For the partners' step the rows are partners: 0 gives "nessun socio inserito", 1 gives "1
    // socio" and 3 gives "3 soci". Whether rows were created is reported only for the other steps.
    if (Passo.Soci) {
        if (Esito.Righe == 0)
            return nome + QStringLiteral(": nessun socio inserito");
        return nome + QStringLiteral(": ricalcolate le quote di ") +
               (Esito.Righe == 1 ? QStringLiteral("1 socio") : QString::number(Esito.Righe) + QStringLiteral(" soci"));
    }
    if (Esito.Righe == 0)
        return nome + QStringLiteral(": nulla da calcolare");
    return nome + (Esito.Create ? QStringLiteral(": compilato dal ricalcolo") : QStringLiteral(": ricalcolato"));
}

// More than a test: when the declaration is verified it also tells the user and writes to the
// status bar, so a caller that gets true has only to stop.
bool dichiarazioneVerificata(const TPrgConfCurrDich &Dichiarazione)
{
    if (!IsDichiarazioneVerificata(Dichiarazione.CodFiscEsteso))
        return false;
    ViewMessaggio({QStringLiteral("La dichiarazione è verificata: i quadri non sono stati ricalcolati."),
                   QStringLiteral("Per ricalcolarla togliere il flag di Verificata.")},
                  QStringLiteral("Ricalcolo"), tmAttenzione);
    TestoStatusBar(2, QStringLiteral("Ricalcolo non eseguito: la dichiarazione è verificata"));
    return true;
}

// The steps given, one after the other: a failed step does not stop the others. The outcome stays
// on the status bar; a failure is always shown, a success when asked, with what was computed.
bool eseguiPassi(const QList<TPassoRicalcolo> &Passi, bool MostraEsito)
{
    const TPrgConfCurrDich &dichiarazione = DichiarazioneCorrente();
    if (dichiarazioneVerificata(dichiarazione))
        return false;
    const int n = int(Passi.size());
    // A single step gets no progress window, so the pointer is null for the partners'
    // recalculation and each use in the loop is guarded.
    std::unique_ptr<TProgressForm> progresso = n > 1 ? CreateProgressForm(QStringLiteral("Ricalcolo della dichiarazione")) : nullptr;
    if (progresso)
        progresso->ImpostaTitolo(QStringLiteral("Ricalcolo in corso..."));
    QStringList fatti, falliti, righe;
    for (int i = 0; i < n; ++i) {
        const QString nome = QString::fromUtf8(Passi[i].Nome);
        if (progresso) {
            progresso->ImpostaDescrizione(QStringLiteral("Quadro ") + nome, -1);
            // The percentage counts the steps already finished, not the one starting: with five
            // steps it reads 0, 20, 40, 60 and 80 while the footer goes from "1 di 5" to "5 di 5".
            progresso->ImpostaFooter(QString::number(i + 1) + QStringLiteral(" di ") + QString::number(n), 100 * i / n);
        }
        // There is no exit from the loop on failure. The name goes to one of two lists, which
        // decide the final outcome, while the result line is kept in either case so that the
        // message can describe every step.
        const TEsitoRicalcolo esito = ricalcolaPasso(Passi[i].Quadro);
        (esito.Eseguito ? fatti : falliti) << nome;
        righe << rigaPasso(Passi[i], esito);
    }
    // The progress window is released before any message is shown, so the outcome does not appear
    // together with a window still saying that work is in progress.
    FreeProgressForm(progresso);
    TestoStatusBar(2, falliti.isEmpty()
                          ? QStringLiteral("Ricalcolo: operazione completata (") + fatti.join(QStringLiteral(", ")) + u')'
                          : QStringLiteral("Ricalcolo: operazione non completata, non ricalcolati: ") +
                                falliti.join(QStringLiteral(", ")));
    // Does not depend on MostraEsito: a caller that asked for silence, such as the F24 passing,
    // still has a failure shown. The lines of the successful steps are included as well.
    if (!falliti.isEmpty()) {
        ViewMessaggio(QStringList{QStringLiteral("Ricalcolo non completato: non ricalcolati ") + falliti.join(QStringLiteral(", ")) +
                                      QStringLiteral("."),
                                  QString()} +
                          righe,
                      QStringLiteral("Ricalcolo"), tmAttenzione);
        return false;
    }
    if (MostraEsito) {
        QStringList testo = QStringList{QStringLiteral("Ricalcolo completato."), QString()} + righe;
        // The summary of figures is optional: without its entry the list is empty, and the message
        // holds just the step lines. Lines starting with "Attenzione" stay in the text but turn
        // the whole message into a warning.
        const QStringList calcolato = ChiamaSeInstallato(ServiziQuadri().RiepilogoRicalcolo, QStringList(), dichiarazione);
        if (!calcolato.isEmpty())
            testo << QString() << calcolato;
        // what the summary warns of is shown as a warning, not among the figures
        const bool avviso = std::any_of(calcolato.cbegin(), calcolato.cend(),
                                        [](const QString &r) { return r.startsWith(QLatin1String("Attenzione")); });
        ViewMessaggio(testo, QStringLiteral("Ricalcolo"), avviso ? tmAttenzione : tmInformazione);
    }
    return true;
}

} // namespace

// One section recomputed directly, without the verified check, the progress window or the outcome
// message of the chain. A caller that must respect the verified flag has to test it first.
bool RicalcolaQuadroPerNumero(int NumeroQuadro)
{
    return ricalcolaPasso(NumeroQuadro).Eseguito;
}

bool EseguiRicalcolo(bool MostraEsito)
{
    // Tested once before the chain starts, so a missing entry gives one message for the whole
    // command instead of a failure for each of the five steps.
    if (!ServiziQuadri().RicalcolaQuadro) {
        MostraServizioNonDisponibile(QStringLiteral("Ricalcolo"));
        return false;
    }
    return eseguiPassi(QList<TPassoRicalcolo>(std::begin(passiRicalcolo), std::end(passiRicalcolo)), MostraEsito);
}

bool EseguiRicalcoloRO2Soci()
{
    if (!ServiziQuadri().RicalcolaQuadro) {
        MostraServizioNonDisponibile(QStringLiteral("Ricalcolo Quadro RO/2 (soci)"));
        return false;
    }
    // Runs the partners' step alone: the sections that come after it in the chain are not
    // recomputed and keep their saved values until a full recalculation.
    return eseguiPassi({passiRicalcolo[1]}, true);
}

bool EseguiPassaggioF24()
{
    const TPrgConfCurrDich &dichiarazione = DichiarazioneCorrente();
    // The key is copied at the start, so the flag is restored on the same declaration it was
    // cleared on, whatever happens to the current declaration in between.
    const QString chiave = dichiarazione.CodFiscEsteso;
    const bool verificata = IsDichiarazioneVerificata(chiave);
    // The chain refuses a verified declaration, so the flag has to be cleared first. If it cannot
    // be cleared, nothing is recalculated and nothing is passed.
    if (verificata && !SetDichiarazioneVerificata(chiave, false, false))
        return false;
    // debts of a chain that did not complete would be stale: they are not passed
    const bool esito = EseguiRicalcolo(false) &&
                       ChiamaServizio(ServiziF24().EseguiPassaggioDatiF24, QStringLiteral("Passaggio F24"), false, dichiarazione);
    // Verification is the last step and counts in the result: with debts passed but the flag not
    // restored, the answer is false. After a failed chain or passing this is skipped and the
    // declaration stays unverified.
    if (esito && verificata)
        return SetDichiarazioneVerificata(chiave, true, false);
    return esito;
}

QStringList CampiRiepilogoImmobili(int Tipo)
{
    QStringList campi{QStringLiteral("key2")};
    for (const auto &[campo, titolo] : riepilogo(Tipo).Colonne)
        campi << QString::fromLatin1(campo);
    return campi;
}

// Built from the same list as CampiRiepilogoImmobili, with one leading entry for key2, so caption
// i belongs to field i. For kind 0 both lists have 18 entries: key2 and 17 columns.
QStringList TitoliRiepilogoImmobili(int Tipo)
{
    QStringList titoli{QStringLiteral("Elemento")};
    for (const auto &[campo, titolo] : riepilogo(Tipo).Colonne)
        titoli << QString::fromUtf8(titolo);
    return titoli;
}

// Fills a work table for the current declaration, shows it and drops it. Nothing is shown if the
// table could not be generated.
void MostraRiepilogoImmobili(int Tipo)
{
    const QString tabella = QString::fromLatin1(riepilogo(Tipo).Tabella);
    const TPrgConfCurrDich &dichiarazione = DichiarazioneCorrente();
    if (!ChiamaServizio(ServiziImmobili().GeneraTabellaImmobiliIrpef, QStringLiteral("Riepilogo terreni e fabbricati"),
                        false, Tipo, tabella, dichiarazione.CodFiscEsteso))
        return;
    EseguiServizio(ServiziQuadri().MostraRiepilogoQuadro, QStringLiteral("Riepilogo"), dichiarazione, tabella, CampiRiepilogoImmobili(Tipo),
                   TitoliRiepilogoImmobili(Tipo));
    // Kinds 1 and 2 use the same table name, so the table is not left behind for the next summary.
    // It is dropped as soon as the call above returns, which means that the viewer must have
    // finished with it by then.
    EliminaTabella(tabella);
}

void MostraRiepilogoSaldi(bool Acconti)
{
    const QString campo = Acconti ? QStringLiteral("vrt2accont") : QStringLiteral("x1_1");
    // The left join keeps every cover page: a declarant without a matching VAT row still appears,
    // with a null amount. The advances are therefore empty only when there is no cover page at
    // all.
    const QString sql = QStringLiteral("select A.denominazi, C.%1 from %2 A left join %3 C on A.key1 = C.key1 order by A.denominazi")
                            .arg(campo, GetNomeTabellaRes(QuadroFrontespizio), GetNomeTabellaRes(QuadroIVA));
    TTabellaDati dati;
    if (!LeggiTabellaDati(sql, dati))
        return;
    // the balances are shown also when empty; the advances only when there are rows
    if (Acconti && dati.NumeroRighe() == 0)
        return;
    mostraGriglia(dati, {QStringLiteral("denominazi"), campo}, {QStringLiteral("Denominazione"), QStringLiteral("I.v.a.")},
                  Acconti ? QStringLiteral("Riepilogo acconti") : QStringLiteral("Riepilogo saldi principali"));
}

void MostraRiepilogoConservazione()
{
    // Declared outside the try block so that the handler can show the query. If the exception
    // comes while the table names are being resolved, the text is still empty.
    QString sql;
    try {
        // the cover page and RS of this year, whatever their table names
        sql = QStringLiteral("select A.denominazi as denominazione, B.rs040002 from %1 A, %2 B where A.key1 = B.key1 and "
                             "B.rs040002 <> \"\" order by A.denominazi")
                  .arg(GetNomeTabellaRes(QuadroFrontespizio), GetNomeTabellaRes(QuadroRS));
        TTabellaDati dati;
        if (!LeggiTabellaDati(sql, dati) || dati.NumeroRighe() == 0)
            return;
        const QString colonna = QStringLiteral("Flag RS40 - SP/2015 ");
        // The explanation goes into a column added in memory, and the grid shows that column in
        // place of the raw rs040002. The database is not changed.
        const int flag = dati.AggiungiCampo({QStringLiteral("flagrs40"), QMetaType::QString, 0, colonna});
        const int valore = dati.IndiceCampo(QStringLiteral("rs040002"));
        for (int r = 0; r < dati.NumeroRighe(); ++r) {
            const QString v = dati.Valore(r, valore).toString().trimmed();
            // Codes 1 and 2 become a sentence, compared after trimming, so " 1 " counts as "1".
            // Any other value is shown trimmed but otherwise as it was read.
            QString testo = v;
            if (v == QLatin1String("1"))
                testo = QStringLiteral("il contribuente nel periodo di riferimento, abbia conservato in modalità elettronica "
                                       "almeno un documento rilevante ai fini tributari");
            else if (v == QLatin1String("2"))
                testo = QStringLiteral("il contribuente nel periodo di riferimento, non abbia conservato in modalità "
                                       "elettronica alcun documento rilevante ai fini tributari (art 5, comma 1, DM 17 "
                                       "giugno 2014)");
            dati.ImpostaValore(r, flag, testo);
        }
        mostraGriglia(dati, {QStringLiteral("denominazione"), QStringLiteral("flagrs40")},
                      {QStringLiteral("denominazione"), colonna}, QStringLiteral("Riepilogo Flag - Conservazione dei documenti"));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SQLRS140"), QStringLiteral("SQL: ") + sql);
    }
}

namespace {

struct TComandoEdizione {
    int Id;
    void (*Esegui)();
};

// Plain function pointers, so the lambdas cannot capture: they fetch the current declaration when
// the command runs. CmdModelliFiscali and CmdStampaModelli open the same form and differ in its
// first argument. Results are discarded, since the functions have already informed the user where
// they do so.
const TComandoEdizione comandiEdizione[] = {
    {CmdIstruzioniRedditi, [] { apriDocumento(GetNomeFileIstruzioni(14), QStringLiteral("delle istruzioni")); }},
    {CmdRicalcolo, [] { EseguiRicalcolo(); }},
    {CmdPassaggioF24, [] { EseguiPassaggioF24(); }},
    {CmdDebitiF24, [] { EseguiServizio(ServiziF24().ApriQuadroDebiti, QStringLiteral("Debiti F24"), DichiarazioneCorrente()); }},
    {CmdNovita,
     [] { apriDocumento(PrgConf.Dirs.PdfManuali + QStringLiteral("NRV-KQW-" EDIZIONE_ANNO ".pdf"), QStringLiteral("delle novità")); }},
    {CmdModelliFiscali,
     [] { EseguiServizio(ServiziStampe().OpenFormSelezioneModelli, QStringLiteral("Modelli fiscali"), true, DichiarazioneCorrente()); }},
    {CmdRiepilogoConservazione, [] { MostraRiepilogoConservazione(); }},
    {CmdRiepilogoAcconti, [] { MostraRiepilogoSaldi(true); }},
    {CmdProspettoQuote, [] { EseguiServizio(ServiziStampe().StampaProspettoQuote, QStringLiteral("Prospetto quote")); }},
    {CmdTabellaStudi, [] { EseguiServizio(ServiziQuadri().VisualizzaTabellaStudi, QStringLiteral("Tabella studi")); }},
    {CmdStampaModelli,
     [] { EseguiServizio(ServiziStampe().OpenFormSelezioneModelli, QStringLiteral("Stampa modelli"), false, DichiarazioneCorrente()); }},
    {CmdRicalcoloRO2Soci, [] { EseguiRicalcoloRO2Soci(); }},
    {CmdIstruzioniProfessioni, [] { apriDocumento(GetNomeFileIstruzioni(21), QStringLiteral("delle istruzioni")); }},
    {CmdIstruzioniImpresa, [] { apriDocumento(GetNomeFileIstruzioni(20), QStringLiteral("delle istruzioni")); }},
    {CmdQuoteSociRH,
     [] { EseguiServizio(ServiziQuadri().PassaQuoteSociRH, QStringLiteral("RO/2 (soci)--> RH/KQV"), DichiarazioneCorrente()); }},
    {CmdGeneraTelematico, [] { EseguiServizio(ServiziTelematico().createlematicoKQW, QStringLiteral("Generazione telematico")); }},
    {CmdRiepilogoSaldi, [] { MostraRiepilogoSaldi(false); }},
    {CmdControlloEntratel,
     [] {
         EseguiServizio(ServiziTelematico().verificatramitetelematicokqv, QStringLiteral("Controllo Entratel"),
                        DichiarazioneCorrente());
     }},
};

} // namespace

// The result says that the id belongs to the edition, not that the command succeeded: a
// recalculation that fails still gives true.
bool EseguiComandoEdizione(int Id)
{
    for (const TComandoEdizione &c : comandiEdizione)
        if (c.Id == Id) {
            c.Esegui();
            return true;
        }
    return false;
}

// Taken from the table that EseguiComandoEdizione searches, so the list and the commands answered
// cannot diverge.
QList<int> ComandiEdizione()
{
    QList<int> id;
    for (const TComandoEdizione &c : comandiEdizione)
        id << c.Id;
    return id;
}
