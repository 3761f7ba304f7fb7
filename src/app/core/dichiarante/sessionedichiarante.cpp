/*
 * Holds the working session of one declarant: from the text in the boxes to a validated, locked
 * declaration in PrgConf.CurrDich, and back to none. Validation resolves the text to a code,
 * releases the previous declarant, makes sure that the registry card and the declaration exist,
 * takes the lock and only then loads notes and verified state. Release goes the other way, saving
 * the notes while the code and the lock are still there. The lookup table behind the box turns
 * names into codes and is updated row by row where possible. Locks, notes and registry cards go by
 * the real code, declarations by the extended one. Events and callbacks let the main window
 * follow, and some events can veto a step by answering -1.
 */
#include "app/core/dichiarante/sessionedichiarante.h"

#include "app/core/principale/eventiapp.h"
#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/dichiarante/statoquadri.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/core/servizi/servizitelematico.h"
#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"
#include "database/core/sql/campi.h"
#include "database/core/sistema/impostazioni.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/scorriquery.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/core/sistema/utilita.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

// Opened through the registry card, like IdResAnagraficaDichiarante, and not through the general
// mask message.
constexpr int IdResAltriDati = 98;
// The table that holds the notes of each taxpayer, in its field descriz.
constexpr int IdResAppunti = 498;

bool codicePassa(const QString &codice)
{
    // Checks the real part alone, so an extended code passes when the taxpayer's code does.
    return VerificaCodiceFiscale(GetCodFiscReale(codice), QString(), QString(), true);
}

// Expects a real code already: the registry has no rows for extended ones. False also when the
// registry table has no name.
bool esisteInRegistro(const QString &reale)
{
    const QString registro = GetNomeTabellaRes(IdResRegistro);
    return !registro.isEmpty() &&
           !SQLGetValoreCampo(registro, ColonnaKey1, reale, ColonnaKey1, QString(), false).toString().isEmpty();
}

// Looks for the whole code, extension included, since each extended code is a declaration of its
// own.
bool esisteDichiarazioneSelezionata(const QString &codice)
{
    const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
    return !tabella.isEmpty() && !SQLGetValoreCampo(tabella, ColonnaKey1, codice, ColonnaKey1, QString(), false).toString().isEmpty();
}

void informaSessione(const QString &testo, TTipoMessaggio tipo)
{
    ViewMessaggioTesto(testo, QString(), tipo);
}

// Any answer other than Yes counts as a refusal. Callers pass tbNo as the default button when
// going on is the riskier choice.
bool conferma(const QString &testo, TTipoBottone predefinito = tbSi)
{
    return ViewQueryMessaggioStd(testo, QString(), tmConferma, {tbSi, tbNo}, predefinito) == mrYes;
}

// Appends one "- reason" line per item, followed by an indented line in brackets naming the
// window, when there is one.
void righeDati(QStringList &Righe, const QList<TDatoMancante> &Dati)
{
    for (const TDatoMancante &d : Dati) {
        Righe << QStringLiteral("- ") + d.Motivo.join(u' ');
        if (d.Finestra != TFinestraDato::Nessuna)
            Righe << QStringLiteral("  (") + DoveDatoMancante(d) + u')';
    }
}

// The first of the reasons that a window mends, the one opened for the user.
const TDatoMancante *primoConFinestra(const QList<TDatoMancante> &Dati)
{
    // The pointer refers to an element of the list passed in, so it is good only while that list
    // lives unchanged.
    const auto primo = std::find_if(Dati.cbegin(), Dati.cend(), [](const TDatoMancante &d) { return d.Finestra != TFinestraDato::Nessuna; });
    return primo == Dati.cend() ? nullptr : &*primo;
}

void apri(const TPrgConfCurrDich &Dichiarazione, const TDatoMancante *Dato)
{
    // Does nothing without an item or when no service is registered, so callers pass the result of
    // primoConFinestra unchecked.
    if (Dato && ServiziQuadri().ApriDatoMancante)
        ServiziQuadri().ApriDatoMancante(Dichiarazione, *Dato);
}

// A declaration the supply file would leave out is not marked verified: the user is told every
// reason, each with the window where it is typed, and the first of them is opened. A consistency
// rule on typed data asks, as the generation does; one whose form is in doubt is only said.
bool datiDelFileCompleti(const TPrgConfCurrDich &Dichiarazione)
{
    const auto &controlla = ServiziTelematico().DifettiDichiarazione;
    // Without a registered check the list is empty and the declaration counts as complete.
    const QList<TDatoMancante> difetti = controlla ? controlla(Dichiarazione) : QList<TDatoMancante>();
    QList<TDatoMancante> esclusi, chiesti, avvisi;
    // Sorts by weight; whatever neither excludes nor asks ends among the notices.
    for (const TDatoMancante &d : difetti)
        (d.Peso == TPesoDato::Esclude ? esclusi : d.Peso == TPesoDato::Chiede ? chiesti : avvisi) << d;
    const auto righeAvvisi = [&avvisi](QStringList &Righe) {
        if (avvisi.isEmpty())
            return;
        Righe << QString() << QStringLiteral("Da verificare (regole di questo modello che possono differire da quelle delle "
                                             "specifiche tecniche disponibili):");
        righeDati(Righe, avvisi);
    };
    // Exclusions win over the rest: the function returns here, and the questions and notices wait
    // until no exclusion is left.
    if (!esclusi.isEmpty()) {
        QStringList righe{QStringLiteral("La dichiarazione non può essere segnata come verificata: non entrerebbe nel file telematico.")};
        righeDati(righe, esclusi);
        const TDatoMancante *primo = primoConFinestra(esclusi);
        if (primo)
            righe << QStringLiteral("Si apre ") + DoveDatoMancante(*primo) + u'.';
        ViewMessaggio(righe, QString(), tmAttenzione);
        apri(Dichiarazione, primo);
        return false;
    }
    if (!chiesti.isEmpty()) {
        QStringList righe{QStringLiteral("La dichiarazione contiene %1 incongruenze su dati digitati, che i controlli dell'Agenzia "
                                         "possono rifiutare:")
                              .arg(chiesti.size())};
        righeDati(righe, chiesti);
        righeAvvisi(righe);
        righe << QString() << QStringLiteral("Segnare comunque la dichiarazione come verificata?");
        // The notices are shown in the same question, so the user answers once. No is the default,
        // and it opens the first item that has a window.
        if (ViewQueryMessaggioRigheStd(righe, QStringLiteral("Regole di coerenza"), tmAttenzione, {tbSi, tbNo}, tbNo) == mrYes)
            return true;
        apri(Dichiarazione, primoConFinestra(chiesti));
        return false;
    }
    // Notices alone are shown and do not stop the marking.
    if (!avvisi.isEmpty()) {
        QStringList righe{QStringLiteral("Alcune regole di coerenza sono da verificare; non impediscono di segnare la dichiarazione come "
                                         "verificata.")};
        righeAvvisi(righe);
        ViewMessaggio(righe, QString(), tmAttenzione);
    }
    return true;
}

} // namespace

