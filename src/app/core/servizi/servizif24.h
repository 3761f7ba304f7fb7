#pragma once
// The F24 payments as the edition reaches them. The F24 subsystem installs the passing of a
// declaration's debts and credits and the preparation of its archive here; until then the
// user is told that the passing is not available (it counts as failed) and start-up prepares nothing.

#include "foundation/core/configurazione/prgconf.h"

#include <QStringList>

#include <functional>

struct TServiziF24 {
    // Writes the declaration's debts and credits into the F24 archive, then recomputes the debts
    // section hidden; true when everything was passed.
    std::function<bool(const TPrgConfCurrDich &Dichiarazione)> EseguiPassaggioDatiF24;
    // The debts of the declaration in the F24 archive, in their section's window.
    std::function<bool(const TPrgConfCurrDich &Dichiarazione)> ApriQuadroDebiti;
    // Start-up: creates the missing tables of the F24 archive and loads its per-year reference
    // tables; true when everything succeeded.
    std::function<bool()> PreparaArchivioF24;
};

// The installed entries; the F24 subsystem assigns its own, tests their fakes.
TServiziF24 &ServiziF24();

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziF24 &Servizi);
