/*
 * Describes the ribbon and the quick command bar as flat lists and hands them to the functions
 * held by CostruttoreRibbon. Nothing in an item names its parent, so order alone gives the
 * structure: a group belongs to the last tab before it, a button to the last group, a menu entry
 * to the last menu. CreaRibbonEdizione relies on this when it adds its own groups right after a
 * shared builder. Settings and the installed suite are read while the list is built, so a later
 * change shows only in a new list.
 */
#include "app/core/principale/ribbonedizione.h"

#include "app/core/edizione/comandiedizione.h"
#include "app/core/edizione/comandicomuni.h"
#include "app/core/principale/comandimain.h"
#include "app/core/servizi/servizitelematico.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizinondisponibili.h"

#include <QSettings>

namespace {

void tab(TListaRibbon &r, const QString &caption)
{
    r.append({TVoceRibbon::vrTab, caption});
}

// The values follow the field order of TVoceRibbon: kind, caption, id, hint, visible, enabled. A
// group carries no command, so 0 and the empty hint just fill the places before the visible flag.
void gruppo(TListaRibbon &r, const QString &caption, bool visibile = true)
{
    r.append({TVoceRibbon::vrGruppo, caption, 0, {}, visibile});
}

// The fixed true is the visible flag: a button can start disabled but not hidden, and hiding is
// done through its group.
void bottone(TListaRibbon &r, const QString &caption, int id, const QString &hint = {}, bool abilitato = true)
{
    r.append({TVoceRibbon::vrBottone, caption, id, hint, true, abilitato});
}

void menu(TListaRibbon &r, const QString &caption)
{
    r.append({TVoceRibbon::vrMenu, caption});
}

void voceMenu(TListaRibbon &r, const QString &caption, int id)
{
    r.append({TVoceRibbon::vrVoceMenu, caption, id});
}

// The group of the publisher's own telematic tools: for installations of the publisher
// ("Marendil") and of its partner companies ("O").
bool gruppoTelematicoEditore()
{
    const QString &societa = PrgConf.Copyright.CompanyName;
    // Only the first letter counts, in either case; an empty company name answers false.
    return societa.startsWith(QLatin1Char('M'), Qt::CaseInsensitive) || societa.startsWith(QLatin1Char('O'), Qt::CaseInsensitive);
}

// The sending suite is offered when it is installed in one of the two versions the group supports
// (installation settings "SuiteInvio/Versione1" and "SuiteInvio/Versione2").
bool suiteInvioSupportata()
{
    const TServiziTelematico &telematico = ServiziTelematico();
    if (ChiamaSeInstallato(telematico.GetPathSuiteInvio, QString()).isEmpty())
        return false;
    const QString versione = ChiamaSeInstallato(telematico.GetVersioneSuiteInvio, QString()).trimmed();
    // An unset setting reads as empty text and would equal an empty version in the loop below, so
    // the suite would seem supported. This exit prevents that.
    if (versione.isEmpty())
        return false;
    const QSettings impostazioni(QStringLiteral("Marendil"), QStringLiteral("Fiscali"));
    for (const char *chiave : {"SuiteInvio/Versione1", "SuiteInvio/Versione2"})
        if (versione.compare(impostazioni.value(QLatin1String(chiave)).toString().trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// One shared object, created at the first call. Its members are tested before use below, so a
// request made while they are unset does nothing.
TCostruttoreRibbon &CostruttoreRibbon()
{
    static TCostruttoreRibbon costruttore;
    return costruttore;
}

// Leaves its tab as the last one in the list, so the groups that the caller appends next fall
// under "Stampe".
void CreaRibbonStampe(TListaRibbon &Ribbon)
{
    tab(Ribbon, QStringLiteral("Stampe"));
    gruppo(Ribbon, QStringLiteral("Documenti"));
    bottone(Ribbon, QStringLiteral("Apri cartella"), CmdApriCartellaDocumenti);
}

void CreaRibbonTelematico(TListaRibbon &Ribbon)
{
    tab(Ribbon, QStringLiteral("Telematico"));
    gruppo(Ribbon, QStringLiteral("File telematici"));
    bottone(Ribbon, QStringLiteral("FILE controllati"), CmdCartellaTelematici);
    bottone(Ribbon, QStringLiteral("file NON controllati"), CmdCartellaTelematiciTemp);
    gruppo(Ribbon, QStringLiteral("Intermediario"));
    bottone(Ribbon, QStringLiteral("Attiva"), CmdSelezionaIntermediario, QStringLiteral("Attiva l'intermediario"));
    bottone(Ribbon, QStringLiteral("Informazioni"), CmdTabellaIntermediari, QStringLiteral("Inserire i dati dell'intermediario"));
    bottone(Ribbon, QStringLiteral("Registro"), CmdRegistroTelematici);
    bottone(Ribbon, QStringLiteral("Stato invii"), CmdStatoInvii);
    gruppo(Ribbon, QStringLiteral("Altre funzionalità"));
    bottone(Ribbon, QStringLiteral("Lettera Impegno"), CmdLettereImpegno);
    bottone(Ribbon, QStringLiteral("Firma dichiarazione"), CmdFirmaAutomatica);
    // When the test fails this group is left out of the list altogether, unlike the suite's group
    // further down, which is added but hidden.
    if (gruppoTelematicoEditore()) {
        gruppo(Ribbon, QStringLiteral("Telematico Varessa"));
        // Without a receipts resource only this button is missing; the menu after it stays in the
        // group.
        if (PrgConf.AppInfo.ResRicevute != 0)
            bottone(Ribbon, QStringLiteral("Acquisisci ricevute"), CmdRicevuteEntratel);
        menu(Ribbon, QStringLiteral("File telematici"));
        // These entries belong to the menu just above because they follow it directly; a button
        // put between them would break the run.
        voceMenu(Ribbon, QStringLiteral("Visualizzatore"), CmdVisualizzatoreTelematici);
        voceMenu(Ribbon, QStringLiteral("Stampa file"), CmdStampaFileTelematico);
        voceMenu(Ribbon, QStringLiteral("Unione files telematici"), CmdUnioneTelematici);
    }
    // CreaGruppoSuiteInvio: always present, shown only for a supported suite
    gruppo(Ribbon, QStringLiteral("Velmora Suite"), suiteInvioSupportata());
    bottone(Ribbon, QStringLiteral("Avvia Velmora Suite"), CmdAvviaSuiteInvio);
    bottone(Ribbon, QStringLiteral("Preleva Ricevute"), CmdPrelevaRicevuteSuite);
    gruppo(Ribbon, QStringLiteral("Telematici"));
    bottone(Ribbon, QStringLiteral("Aggiorna Controlli"), CmdAggiornaControlli);
    bottone(Ribbon, QStringLiteral("Desktop telematico"), CmdDesktopTelematico);
}

// Like the other shared builders it ends with its tab open, here for the edition's "Tabelle"
// group.
void CreaRibbonArchivi(TListaRibbon &Ribbon)
{
    tab(Ribbon, QStringLiteral("Archivi"));
    gruppo(Ribbon, QStringLiteral("Anagrafica unica"));
    bottone(Ribbon, QStringLiteral("Inserimento Modifica"), CmdAnagraficaUnica);
    bottone(Ribbon, QStringLiteral("Altri dati"), CmdAnagraficaAltro);
    bottone(Ribbon, QStringLiteral("Elimina"), CmdEliminaAnagrafiche);
    menu(Ribbon, QStringLiteral("Elenco"));
    voceMenu(Ribbon, QStringLiteral("Per denominazione"), CmdElencoAnagrafiche);
    voceMenu(Ribbon, QStringLiteral("Per codice fiscale"), CmdElencoAnagraficheCodice);
    // This caption comes from the settings, so the group's name follows the configured label for
    // the declarant.
    gruppo(Ribbon, PrgConf.SelDich.LabelCaption);
    bottone(Ribbon, QStringLiteral("Rinomina"), CmdRinominaDichiarante);
    bottone(Ribbon, QStringLiteral("Elimina "), CmdEliminaDichiaranti);
    gruppo(Ribbon, QStringLiteral("Operazioni su archivi"));
    // The import button is left out when the configured Azienda starts with "g" or "G"; an empty
    // value keeps it.
    if (!PrgConf.Copyright.Azienda.startsWith(QLatin1Char('G'), Qt::CaseInsensitive))
        bottone(Ribbon, QStringLiteral("Importazione da file esterno "), CmdImportaFileScambio);
    menu(Ribbon, QStringLiteral("Dichiaranti XML"));
    voceMenu(Ribbon, QStringLiteral("Esportazione dichiaranti"), CmdEsportaDichiaranti);
    voceMenu(Ribbon, QStringLiteral("Importazione dichiaranti"), CmdImportaDichiaranti);
    bottone(Ribbon, QStringLiteral("Cambia database"), CmdCambiaDatabase);
    // This id is one of those the main window handles itself, which is why comandimain.h is
    // included here.
    bottone(Ribbon, QStringLiteral("Porting"), CMD_TRASCO);
    gruppo(Ribbon, QStringLiteral("Manutenzione"));
    menu(Ribbon, QStringLiteral("Archivi"));
    voceMenu(Ribbon, QStringLiteral("Controllo elementi"), CmdControlloElementi);
    voceMenu(Ribbon, QStringLiteral("Ricostruzione stato di compilazione"), CmdRicostruisciStati);
    gruppo(Ribbon, QStringLiteral("Stampe personalizzate"));
    bottone(Ribbon, QStringLiteral("Generazione"), CmdStampePersonalizzate);
}

TListaRibbon CreaRibbonEdizione()
{
    TListaRibbon r;
    tab(r, QStringLiteral("Home"));
    gruppo(r, QStringLiteral("Documentazione"));
    bottone(r, QStringLiteral("Novità"), CmdNovita);
    gruppo(r, QStringLiteral("Istruzioni Modelli"));
    menu(r, QStringLiteral("Istruzioni"));
    voceMenu(r, QStringLiteral("Redditi"), CmdIstruzioniRedditi);
    voceMenu(r, QStringLiteral("Professioni"), CmdIstruzioniProfessioni);
    voceMenu(r, QStringLiteral("Impresa"), CmdIstruzioniImpresa);
    // Opens a new tab, so whatever belongs to "Home" has to be appended before this call.
    // "Modelli" and "Riepiloghi" below therefore land under "Stampe".
    CreaRibbonStampe(r);
    gruppo(r, QStringLiteral("Modelli"));
    bottone(r, QStringLiteral("Modelli Fiscali"), CmdModelliFiscali);
    bottone(r, QStringLiteral("Prospetto quote"), CmdProspettoQuote);
    gruppo(r, QStringLiteral("Riepiloghi"));
    bottone(r, QStringLiteral("Saldi principali"), CmdRiepilogoSaldi);
    bottone(r, QStringLiteral("Acconti"), CmdRiepilogoAcconti);
    bottone(r, QStringLiteral("Conservazione documenti"), CmdRiepilogoConservazione);
    CreaRibbonTelematico(r);
    // Falls under the tab of the same name that CreaRibbonTelematico has just opened, after its
    // shared groups.
    gruppo(r, QStringLiteral("Telematico"));
    bottone(r, QStringLiteral("Generazione"), CmdGeneraTelematico);
    CreaRibbonArchivi(r);
    gruppo(r, QStringLiteral("Tabelle"));
    menu(r, QStringLiteral("Tabelle"));
    voceMenu(r, QStringLiteral("Addizionali comunali 2013"), CmdEditAddizionali2013);
    voceMenu(r, QStringLiteral("Addizionali comunali 2014"), CmdEditAddizionali2014);
    voceMenu(r, QStringLiteral("Studi di settore"), CmdTabellaStudi);
    return r;
}

// The bar has neither tabs nor groups: its list holds buttons alone, in the order given here.
TListaRibbon CreaBarraComandiRapidi()
{
    TListaRibbon r;
    bottone(r, QStringLiteral("Ricalcolo"), CmdRicalcolo, QStringLiteral("Ricalcolo"));
    // enabled by event 130 once a verified declaration is current; the hint says so while it is grey
    bottone(r, QStringLiteral("Passaggio F24"), CmdPassaggioF24,
            QStringLiteral("Passa i debiti e i crediti della dichiarazione all'archivio F24 (poi \"Debiti F24\" li mostra). "
                           "Si abilita quando la dichiarazione è verificata: casella \"Dichiarazione verificata\" sotto il "
                           "dichiarante."),
            false);
    // what the passing wrote: the declaration's debts in the F24 archive
    bottone(r, QStringLiteral("Debiti F24"), CmdDebitiF24);
    bottone(r, QStringLiteral("Ricalcolo Quadro RO/2 (soci)"), CmdRicalcoloRO2Soci);
    bottone(r, QStringLiteral("RO/2 (soci)--> RH/KQV"), CmdQuoteSociRH);
    bottone(r, QStringLiteral("Controllo Entratel"), CmdControlloEntratel);
    bottone(r, QStringLiteral("Stampa modelli"), CmdStampaModelli);
    return r;
}

// The list is built only when a receiver is set, so the suite lookup and the settings are not
// touched otherwise.
void MostraRibbonEdizione()
{
    if (CostruttoreRibbon().CreaRibbon)
        CostruttoreRibbon().CreaRibbon(CreaRibbonEdizione());
}

// Each call builds a new list in which "Passaggio F24" is disabled again; an earlier
// AbilitaPassaggioF24(true) is not reflected in it.
void MostraBarraComandiRapidi()
{
    if (CostruttoreRibbon().CreaBarraAvanzate)
        CostruttoreRibbon().CreaBarraAvanzate(CreaBarraComandiRapidi());
}

// Reaches the button by its command id, not by its place in the bar, so the bar can be reordered
// freely. False disables it again, for example when the current declaration is not verified.
void AbilitaPassaggioF24(bool Verificata)
{
    if (CostruttoreRibbon().AbilitaItem)
        CostruttoreRibbon().AbilitaItem(CmdPassaggioF24, Verificata);
}