// Tells a person from a company by the length of the real code: 16 characters for a person, 11 for
// a company. With tlSocieta a code of 16 is refused. A code containing '#' is accepted under any
// filter, and the other filters accept any length.
bool VerificaTipoDichiarante(const QString &Codice, quint8 FiltroCF)
{
    if (Codice.contains(QLatin1Char('#')))
        return true;
    const int n = GetCodFiscReale(Codice).size();
    switch (FiltroCF) {
    case tlPersonaFisica: return n == 16;
    case tlSocieta: return n == 11;
    default: return true;
    }
}

void TSessioneDichiarante::notifica()
{
    if (Cambiato)
        Cambiato();
}

// A handler set on the session replaces the application's dispatcher. For the messages sent before
// and after a validation, callers read -1 as a veto.
int TSessioneDichiarante::evento(quint32 msg, int wParam, int lParam)
{
    return Evento ? Evento(msg, wParam, lParam) : InviaEventoApp(msg, wParam, lParam);
}

// Empties the identity of the declarant only. The chosen element, the current group and the lock
// are not touched, so the lock must be freed before this, while its code is still known.
void TSessioneDichiarante::svuotaCorrente()
{
    PrgConf.CurrDich.CodFiscReale.clear();
    PrgConf.CurrDich.CodFiscEsteso.clear();
    PrgConf.CurrDich.Cognome.clear();
    PrgConf.CurrDich.Nome.clear();
    PrgConf.CurrDich.CodFiscConiuge.clear();
}

bool TSessioneDichiarante::ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione)
{
    // Windows, events and callbacks run during a validation and may ask for another one. The
    // nested call gets false at once, which keeps the lock and CurrDich from being changed
    // halfway.
    if (m_inCorso)
        return false;
    m_inCorso = true;
    bool esito = false;
    try {
        esito = convalida(Silenzioso, ChiediCreazione);
    } catch (...) {
        ViewEccezione(QStringLiteral("ConvalidaDichiarante"), {QStringLiteral("Dichiarante: ") + TestoDichiarante});
        esito = false;
    }
    // Reached after an exception too, because the handler above lets nothing through; otherwise
    // one failure would block later validations.
    m_inCorso = false;
    return esito;
}

