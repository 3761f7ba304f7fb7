#pragma once
/// @file
/// Section RX (25): credits and excess payments of the return and how each is used. The debts of
/// RX1, RX2 and RX16 are cleared, those of RX5, RX12, RX21 and RX24 taken over from RM, RQ, CP and RW (the
/// lines of earlier editions RX3 and RX6, where they were, cleared); the fields the take-over and
/// the calculation fill are drawn read-only from the mask's opening.
///
/// On each line of the form the refund asked (col. 4) and the remainder to offset (col. 5) come from
/// what the line files: its credit (col. 2, where the form has it) and its excess payment (col. 3),
/// in the whole euros of the file, so that refund and remainder add up to them as filed. A refund
/// above them is lowered to them; one of 12 euros or less (in whole euros) is not asked and stays to
/// offset. The credit column a line of the form lacks counts for nothing (a value there stops the
/// supply file). The lines of earlier editions keep their own caps: the used part not above the
/// credit, cleared up to 12 euros when a refund, 10 otherwise (10.33 on RX19-RX22). Every change to a
/// typed amount is told in one message; a second calculation changes nothing.

#include "sections/core/campi/rx.h"
#include "sections/core/moduli/moduloquadro.h"

#include <QStringList>

#include <optional>

class TQuadroRX : public TModuloSezione<campi::rx::Quadro> {
public:
    using TImporto = TCampoMaschera<campi::rx::Quadro, TDecimale>;

    void Ripresa() override;
    void Calcolo() override;
    /// The fields the take-over and the calculation fill are drawn read-only as the mask opens.
    void ImpostaDopoAvvio() override;
    /// The fields the take-over and the calculation fill are read-only; the credit column a line of
    /// the form lacks is read-only while empty (a value left there can still be cleared).
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

private:
    /// A line of the form: refund and remainder from its filed credit and excess payment.
    void LimitaRigoModello(const char *Rigo, std::optional<TImporto> Credito, TImporto Eccedenza, TImporto Rimborso,
                           std::optional<TImporto> Residuo);
    /// A line of earlier editions: available = Secondo (+ Primo); the used part not above it and
    /// cleared up to Soglia; the remainder = available - used.
    void LimitaRigoPrecedente(const char *Rigo, const char *Colonna, std::optional<TImporto> Primo, TImporto Secondo, TImporto Utilizzato,
                              std::optional<TImporto> Residuo, const TDecimale &Soglia);
    /// Writes a typed amount the calculation changes, and says why.
    void Cambia(TImporto Campo, const TDecimale &Nuovo, const QString &Nome, const QString &Motivo);

    QStringList m_cambiati;
};
