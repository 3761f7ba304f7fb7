#pragma once
// The central registry card of one tax code: the registry table (IdRes 0) and its other-data table
// (IdRes 500), read into one TAUdati with the address groups the forms print. The card is given as
// a value; the shared record AUdati is only the copy the older readers use, filled from it.

#include "foundation/core/configurazione/anagraficaunica.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

struct TSchedaAnagrafica {
    // The registry table holds a row for the code.
    bool Trovata = false;
    // The card; after a missing registry row only the other-data fields may be filled.
    TAUdati Dati;
};

// While one lives, the warnings of missing registry cards are gathered instead of shown one by one:
// when the outermost ends (a supply-file or print run) the codes are listed once, in one message.
class TRaccoltaSchedeMancanti {
public:
    TRaccoltaSchedeMancanti();
    ~TRaccoltaSchedeMancanti();
    TRaccoltaSchedeMancanti(const TRaccoltaSchedeMancanti &) = delete;
    TRaccoltaSchedeMancanti &operator=(const TRaccoltaSchedeMancanti &) = delete;
};

// The card of a code. An empty code answers a blank card at once, without query or message. A
// missing registry row shows the warning of the central registry unless the setting
// DisabilitaSchedaAC or the export switch of the command line is set. A database failure is
// reported as "GetAnagraficaUnica" and the card holds what was read before it.
TSchedaAnagrafica GetAnagraficaUnica(const QString &CodiceFiscale);

// The cards of several codes in one query per table, by code (empty codes skipped): what
// GetAnagraficaUnica answers for each, with its warning for each code without a registry row. False
// on a database failure, reported as "GetAnagraficaUnica"; the cards are then not all read.
bool LeggiAnagraficheUniche(const QStringList &Codici, QHash<QString, TSchedaAnagrafica> &Schede);

// The same card copied into AUdati; answers whether the registry row was found.
bool CaricaAUdati(const QString &CodiceFiscale);