// The order matters. Checks that may refuse while keeping the open declaration come before the
// release; card and declaration are made sure of before the final lock; CurrDich is filled for
// good only once that lock is held. A refusal after the release leaves no declaration open.
bool TSessioneDichiarante::convalida(bool silenzioso, bool chiediCreazione)
{
    const auto &selGruppo = PrgConf.SelGruppo;
    // Where groups are in use, one is required first. The message is shown even for a silent call,
    // and the open declarant is released.
    if (selGruppo.Visibile && TestoGruppo.trimmed().isEmpty()) {
        informaSessione(QLatin1Char('"') + selGruppo.LabelCaption + QStringLiteral("\" non selezionato"), tmInformazione);
        RilasciaDichiarante();
        return false;
    }
    LabelDichiarante.clear();
    QString t = TestoDichiarante.trimmed();
    // A text that is not a valid code is taken as a name and looked up; it becomes empty when no
    // row has that name.
    if (!codicePassa(t))
        t = ConvDenomToCodFisc(t);
    if (t.isEmpty()) {
        if (!silenzioso)
            informaSessione(PrgConf.SelDich.LabelCaption + QStringLiteral(" non selezionato"), tmErrore);
        RilasciaDichiarante();
        return false;
    }
    // The box now shows the code even if a name was typed, and the label takes the name.
    TestoDichiarante = t;
    AggiornaLabelDichiarante();
    // Returns before the release, so the declaration already open keeps its lock.
    if (!verificaTipoDichiarante(t)) {
        if (!silenzioso)
            informaSessione(QStringLiteral("Tipo dichiarante incompatibile"), tmInformazione);
        return false;
    }
    // Already open: its lock, notes and state are kept, and commands can validate repeatedly at
    // little cost.
    if (t.compare(PrgConf.CurrDich.CodFiscEsteso, Qt::CaseInsensitive) == 0)
        return true;
    // If the old lock cannot be handed back, the old declarant stays current and the new one is
    // not opened.
    if (!RilasciaDichiarante())
        return false;
    // Notes that the release could not save are still in the memo. They are dropped now, or they
    // would be stored under the new declarant.
    PulisciAppunti();
    if (evento(MSG_BEFORE_CONVALIDA_DICHIARANTE) == -1)
        return false;
    const QString reale = GetCodFiscReale(t);
    if (PrgConf.CheckCFInStatoQuadri && !VerificaCodiceFiscale(reale, QString(), QString(), false))
        return false;

    if (!esisteInRegistro(reale)) {
        const QString testo = PrgConf.SelDich.LabelCaption + QStringLiteral("\r\n\r\n") + t +
                              QStringLiteral(" non trovato in \"Anagrafica Unica\"\r\n\r\n"
                                             "Per procedere è necessario compilare i dati della scheda \"Anagrafica unica\".\r\n\r\n"
                                             "Continuare con la compilazione?");
        if (!conferma(testo))
            return false;
        // Convalida is false because a validation is already running and a nested one would be
        // refused. The card is looked up again afterwards, since the form can be closed without
        // saving.
        ApriMaskForm(0, IdResAnagraficaDichiarante, false, false, reale);
        if (!esisteInRegistro(reale))
            return false;
    }

    const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
    // Starts from the typed group, so a declaration about to be created passes the group check
    // below; an existing one replaces it with its own link.
    QString gruppo = selGruppo.Visibile ? TestoGruppo.trimmed() : QString();
    QString cognome, nome;
    if (esisteDichiarazioneSelezionata(t)) {
        QStringList campi{PrgConf.SelDich.NomeCampoCognome};
        if (!PrgConf.SelDich.NomeCampoNome.isEmpty())
            campi << PrgConf.SelDich.NomeCampoNome;
        if (selGruppo.Visibile && !selGruppo.NomeCampoLinkFRD.isEmpty())
            campi << selGruppo.NomeCampoLinkFRD;
        QVariantList v;
        // One empty value per requested field, for GetValoreCampi to fill.
        for (int i = 0; i < campi.size(); ++i)
            v << QVariant();
        GetValoreCampi(tabella, ColonnaKey1, t, campi, v, false);
        cognome = v.value(0).toString().trimmed();
        // The link is read last and the name is optional. With surname and link alone, v holds two
        // values and v.value(1) is the link, so the name is taken only when its field is
        // configured.
        if (!PrgConf.SelDich.NomeCampoNome.isEmpty())
            nome = v.value(1).toString().trimmed();
        if (selGruppo.Visibile && !selGruppo.NomeCampoLinkFRD.isEmpty())
            gruppo = v.last().toString().trimmed();
    } else {
        if (chiediCreazione && !conferma(QStringLiteral("Dichiarante non trovato, lo vuoi creare?")))
            return false;
        // The lock is held while the new declaration is being filled in, so that no other
        // workstation works on the same taxpayer meanwhile.
        if (!StartLock(reale, ltShareKey, InfoLockStatoQuadri, true))
            return false;
        // Set before the mask opens because the message for a new declaration carries no code: its
        // handler can find it only in the current record.
        PrgConf.CurrDich.CodFiscReale = reale;
        PrgConf.CurrDich.CodFiscEsteso = t;
        PrgConf.CurrDich.Cognome.clear();
        PrgConf.CurrDich.Nome.clear();
        PrgConf.CurrGruppo.Gruppo = TestoGruppo;
        PrgConf.CurrGruppo.Cognome = HintGruppo;
        AggiornaIntestazione();
        ApriMaskForm(0, PrgConf.SelDich.IdRes, true, false, QString());
        // This lock covers the mask alone; a created declaration is locked again further down, on
        // the path shared with existing ones.
        EndLock(reale, ltShareKey);
        AggiornaLookupDichiarazione(t);
        AggiornaLabelDichiarante();
        // The mask may have been closed without saving. The current record and group set for it
        // are then emptied again and listeners are told.
        if (!esisteDichiarazioneSelezionata(t)) {
            svuotaCorrente();
            PrgConf.CurrGruppo = {};
            AggiornaIntestazione();
            notifica();
            return false;
        }
    }
    // A declaration with a blank link fits any group. If the box says "A" and the link says "B",
    // the code is refused and the box emptied.
    if (selGruppo.Visibile && !gruppo.isEmpty() && gruppo != TestoGruppo.trimmed()) {
        informaSessione(QStringLiteral("Anagrafica non appartente a: ") + selGruppo.LabelCaption + QStringLiteral(" selezionato"), tmErrore);
        TestoDichiarante.clear();
        return false;
    }
    if (PrimaDelBlocco)
        PrimaDelBlocco();
    // A refused lock leaves no current declarant, and listeners are notified so that the window
    // does not show one.
    if (!StartLock(reale, ltShareKey, InfoLockStatoQuadri, true)) {
        svuotaCorrente();
        AggiornaIntestazione();
        notifica();
        return false;
    }
    // From here on the record names a locked declaration. The release uses this real code to save
    // the notes and free the lock.
    PrgConf.CurrDich.CodFiscReale = reale;
    PrgConf.CurrDich.CodFiscEsteso = t;
    PrgConf.CurrDich.Cognome = cognome;
    PrgConf.CurrDich.Nome = nome;
    PrgConf.CurrGruppo.Gruppo = TestoGruppo;
    PrgConf.CurrGruppo.Cognome = HintGruppo;
    AggiornaIntestazione();
    Recenti.AddDichiarantiRecenti(t, cognome, nome);
    if (evento(MSG_AFTER_CONVALIDA_DICHIARANTE) == -1) {
        notifica();
        return false;
    }
    evento(MSG_REFRESH_SQ);
    LeggiDichiarazioneVerificata();
    // Emptied before reading, because LeggiAppunti leaves the memo as it is when the notes table
    // has no name.
    PulisciAppunti();
    LeggiAppunti();
    AggiornaRelazioniQuadri(PrgConf.CurrDich.CodFiscEsteso, {});
    // Last, so that listeners find verified state and notes already loaded.
    notifica();
    return true;
}

