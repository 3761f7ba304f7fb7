#pragma once
// The edition's own commands (event 80), the opening of a section by the menu id of its node in
// the tree (event 94) and the recalculation chain. The sections, prints, telematic file and F24
// are reached through their subsystems' entries; here are the rules: which id does what, in which
// order, under which cover-page flag.

#include <QList>
#include <QString>
#include <QStringList>

// Command ids of the edition's ribbon and quick-command bar.
enum : int {
    CmdIstruzioniRedditi = 101,
    CmdRicalcolo = 107,
    CmdPassaggioF24 = 108,
    CmdNovita = 109,
    CmdModelliFiscali = 110,
    CmdRiepilogoConservazione = 111,
    CmdRiepilogoAcconti = 112,
    CmdDebitiF24 = 113,
    CmdProspettoQuote = 134,
    CmdTabellaStudi = 203,
    CmdStampaModelli = 998,
    CmdRicalcoloRO2Soci = 1104,
    CmdIstruzioniProfessioni = 1105,
    CmdIstruzioniImpresa = 1106,
    CmdQuoteSociRH = 1108,
    CmdGeneraTelematico = 1109,
    CmdRiepilogoSaldi = 1301,
    CmdControlloEntratel = 1305,
};

// Runs an edition command; ids it does not know do nothing. True when the id was one of its own.
bool EseguiComandoEdizione(int Id);
// The ids EseguiComandoEdizione answers.
QList<int> ComandiEdizione();

// Opens the section of a menu id of the tree for the current declarant; ids without a section do
// nothing. True when something was opened or shown.
bool ApriQuadroDaMenu(int IdMenu);
// The menu ids ApriQuadroDaMenu answers.
QList<int> MenuQuadri();

// A section opened visibly, or recomputed hidden, by its number through the sections' entries;
// "not available" while they are not installed.
bool ApriQuadroPerNumero(int NumeroQuadro);
bool RicalcolaQuadroPerNumero(int NumeroQuadro);

// "Ricalcolo": RN, RO part 2, RX, the instalment options and the cover page recomputed without
// showing them, always all five in this order; true when every step succeeded. RN and RX get their
// row when the declaration had none. A verified declaration is not recalculated (told, false). A
// step that failed is shown with what each step did; with MostraEsito so is a success, with what
// was computed (RN's total, the partners' shares).
bool EseguiRicalcolo(bool MostraEsito = true);
// "Ricalcolo Quadro RO/2 (soci)": the partners' step alone, its outcome shown.
bool EseguiRicalcoloRO2Soci();

// "Passaggio F24" of the current declaration: the verified flag cleared, the chain, the passing
// of debts and credits; a declaration that was verified is verified again (keeping its date and
// user) only when every step succeeded. True when every step succeeded.
bool EseguiPassaggioF24();

// A summary of the land and buildings work tables (kind 0, 1, 2) for the current declarant.
void MostraRiepilogoImmobili(int Tipo);
// The columns of that summary after key2, with their captions.
QStringList CampiRiepilogoImmobili(int Tipo);
QStringList TitoliRiepilogoImmobili(int Tipo);

// The summary grids of the commands 1301, 112 and 111 over every declaration.
void MostraRiepilogoSaldi(bool Acconti);
void MostraRiepilogoConservazione();
