#pragma once
// Every supply file the program writes (the generation, the merge, the unattended export, the
// check of one declaration) and every file handed to the sending suite passes our own check of its
// whole layout, with the edition's field codes, before it is registered, moved or offered for
// sending, whether the Agency's control program is installed or not. A file the check rejects is
// moved to the folder of rejected files with the report of its faults beside it and is never
// offered for sending; the user sees the faults by declarant, section, line and column, and a row
// chosen in their list opens that section on that declaration.

#include "telematic/core/lettura/controllofornitura.h"

#include <QList>
#include <QString>
#include <QStringList>

// The faults a message lists at most.
inline constexpr int RigheNelMessaggio = 10;

// "014" as the form prints it, "14"; a column such as "A06" stays as it is.
inline QString NumeroDelModello(const QString &Testo)
{
    bool numero = false;
    const int n = Testo.toInt(&numero);
    return numero ? QString::number(n) : Testo;
}

// A fault as the user reads it.
struct TRigaDifetto {
    QString Dichiarazione;  // the declaration's key when the run knows it, else the tax code
    int Quadro = 0;         // the table of the section holding the field (3 the cover page); 0 none
    QString Sezione, Modulo, Rigo, Colonna, Campo, Difetto;
    // "quadro RO, modulo 1, rigo 014, colonna 012 (RO014012): ..." with the declaration in front.
    QString Testo() const;
};

// The faults of a check as rows, by declarant in the order of the file. Dichiarazioni are the keys
// the run wrote ("CF", "CF_1"): a fault of a tax code is given the key written for it.
QList<TRigaDifetto> RigheDifetti(const TEsitoControlloFornitura &Esito, const TCodiciMappe &Codici,
                                 const QStringList &Dichiarazioni = {});

// The folder of the files the check rejected: "Scartati" in the folder of files not yet controlled.
QString CartellaFileScartati();
// A file moved into that folder (an older one of the name replaced); its new path, or empty when it
// could not be moved (it stays where it is; reported under Routine).
QString MettiDaParteFileScartato(const QString &Percorso, const QString &Routine);
// The report beside a rejected file, written whole or not at all; false (told) when it could not be.
bool ScriviRapportoFileScartato(const QString &Percorso, const QStringList &Righe);

struct TControlloScritto {
    // The keys of the declarations the run wrote, to name and open them.
    QStringList Dichiarazioni;
    // After the message, the list of faults that opens their sections (not in an unattended run).
    bool Elenco = true;
};

// The check of a file just written. True when it passes. Otherwise the file is moved to the folder
// of rejected files (an older one of the name replaced) with "<name>.difetti.txt" beside it, the
// faults are shown in one message and in their list; false. A check the user stopped counts as
// failed: the file is set aside the same way.
bool ControllaFileScritto(const QString &Percorso, const TControlloScritto &Controllo = {});

// The checks of a file about to be handed over for sending, whatever road brought it (the
// generation's hand-over, the export to the sending suite): every check a file passes before it
// moves runs here, our own check of its whole layout first. The declarations are those its
// register row lists. A file that fails is set aside as ControllaFileScritto does and its register
// row becomes "PRESENZA ERRORI"; false.
bool ControllaFileDaConsegnare(const QString &Percorso);

// The list of faults in the table picker: a chosen row opens its section on its declaration,
// under the declaration's lock, and the list comes back until it is closed.
void MostraDifettiFornitura(const QList<TRigaDifetto> &Righe);