bool TSessioneDichiarante::verificaTipoDichiarante(const QString &codice) const
{
    return VerificaTipoDichiarante(codice, PrgConf.SelDich.FiltroCF);
}

// Finds which recent codes still have a declaration and hands both lists to the recent declarants.
// If the table has no name or the query fails, the list in memory is left as it is.
void TSessioneDichiarante::InitDichiarantiRecenti()
{
    try {
        const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
        if (tabella.isEmpty())
            return;
        // Only the listed codes are looked for (key1 compares ignoring case, as the list does): a
        // start does not read the keys of every declaration for the few the list holds.
        const QStringList &voci = PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti;
        QVariantList cercati;
        QStringList segnaposti;
        // Codes and placeholders grow together: three codes give "?,?,?" and three bound values.
        // The code is the part before the first '*'.
        for (const QString &voce : voci)
            if (const QString codice = voce.section(QLatin1Char('*'), 0, 0).trimmed(); !codice.isEmpty()) {
                cercati << codice;
                segnaposti << QStringLiteral("?");
            }
        QStringList codici;
        // With no codes the query is skipped, since an empty "in ()" is not valid SQL in general;
        // the recent list is then simply emptied.
        if (!cercati.isEmpty() &&
            !ScorriQueryValori(QStringLiteral("select key1 from ") + tabella + QStringLiteral(" where key1 in (") +
                                   segnaposti.join(QLatin1Char(',')) + QLatin1Char(')'),
                               cercati, [&](const TRigaQuery &r) {
                                   codici << r.Valore(0).toString().trimmed();
                                   // True keeps the scan going to the next row.
                                   return true;
                               }))
            return;
        Recenti.InitDichiarantiRecenti(voci, codici);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("InitDichiarantiRecenti"), QString());
    }
}

void TSessioneDichiarante::DoneDichiarantiRecenti()
{
    try {
        // Without this year's settings table there is nowhere to save, so the call ends quietly.
        if (!EsisteTabella(QStringLiteral("tbl_impostazioni_" EDIZIONE_ANNO), false))
            return;
        PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = Recenti.DoneDichiarantiRecenti();
        SalvaImpostazioni();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("DoneDichiarantiRecenti"), QString());
    }
}

bool TSessioneDichiarante::RilasciaDichiarante()
{
    // The notes are written first; the memo is emptied only once the declarant is really left,
    // so that a failed release never shows (and later saves) empty notes over the stored ones.
    // Notes that could not be written stay shown, to be copied, until another declarant is opened.
    const bool salvati = SalvaAppunti();
    // Closing without the server (its lost connection given up): nothing can be handed back, and
    // the server frees the locks of a session that is gone.
    const bool senzaServer = UniDB && UniDB->ConnessioneAbbandonata();
    // A failed unlock stops here with the current record intact, and callers that want another
    // declarant must not go on.
    if (!senzaServer && !EndLock(PrgConf.CurrDich.CodFiscReale, ltShareKey))
        return false;
    // Noted before the record is emptied, so that listeners are called only when a declarant was
    // really open.
    const bool cera = !PrgConf.CurrDich.CodFiscReale.isEmpty();
    if (salvati)
        PulisciAppunti();
    svuotaCorrente();
    Verificata = false;
    DataVerifica.clear();
    UtenteVerifica.clear();
    AggiornaIntestazione();
    if (cera)
        notifica();
    return true;
}

// Empties the current declarant whatever its state, without saving notes or freeing the lock; it
// is meant to follow RilasciaDichiarante.
void TSessioneDichiarante::AzzeraDichiarante()
{
    svuotaCorrente();
    AggiornaIntestazione();
    notifica();
}

void TSessioneDichiarante::ChiudiDichiarante()
{
    // Taken before the release, to propose the same declarant and group next time. Blank boxes
    // leave the remembered values as they were. The values are set in PrgConf here, and this
    // method does not save them.
    const QString codice = ConvDenomToCodFisc(TestoDichiarante.trimmed());
    if (!codice.isEmpty())
        PrgConf.Impostazioni.ApplicazioneUtente.UltimoCF = codice;
    if (!TestoGruppo.trimmed().isEmpty())
        PrgConf.Impostazioni.ApplicazioneUtente.UltimoGruppo = TestoGruppo.trimmed();
    RilasciaDichiarante();
    // Needed in case the release was refused, which leaves the record filled.
    AzzeraDichiarante();
}

// Accepts a typed group by validating the declarant in the box under it. The current group in
// PrgConf changes inside that validation, not here.
bool TSessioneDichiarante::ConvalidaGruppo(bool Silenzioso)
{
    if (TestoGruppo.trimmed().isEmpty()) {
        if (Silenzioso)
            return false;
        informaSessione(QLatin1Char('"') + PrgConf.SelGruppo.LabelCaption + QStringLiteral("\" non selezionato"), tmInformazione);
        RilasciaDichiarante();
        return false;
    }
    if (TestoGruppo.trimmed().compare(PrgConf.CurrGruppo.Gruppo, Qt::CaseInsensitive) == 0)
        return true;
    // The second message is sent only if the first was not vetoed.
    if (evento(MSG_BEFORE_CONVALIDA_GRUPPO) == -1 || evento(MSG_AFTER_CONVALIDA_GRUPPO) == -1)
        return false;
    // Without a declarant there is nothing to validate, so the new group does not become current
    // yet.
    if (TestoDichiarante.trimmed().isEmpty())
        return false;
    return ConvalidaDichiarante(false, true);
}

