#pragma once
// A supply file that comes in (to be merged, listed or viewed) is read only once it has been
// checked (TControlloFornitura): at least its structure, whole records of 1900 bytes, each ending
// in "A", CR, LF, no control character, a known type letter, A first and Z last where the file
// must have them. A file that fails is refused
// whole with one message, which names the file, the first bad record and its position, a handful
// of faults and the count of the rest; nothing is read from it, written or reported as done. The
// check reads the file in blocks, with progress and "Interrompi" when it takes a while, and stops
// after a hundred bad records, so a damaged file of gigabytes is refused after a few of them.

#include "telematic/core/lettura/controllofornitura.h"

#include <QString>

struct TLetturaFornitura {
    TOpzioniControllo::TTestaECoda TestaECoda = TOpzioniControllo::Richieste;
    // The listing and the viewer, which show any file to look into it, need its structure; the
    // merge, which builds a supply file from it, its whole layout.
    TLivelloControllo Livello = TLivelloControllo::Struttura;
    // A file the program will send (the inputs of a merge) is checked as the generation checks what
    // it writes: the field codes of the edition and the supply code of record A.
    const TCodiciMappe *Codici = nullptr;
    QString CodiceFornitura;
    // The tool's own words for a file that is not a whole number of records (the first line of the
    // message, an information); empty: the general words, as for every other fault.
    QString MessaggioLunghezza;
};

// True when the file may be read. A file the user stopped checking answers false without message.
bool AccettaFileTelematico(const QString &Percorso, const TLetturaFornitura &Lettura = {});
