#pragma once
/// @file
/// Campione d'Italia: incomes produced there are reduced before they are taxed. The rows of RS part
/// 3 say, per income section (code "9" RE, "10" RF, "11" RG, "12" RD), the eligible income; the
/// reduction is 30 per cent of it, in whole euros, and when the four together stay below 26000 the
/// minimum 26000 is shared among the sections in proportion to their eligible incomes, never beyond
/// a section's own income. A pure computation over the rows: nothing is kept between calls.

#include "sections/core/moduli/letturaquadri.h"

#include "foundation/core/valori/decimale.h"

#include <QList>
#include <QString>

struct TRigaCampione {
    QString Quadro;          ///< "9", "10", "11", "12"; other codes are ignored
    TDecimale Agevolabile;
};

struct TAbbattimentiCampione {
    TDecimale AgevolabileRE, AgevolabileRF, AgevolabileRG, AgevolabileRD, AgevolabileTot;
    TDecimale AbbattimentoRE, AbbattimentoRF, AbbattimentoRG, AbbattimentoRD;
    /// The sum of the four 30 per cent reductions (also when the minimum was shared).
    TDecimale AbbattimentoTot;
};

/// The reductions of the rows, in their order (a later row of a section replaces an earlier one).
TAbbattimentiCampione CalcolaAbbattimentiCampione(const QList<TRigaCampione> &Righe);
/// The reduction of the section code ("9", "10", "11", "12"); 0 for any other code.
TDecimale AbbattimentoDelQuadro(const TAbbattimentiCampione &Abbattimenti, const QString &Codice);
/// The reductions of the declaration read (its RS part 3 rows by key2); a query that fails is
/// reported by the readers and reads as no row.
TAbbattimentiCampione LetturaRedditiCampione(const TLetturaQuadri &Dichiarazione);
/// The reduction of the section code for the declaration read.
TDecimale AbbattimentoReddito(const TLetturaQuadri &Dichiarazione, const QString &Codice);