// Sends each request to the window that handles it: an empty registry card, a new declaration, a
// taxpayer's registry data, or any other mask through a message. The two callbacks run around the
// opening, and neither runs when the validation refuses.
bool TSessioneDichiarante::ApriMaskForm(int IdMenu, int IdRes, bool Nuovo, bool Convalida, const QString &CodFisc)
{
    if (Convalida && !ConvalidaDichiarante(true, true))
        return false;
    if (PrimaDellaMaschera)
        PrimaDellaMaschera();
    if (IdMenu == 0 && IdRes == 0) {
        // a new registry card belongs to no declarant
        ::ApriMaskAnagrafica(TPrgConfCurrDich());
    } else if (Nuovo) {
        evento(MSG_ON_NEW_DICH);
    } else if (IdRes == IdResAltriDati || IdRes == IdResAnagraficaDichiarante) {
        // the registry belongs to the taxpayer, not to one declaration
        TPrgConfCurrDich registro = DichiarazioneCorrente();
        if (!CodFisc.isEmpty()) {
            registro.CodFiscReale = GetCodFiscReale(CodFisc);
            registro.CodFiscEsteso = CodFisc;
        } else {
            // Both codes become the real one, so an extended declaration opens its taxpayer's
            // card.
            registro.CodFiscReale = GetCodFiscReale(registro.CodFiscEsteso);
            registro.CodFiscEsteso = registro.CodFiscReale;
        }
        if (IdRes == IdResAnagraficaDichiarante)
            ::ApriMaskAnagraficaDichiarante(registro);
        else
            ::ApriMaskAnagraficaAltriDati(registro);
    } else {
        evento(MSG_OPEN_MASKFORM, IdMenu, IdRes);
    }
    if (DopoLaMaschera)
        DopoLaMaschera();
    // Says that the opening was requested, not that something was saved; callers that depend on
    // the data look it up again.
    return true;
}

// Tells the main window what to refresh after a mask closes: the section information, the panel,
// or neither.
TSessioneDichiarante::TDopoMaschera TSessioneDichiarante::AfterFreeMaskForm(int IdRes, bool Ricalcolo)
{
    TDopoMaschera dopo;
    {
        // Still leaving the mask: a server given up while closing it is not asked about again,
        // and the main window keeps what it shows (the close wrote nothing).
        const TUscitaFinestra uscita;
        if (UniDB && UniDB->ConnessioneAbbandonata()) {
            // The panel comes back after a section's mask, but not after a recalculation or a mask
            // outside the sections.
            dopo.MostraPannello = !Ricalcolo && !IsQuadroFuoriSQ(IdRes);
            return dopo;
        }
    }
    evento(MSG_AFTER_FREE_MASKFORM, IdRes, Ricalcolo ? 1 : 0);
    if (Ricalcolo) {
        // the tree shows the declaration by its extended code: compared by the real code, an
        // extended declaration would never be refreshed after a recalculation
        const QString codice = ConvDenomToCodFisc(TestoDichiarante.trimmed());
        // Refreshed only if the box still stands for the open declaration: after a recalculation
        // the user may already have typed another one.
        dopo.AggiornaInfoSQ = !codice.isEmpty() && PrgConf.CurrDich.CodFiscEsteso.compare(codice, Qt::CaseInsensitive) == 0;
    } else if (!IsQuadroFuoriSQ(IdRes)) {
        dopo.AggiornaInfoSQ = true;
        dopo.MostraPannello = true;
    }
    return dopo;
}

namespace {

// What the drop-down of declarants reads: the columns of the declarant list (key1 among them), the
// group's link column after them when the list is by group.
struct TLetturaLookup {
    QString Tabella, Registro;
    // Colonne are the columns shown; Lette are those read, which is the same list plus the link
    // when filtering by group.
    QStringList Colonne, Lette;
    bool PerGruppo = false;
    QString Gruppo;
};

// Shared by the full reading and the single-row update, so both use the same columns and the same
// group rule. False when lists are disabled or a table has no name.
bool letturaLookup(TLetturaLookup &l, const QString &testoGruppo)
{
    l.Tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
    l.Registro = GetNomeTabellaRes(IdResRegistro);
    if (PrgConf.SelDich.DisabilitaListaCampi || l.Tabella.isEmpty() || l.Registro.isEmpty())
        return false;
    l.Colonne = PrgConf.SelDich.View.ListaNomeCampi.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &c : l.Colonne)
        c = c.trimmed();
    // The code is always needed, because lookup rows are found by it.
    if (!l.Colonne.contains(ColonnaKey1, Qt::CaseInsensitive))
        l.Colonne << ColonnaKey1;
    l.Gruppo = testoGruppo.trimmed();
    l.PerGruppo = PrgConf.SelGruppo.Visibile && !l.Gruppo.isEmpty() && !PrgConf.SelGruppo.NomeCampoLinkFRD.isEmpty();
    l.Lette = l.Colonne;
    // Appended last, so the link sits at index Colonne.size() and the loops over Colonne leave it
    // out.
    if (l.PerGruppo)
        l.Lette << PrgConf.SelGruppo.NomeCampoLinkFRD;
    return true;
}

// The name the drop-down shows for a registry row (code, surname or company, name).
QString denominazione(const TTabellaDati &anagrafiche, int r)
{
    // Surname "A" and name "B" give "A B"; the outer trim removes the space left when either is
    // blank.
    return (anagrafiche.Testo(r, 1).trimmed() + QLatin1Char(' ') + anagrafiche.Testo(r, 2).trimmed()).trimmed();
}

