#pragma once
/// @file
/// Section RO part 2 (24): one element per partner. The take-over gives the partner, by quota, the
/// share of the incomes, credits and losses of the income summary RN and of section CP; in a
/// limited partnership (SAS) the loss of the limited partners ("B") is capped at their capital and
/// the excess goes to all the other partners (general or not) by quota. Amounts are exact decimals, shares not rounded:
/// the fields' input kinds round them where they are written.

#include "sections/core/campi/ro2.h"
#include "sections/core/moduli/moduloquadro.h"

/// Amount x Quota / 100, not rounded; 0 when the quota is 0 or negative.
TDecimale QuotaImporto(const TDecimale &Quota, const TDecimale &Importo);

class TQuadroRO2Soci : public TModuloSezione<campi::ro2::Quadro> {
public:
    void Imposta() override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

private:
    /// The take-over, also run when the quota, the deduction or the marks are left.
    void ripartisciRedditi();
    void recuperoDatiSas();
    void visualizzaQuote();

    int m_etichetta = 0;
    // set by the take-over of the element shown, read by its calculation
    bool m_ripreso = false;  ///< the element's quota is not 0, so its shares were taken over
    bool m_sas = false;
    TDecimale m_quotaPerditaSocio, m_perditaSocieta, m_perditaAccomandanti, m_quoteNonAccomandanti, m_importo4119;
};
