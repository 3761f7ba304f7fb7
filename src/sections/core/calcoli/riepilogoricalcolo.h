#pragma once
/// @file
/// What the recalculation chain computed for a declaration, as the user reads it after
/// "Ricalcolo": RN's total income and each partner's share of it, in whole figures with thousands
/// points, and a warning for what keeps the partners from being verified (quotas that do not make
/// 100 %, one codice fiscale on several lines). Read from the rows the chain saved.

#include "foundation/core/configurazione/prgconf.h"

#include <QStringList>

QStringList RiepilogoRicalcolo(const TPrgConfCurrDich &Dichiarazione);
