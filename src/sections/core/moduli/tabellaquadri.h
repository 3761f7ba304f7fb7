#pragma once
/// @file
/// The table of the sections of the return: for each section number (also its table, mask and
/// form number) what its openers pass to the mask: version tag, dependants to mark for
/// recalculation, instructions document, whether it has a hidden recalculation, the module that
/// answers its events and the precondition of its visible opener. The rows come from the sections'
/// sources (tools/definizioni/quadri, generated into campi/quadri.cpp). The frame (cornicequadri.h)
/// opens every section from this table; no section has an opener of its own.

#include "sections/core/moduli/moduloquadro.h"

#include "foundation/core/configurazione/prgconf.h"

#include <functional>
#include <memory>

/// This edition's instructions document.
inline constexpr int IndiceIstruzioniEdizione = 14;

struct TDescrittoreQuadro {
    int Numero = 0;
    QString Sigla;                     ///< "Frontespizio", "RF", "RO parte 2", ...
    QString Versione;                  ///< the module's version tag, "18.3.20"
    QList<int> RelazioniDipendenze;    ///< sections marked "R" on saving; negative: cleared
    int IndiceIstruzioni = 0;          ///< of the visible opener (0: none)
    bool Ricalcolabile = false;        ///< has a hidden opener (the recalculation chain)
    int IndiceIstruzioniRicalcolo = 0; ///< of the hidden opener
    /// A single-row section computed from the others (RN, RX): its hidden opener makes its row
    /// when the declaration has none and the computation fills it.
    bool Calcolato = false;
    /// RF and RG: the visible opener first checks the business section of the registry card.
    bool QuadroImpresa = false;
    /// The module of the section; empty while it is not built.
    std::function<std::unique_ptr<TModuloQuadro>()> Modulo;
    /// Checked by the visible opener before the mask opens for the declaration; false shows its
    /// own message.
    std::function<bool(const TPrgConfCurrDich &Dichiarazione)> Precondizione;
};

/// The rows as the sources give them (generated), without modules and preconditions.
QList<TDescrittoreQuadro> DescrittoriQuadriDelleSorgenti();
/// Every section of the return, in section-number order.
const QList<TDescrittoreQuadro> &DescrittoriQuadri();
/// The section of that number; nullptr when there is none.
const TDescrittoreQuadro *DescrittoreQuadro(int Numero);

/// The precondition of RF and RG: the registry card of the declaration's taxpayer names that
/// business section ("codice quadro impresa"); otherwise the message, and false.
bool VerificaCodiceQuadroImpresa(const TPrgConfCurrDich &Dichiarazione, const QString &Sigla);
