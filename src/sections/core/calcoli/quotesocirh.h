#pragma once
/// @file
/// The partners' shares of RO part 2 passed into section RH of the individuals' edition, whose
/// tables live in the same database and are described by that edition's definitions (not installed
/// with this edition: without them nothing changes). RN and the partners are recalculated first;
/// then, in one transaction and under the application lock of the RH table, the rows this
/// partnership wrote earlier are deleted, one row per partner is written and each partner's rows
/// are numbered 1 to n again. A failure anywhere leaves every partner's rows as they were.

#include "foundation/core/configurazione/prgconf.h"

#include <QString>

/// The definitions file of the individuals' edition.
extern const QString DefinizioniPersoneFisiche;
/// Its section RH.
inline constexpr int QuadroRHPersoneFisiche = 25;

/// Passes the shares of the declaration; true when passed. Tells the
/// user the outcome.
bool PassaQuoteSociRH(const TPrgConfCurrDich &Dichiarazione);
