#pragma once
/// @file
/// What the recalculation chain computed for a declaration, as the user reads it after
/// "Ricalcolo": RN's total income and each partner's share of it, in whole figures with thousands
/// points. Read from the rows the chain saved. What keeps the declaration from being verified
/// (the partners' quotas, the periods of RS's test) follows, each line opening with "Attenzione".

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/decimale.h"

#include <QStringList>

QStringList RiepilogoRicalcolo(const TPrgConfCurrDich &Dichiarazione);
/// An amount as the calculations' messages show it, with thousands points and cents ("0,00").
QString TestoImportoCalcolato(const TDecimale &Valore);
