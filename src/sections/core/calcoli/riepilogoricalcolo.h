#pragma once
/// @file
/// What the recalculation chain computed for a declaration, as the user reads it after
/// "Ricalcolo": RN's total income and each partner's share of it, in whole figures with thousands
/// points, and a warning for what keeps the declaration from being verified (quotas that do not
/// make 100 %, one codice fiscale on several lines, the periods of RS's test, buildings ticked
/// against the legal form), each line opening with "Attenzione". Read from the rows the chain saved.

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/decimale.h"

#include <QStringList>

QStringList RiepilogoRicalcolo(const TPrgConfCurrDich &Dichiarazione);
/// An amount as the calculations' messages show it, with thousands points and cents ("0,00").
QString TestoImportoCalcolato(const TDecimale &Valore);
