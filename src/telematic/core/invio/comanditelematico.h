#pragma once
// The supply-file commands: the user's "Generazione" (verified declarations of the active
// intermediary into one file, registered, checked and handed over), the unattended export into
// the porting folder and the check of the current declaration. Questions go through the message
// interface; the Agency's control program and desktop client are peers that tests replace.

#include "foundation/core/configurazione/prgconf.h"

#include <QDate>
#include <QString>

#include <functional>

// The programs the commands hand a file to. An empty entry is the real program.
struct TPeerFornitura {
    // The Agency's control program on a file: 1 passed, 0 errors, -1 not run.
    std::function<int(const QString &File, const QString &CodiceFornitura)> Controllo;
    // The hand-over of a controlled file (its name in the folder of controlled files) to the
    // desktop client.
    std::function<void(const QString &NomeFile)> DesktopTelematico;
};
void ImpostaPeerFornitura(TPeerFornitura Peer);

// "Elenco Intermediari": the rows of the intermediaries table in the table picker; the chosen one
// becomes active. With no row, "Nessun Intermediario trovato!!!" and the table opens for input.
void SelezionaIntermediario();
// The first intermediary of the table, when there is one.
void AttivaPrimoIntermediario();

// The verified declarations the active intermediary files, into the work table "#Selezione"
// (Campi, key5, key4), after showing the rules of the choice; their number (0 on failure).
int SelezionaDichiarazioniVerificate(const QString &Campi);

// ddmm_NNNN_Codice.tel: today's day and month, the next register number on four digits.
QString NomeFileTelematicoProposto(const QDate &Oggi, int Numero, const QString &Codice);
// A typed file name that stays in its folder: not empty, no folder separator, no "..".
bool NomeFileTelematicoAccettabile(const QString &Nome);
// Asks the name of the supply file (proposed as above) until it is usable and not yet in the
// register; creates it empty (Crea) or opens it. Percorso is the file in the folder of files not
// yet controlled, or empty when the user gave up or the file could not be made.
void ChiediNomeFileTelematico(bool Crea, const QString &Codice, QString &Percorso);

// Command "Generazione".
void createlematicoKQW();
// The unattended export: every verified declaration into the porting folder, nothing registered.
void createlematicoQX();
// Command "Controllo Entratel": a test file of the declaration through the control program.
void verificatramitetelematicokqv(const TPrgConfCurrDich &Dichiarazione);

// A file that passed the control: checked here again with every check a file passes before it
// moves (ControllaFileDaConsegnare: a file that fails is set aside, "PRESENZA ERRORI", false), then
// "CONTROLLATO", moved to the folder of controlled files and offered to the desktop client or the
// sending suite. True when the file was moved.
bool ConsegnaFileControllato(const QString &Percorso);
// The control outcome of a controlled file copied to the desktop client's user folder, then the
// client started; nothing when no user is chosen.
void PassaADesktopTelematico(const QString &NomeFile);
// The controlled file handed to the sending suite; says so when it is not installed.
void PassaASuiteInvio(const QString &NomeFile);

// The commands above, the intermediary's and the suite's, installed into the edition's services.
void InstallaComandiTelematico();
