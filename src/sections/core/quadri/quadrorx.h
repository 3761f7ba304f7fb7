#pragma once
/// @file
/// Section RX (25): credits and excess payments of the return and how each is used. The debts of
/// RX1, RX2 and RX16 are cleared, those of RX5, RX12, RX21 and RX24 taken over from RM, RQ, CP and RW (the
/// lines of earlier editions RX3 and RX6, where they were, cleared); each used
/// part (the refund, on the lines of the form) is capped at what its line makes available; a refund
/// of 12 euros or less, any other used part of 10 euros or less (10.33 on RX19-RX22) is cleared and
/// the rest of the line is the remainder, so what is too small to be refunded stays to offset and a
/// second calculation changes nothing. Amounts keep their cents and are not rounded.

#include "sections/core/campi/rx.h"
#include "sections/core/moduli/moduloquadro.h"

#include <optional>

class TQuadroRX : public TModuloSezione<campi::rx::Quadro> {
public:
    using TImporto = TCampoMaschera<campi::rx::Quadro, TDecimale>;

    void Ripresa() override;
    void Calcolo() override;

    /// Available = Secondo (+ Primo); the used part not above it and cleared up to 12 euros when it
    /// is a refund, 10 otherwise; the remainder = available - used.
    void LimitaResiduoRX(std::optional<TImporto> Primo, TImporto Secondo, TImporto Utilizzato, std::optional<TImporto> Residuo);
    /// The field becomes 0 unless it is greater than Soglia.
    void AzzeraSottoSoglia(TImporto Campo, const TDecimale &Soglia);
};