// The lookup row of a declaration row, or none when it belongs to another group.
std::optional<QVariantList> rigaLookup(const TLetturaLookup &l, const TTabellaDati &dich, int r, const QString &nome)
{
    if (l.PerGruppo) {
        const QString link = dich.Testo(r, l.Colonne.size()).trimmed();
        if (!link.isEmpty() && link != l.Gruppo)
            return std::nullopt;
    }
    // The name takes position 0, so column c of the list is at c + 1 in the lookup.
    QVariantList riga{nome};
    for (int c = 0; c < l.Colonne.size(); ++c)
        riga << dich.Valore(r, c);
    return riga;
}

} // namespace

// Reads the whole lookup again. It is emptied first, so a failed reading leaves it without fields,
// which makes the next single-row update fall back to a full reading.
void TSessioneDichiarante::AggiornaLookupAnagraficaDichiarante()
{
    Lookup = TTabellaDati();
    // Recorded changes refer to positions in the old rows and mean nothing after a reload; the
    // flag tells the reader to take everything again.
    ModificheLookup.clear();
    LookupRicaricato = true;
    TLetturaLookup l;
    if (!letturaLookup(l, TestoGruppo))
        return;
    QString sql = QStringLiteral("select ") + l.Lette.join(QLatin1Char(',')) + QStringLiteral(" from ") + l.Tabella;
    if (l.Colonne.size() > 1)
        sql += QStringLiteral(" order by ") + l.Colonne.first() + QStringLiteral(" asc");
    TTabellaDati dich, anagrafiche;
    if (!LeggiTabellaDati(sql, dich) ||
        !LeggiTabellaDati(QStringLiteral("select key1,cogn_rag_s,nome from ") + l.Registro, anagrafiche))
        return;
    // the registry row of a declaration is the one of its real code
    QHash<QString, QString> nomi;
    // Names are joined in memory through uppercase real codes, so several extended declarations of
    // one taxpayer get the same name from one registry row.
    for (int r = 0; r < anagrafiche.NumeroRighe(); ++r)
        nomi.insert(anagrafiche.Testo(r, 0).trimmed().toUpper(), denominazione(anagrafiche, r));
    Lookup.Campi << TCampoDati{QStringLiteral("denominazione"), QMetaType::QString, 0, QStringLiteral("Cognome / Denominazione")};
    for (int c = 0; c < l.Colonne.size(); ++c) {
        TCampoDati campo = dich.Campi.value(c);
        // The code has a fixed label; other labels come from the definition, with the column name
        // as the last argument.
        campo.Etichetta = l.Colonne.at(c).compare(ColonnaKey1, Qt::CaseInsensitive) == 0
                              ? QStringLiteral("Codice")
                              : ReadStringRes(PrgConf.SelDich.IdRes, l.Colonne.at(c), QStringLiteral("Descrizione"), l.Colonne.at(c));
        Lookup.Campi << campo;
    }
    const int iKey = dich.IndiceCampo(ColonnaKey1);
    for (int r = 0; r < dich.NumeroRighe(); ++r)
        if (const auto riga = rigaLookup(l, dich, r, nomi.value(GetCodFiscReale(dich.Testo(r, iKey).trimmed()).toUpper())))
            Lookup.Righe << *riga;
}

