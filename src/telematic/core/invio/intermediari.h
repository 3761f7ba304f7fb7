#pragma once
// The intermediaries table (IdRes 201) in its own mask: the key is the intermediary's tax code in
// the selection box; three addresses whose CAP is checked against the municipality; the type of
// supplier chosen from its list.

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/eventi.h"

#include <QList>
#include <QPair>
#include <QString>

inline constexpr int IdResIntermediari = 201;

// The entries of the type of supplier (field 115), in their order: code and description.
const QList<QPair<QString, QString>> &VociTipoFornitore();
// The mask's events: set-up (the "Elenco" buttons of the CAPs), the field routine and the check
// of the tax code when leaving the selection box.
THandleEventCallBack NuovoHandleEventIntermediari();
// Opens the mask (command "Informazioni"); true when it was shown.
bool ApriTabellaIntermediari(const TPrgConfCurrDich &Dichiarazione);
