#pragma once
// The commands that the editions of the framework share (event 80, after the edition's own):
// registry cards and archive tools, the telematic windows, help documents and folders, custom
// prints. Windows of other subsystems are reached through their entries; the few commands whose
// parts belong to the shell but are not built yet go through TServiziComandiComuni.

#include <QList>
#include <QString>

#include <QStringList>

#include <functional>

// Command ids of the common tabs.
enum : int {
    CmdEditAddizionali2013 = 9009,
    CmdEditAddizionali2014 = 9350,
    CmdElencoAnagrafiche = 9100,
    CmdElencoAnagraficheCodice = 9102,
    CmdControlloElementi = 9204,
    CmdRinominaDichiarante = 9205,
    CmdCambiaDatabase = 9206,
    CmdAnagraficaUnica = 9300,
    CmdAnagraficaAltro = 9301,
    CmdInfoSocieta = 9302,
    CmdEliminaDichiaranti = 9303,
    CmdEliminaAnagrafiche = 9304,
    CmdRicostruisciStati = 9307,
    CmdEsportaDichiaranti = 9406,
    CmdImportaDichiaranti = 9407,
    CmdNoteRete = 9503,
    CmdSupportoClienti = 9504,
    CmdNoteSistemaOperativo = 9505,
    CmdImportaFileScambio = 9600,
    CmdTabellaIntermediari = 9700,
    CmdSelezionaIntermediario = 9701,
    CmdRegistroTelematici = 9702,
    CmdVisualizzatoreTelematici = 9703,
    CmdCartellaTelematici = 9706,
    CmdCartellaTelematiciTemp = 9707,
    CmdFirmaAutomatica = 9709,
    CmdLettereImpegno = 9710,
    CmdStampaFileTelematico = 9711,
    CmdStatoInvii = 9712,
    CmdRicevuteEntratel = 9715,
    CmdPrelevaRicevuteSuite = 9728,
    CmdAccessoSuiteInvio = 9729,
    CmdAvviaSuiteInvio = 9730,
    CmdAggiornaControlli = 9740,
    CmdDesktopTelematico = 9745,
    CmdUnioneTelematici = 9878,
    CmdStampePersonalizzate = 19906,
    CmdApriCartellaDocumenti = 19907,
};

// Parts of the shell that are not built yet: database switching, the company information form,
// the receipts of the sending suite. Until installed the user is told they are not available.
struct TServiziComandiComuni {
    std::function<void()> CambiaDatabase, ApriInfoSocieta, PrelevaRicevute, AccessoSuiteInvio;
};
TServiziComandiComuni &ServiziComandiComuni();

// Runs a common command; ids not listed do nothing. True when the id was one of them.
bool EseguiComandoComune(int Id);
// The ids EseguiComandoComune answers.
QList<int> ComandiComuni();

// The registry cards of the declarant table in the table viewer, by name (Ordine 1) or code (3).
void ElencoAnagraficheInserite(int Ordine);

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziComandiComuni &Servizi);