// Brings one declaration up to date without reading the whole list. The row is replaced, inserted
// or left out, and each change is recorded with its position; cases that cannot be handled this
// way read everything again.
void TSessioneDichiarante::AggiornaLookupDichiarazione(const QString &CodiceEsteso)
{
    const QString codice = CodiceEsteso.trimmed();
    TLetturaLookup l;
    // A different field count means that the configured columns changed since the last reading;
    // the extra one is the name.
    if (Lookup.Campi.isEmpty() || codice.isEmpty() || !letturaLookup(l, TestoGruppo) || Lookup.Campi.size() != l.Colonne.size() + 1) {
        AggiornaLookupAnagraficaDichiarante();
        return;
    }
    TTabellaDati dich, anagrafica;
    if (!LeggiTabellaDati(QStringLiteral("select ") + l.Lette.join(QLatin1Char(',')) + QStringLiteral(" from ") + l.Tabella +
                              QStringLiteral(" where key1 = ") + LetteraleSQL(codice),
                          dich) ||
        !LeggiTabellaDati(QStringLiteral("select key1,cogn_rag_s,nome from ") + l.Registro + QStringLiteral(" where key1 = ") +
                              LetteraleSQL(GetCodFiscReale(codice)),
                          anagrafica))
        return;
    const int iKey = Lookup.IndiceCampo(ColonnaKey1);
    const auto presente = [&] {
        for (int r = 0; r < Lookup.NumeroRighe(); ++r)
            if (Lookup.Testo(r, iKey).trimmed().compare(codice, Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    };
    const int esistente = presente();
    std::optional<QVariantList> riga;
    // No row when the declaration does not exist or belongs to another group. A missing registry
    // card just gives an empty name.
    if (dich.NumeroRighe() > 0)
        riga = rigaLookup(l, dich, 0, anagrafica.NumeroRighe() > 0 ? denominazione(anagrafica, 0) : QString());
    if (esistente >= 0 && !riga) {
        // gone, or moved to another group: read again
        AggiornaLookupAnagraficaDichiarante();
        return;
    }
    // Neither in the list nor due to be there, so nothing changes.
    if (!riga)
        return;
    if (esistente >= 0) {
        // Replaced where it stands, without sorting again, so the recorded position stays correct.
        Lookup.Righe[esistente] = *riga;
        ModificheLookup << TModificaLookup{esistente, false};
        return;
    }
    // in the order of the list's first column, as the whole reading sorts it
    int posizione = Lookup.NumeroRighe();
    if (l.Colonne.size() > 1) {
        // Position 1 is the list's first column, after the name. The search expects rows sorted
        // ignoring case and lands after equal keys: among "A", "C", "C" a new "B" goes to 1 and a
        // new "C" to 3. With a single column the list is unsorted and the row goes at the end.
        const QString chiave = riga->value(1).toString();
        const auto dopo = std::upper_bound(Lookup.Righe.cbegin(), Lookup.Righe.cend(), chiave, [](const QString &k, const QVariantList &r) {
            return k.compare(r.value(1).toString(), Qt::CaseInsensitive) < 0;
        });
        posizione = static_cast<int>(dopo - Lookup.Righe.cbegin());
    }
    Lookup.Righe.insert(posizione, *riga);
    // Positions hold for the list as it is after the earlier changes, so the changes must be
    // applied in the order recorded.
    ModificheLookup << TModificaLookup{posizione, true};
}

// Updates the name on all the rows of one taxpayer, extended codes included, after a change to the
// registry card. If the card is gone, the name becomes empty.
void TSessioneDichiarante::AggiornaLookupNome(const QString &CodiceReale)
{
    const QString reale = GetCodFiscReale(CodiceReale.trimmed());
    const QString registro = GetNomeTabellaRes(IdResRegistro);
    const int iKey = Lookup.IndiceCampo(ColonnaKey1);
    if (reale.isEmpty() || registro.isEmpty() || iKey < 0)
        return;
    TTabellaDati anagrafica;
    if (!LeggiTabellaDati(QStringLiteral("select key1,cogn_rag_s,nome from ") + registro + QStringLiteral(" where key1 = ") +
                              LetteraleSQL(reale),
                          anagrafica))
        return;
    const QString nome = anagrafica.NumeroRighe() > 0 ? denominazione(anagrafica, 0) : QString();
    for (int r = 0; r < Lookup.NumeroRighe(); ++r) {
        // Rows that already show this name are skipped, so no needless change is recorded.
        if (GetCodFiscReale(Lookup.Testo(r, iKey).trimmed()).compare(reale, Qt::CaseInsensitive) != 0 ||
            Lookup.Righe[r].value(0).toString() == nome)
            continue;
        Lookup.Righe[r][0] = nome;
        ModificheLookup << TModificaLookup{r, false};
    }
}

QList<int> TSessioneDichiarante::RigheLookup(const QString &Filtro) const
{
    QList<int> righe;
    for (int r = 0; r < Lookup.NumeroRighe(); ++r)
        if (RigaNelLookup(r, Filtro))
            righe << r;
    return righe;
}

bool TSessioneDichiarante::RigaNelLookup(int Riga, const QString &Filtro) const
{
    // An empty filter matches every row, because any text contains the empty string. A position
    // outside the list is simply not in it.
    return Riga >= 0 && Riga < Lookup.NumeroRighe() && Lookup.Testo(Riga, 0).contains(Filtro.trimmed(), Qt::CaseInsensitive);
}

QString TSessioneDichiarante::ConvDenomToCodFisc(const QString &Denom) const
{
    if (Denom.isEmpty())
        return {};
    // A valid code is returned as typed, even if the lookup does not have it, so a new declarant
    // can be entered.
    if (codicePassa(Denom))
        return Denom;
    const int iKey = Lookup.IndiceCampo(ColonnaKey1);
    // The whole name must match, ignoring case. When several rows share a name, the first one
    // gives the code. Without a key column the loop does not run.
    for (int r = 0; r < Lookup.NumeroRighe() && iKey >= 0; ++r)
        if (Lookup.Testo(r, 0).compare(Denom.trimmed(), Qt::CaseInsensitive) == 0)
            return Lookup.Testo(r, iKey).trimmed();
    return {};
}

QString TSessioneDichiarante::ConvCodFiscToDenom(const QString &CodFisc) const
{
    if (CodFisc.isEmpty())
        return {};
    // Here the lookup is searched by whole code, and a valid code that is not in it gives an empty
    // name.
    if (codicePassa(CodFisc)) {
        const int iKey = Lookup.IndiceCampo(ColonnaKey1);
        for (int r = 0; r < Lookup.NumeroRighe() && iKey >= 0; ++r)
            if (Lookup.Testo(r, iKey).trimmed().compare(CodFisc, Qt::CaseInsensitive) == 0)
                return Lookup.Testo(r, 0);
        return {};
    }
    return ConvDenomToCodFisc(CodFisc).compare(CodFisc, Qt::CaseInsensitive) == 0 ? CodFisc : QString();
}

void TSessioneDichiarante::AggiornaLabelDichiarante()
{
    LabelDichiarante = ConvCodFiscToDenom(GetCodFiscReale(TestoDichiarante.trimmed()));
}

// Rebuilds the window's header texts from the current record and the registry. They are emptied
// first, so with no declarant the header is blank.
void TSessioneDichiarante::AggiornaIntestazione()
{
    Intestazione = {};
    const QString registro = GetNomeTabellaRes(IdResRegistro);
    const QString reale = PrgConf.CurrDich.CodFiscReale;
    if (registro.isEmpty() || reale.isEmpty())
        return;
    QVariantList v{QVariant(), QVariant()};
    GetValoreCampi(registro, ColonnaKey1, reale, {QStringLiteral("cogn_rag_s"), QStringLiteral("nome")}, v, false);
    const QString c = v.at(0).toString().trimmed(), n = v.at(1).toString().trimmed();
    QString prefisso;
    if (PrgConf.SelGruppo.Visibile) {
        const QString gn = SQLGetValoreCampo(registro, ColonnaKey1, PrgConf.CurrGruppo.Gruppo, QStringLiteral("cogn_rag_s"), QString(), false)
                               .toString()
                               .trimmed();
        // A group "G" puts "[G] name  *  " before the declarant in the header.
        prefisso = QLatin1Char('[') + PrgConf.CurrGruppo.Gruppo + QStringLiteral("] ") + gn + QStringLiteral("  *  ");
    }
    const QString esteso = PrgConf.CurrDich.CodFiscEsteso;
    // The length is taken from the real code, since an extension would change it, while the text
    // shows the extended one. A real code of any length other than 16 or 11 leaves the header
    // empty.
    if (reale.size() == 16) {
        Intestazione.Pannello0 = QStringLiteral("Codice fiscale: ") + esteso;
        Intestazione.Pannello1 = c + QLatin1Char(' ') + n;
        Intestazione.Header = prefisso + QLatin1Char('[') + esteso + QStringLiteral("] ") + c + QLatin1Char(' ') + n;
    } else if (reale.size() == 11) {
        Intestazione.Pannello0 = QStringLiteral("Partita I.V.A.: ") + esteso;
        Intestazione.Pannello1 = c;
        Intestazione.Header = prefisso + QLatin1Char('[') + esteso + QStringLiteral("] ") + c;
    }
}

void TSessioneDichiarante::LeggiDichiarazioneVerificata()
{
    if (!PrgConf.GestioneVerificata || PrgConf.CurrDich.CodFiscEsteso.isEmpty())
        return;
    // The three fields are filled by the call, and the event goes out only if the state could be
    // read.
    if (GetInfoDichiarazioneVerificata(PrgConf.CurrDich.CodFiscEsteso, Verificata, DataVerifica, UtenteVerifica))
        evento(MSG_DICHIARAZIONE_VERIFICATA, Verificata ? 1 : 0);
}

bool TSessioneDichiarante::CheckQuadriDaRivedere()
{
    QString stato;
    // An unreadable status counts as a refusal, so a declaration is not marked on unknown data.
    if (!ReadStatusSQ(PrgConf.CurrDich.CodFiscEsteso, {}, stato))
        return false;
    // Without a callback no section is reported and the operation goes on without a question.
    const QStringList testi = QuadriDaRivedere ? QuadriDaRivedere(stato) : QStringList();
    if (testi.isEmpty())
        return true;
    QString domanda = QStringLiteral("Attenzione: sono presenti quadri con stato di compilazione \"Da rivedere\"\r\n\r\n");
    for (const QString &t : testi)
        domanda += t + QStringLiteral("\r\n");
    domanda += QStringLiteral("Continuare con l'operazione");
    return conferma(domanda, tbNo);
}

// Ticking passes three checks in turn: no section waiting for recalculation, the user's consent on
// sections to review, and complete data for the supply file. Unticking skips them all.
bool TSessioneDichiarante::CambiaDichiarazioneVerificata(bool Spuntata)
{
    // Makes sure that the mark is set on the declaration in the box, open and locked, even if the
    // text was changed since the last validation.
    if (!ConvalidaDichiarante(false, true))
        return false;
    const QString codice = PrgConf.CurrDich.CodFiscEsteso;
    if (Spuntata) {
        if (EsistonoQuadriDaRicalcolare(codice)) {
            informaSessione(QStringLiteral("Impossibile eseguire l'operazione richiesta:\r\nIn quanto esistono quadri da ricalcolare"),
                    tmInformazione);
            return false;
        }
        if (!CheckQuadriDaRivedere() || !datiDelFileCompleti(PrgConf.CurrDich))
            return false;
    }
    if (!SetDichiarazioneVerificata(codice, Spuntata, true))
        return false;
    // Read back from the table, so that date and user shown are those stored.
    LeggiDichiarazioneVerificata();
    notifica();
    return true;
}

// Notes go by real code, so all the declarations of one taxpayer share them.
void TSessioneDichiarante::LeggiAppunti()
{
    const QString tabella = GetNomeTabellaRes(IdResAppunti);
    if (PrgConf.CurrDich.CodFiscReale.isEmpty() || tabella.isEmpty())
        return;
    Appunti = SQLGetValoreCampo(tabella, ColonnaKey1, PrgConf.CurrDich.CodFiscReale, QStringLiteral("descriz"), QString(), false)
                  .toString();
}

bool TSessioneDichiarante::SalvaAppunti()
{
    const QString tabella = GetNomeTabellaRes(IdResAppunti);
    // With no declarant or no table there is nothing to save, which counts as success and lets the
    // release empty the memo.
    if (PrgConf.CurrDich.CodFiscReale.isEmpty() || tabella.isEmpty())
        return true;
    // Not over the notes of a workstation that took the declarant while this one was cut off.
    TLivelloTransazione livello;
    // The steps run in order and stop at the first failure: the lock is checked inside the
    // transaction, the row is updated or added, and the commit comes last. On false the memo still
    // holds the text, and the release keeps it there.
    return livello.Iniziato() &&
           VerificaLockScrittura(PrgConf.CurrDich.CodFiscReale, QStringLiteral("Gli appunti non sono stati salvati.")) &&
           SetValoreCampoChiave(tabella, {ColonnaKey1}, {PrgConf.CurrDich.CodFiscReale}, {QStringLiteral("descriz")}, {Appunti.trimmed()},
                                msModificaOAggiunta) &&
           livello.Consolida();
}

// Empties the memo only; the stored notes stay as they are.
void TSessioneDichiarante::PulisciAppunti()
{
    Appunti.clear();
}
