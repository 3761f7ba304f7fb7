#pragma once
/// @file
/// Section RD (15): the business income determined on a flat-rate basis. Each count of land (RD2 to
/// RD7) and of animals (RD9) is multiplied by its fixed coefficient; the animals' value beyond the
/// land's value, converted by the fixed rate, gives the income at a fixed percentage, and the other
/// components are added. Then the Campione d'Italia reduction, the previous losses (within 80 per
/// cent of the income, all of it for a company in state "3") and the ACE deduction RS still has after
/// RF and RG give the income of the section (RD15, read by RN with RD16). Exact decimals throughout:
/// only the fields' input kinds round.

#include "sections/core/campi/rd.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRD : public TModuloSezione<campi::rd::Quadro> {
public:
    void Imposta() override;
    void ValoriPredefiniti() override;
    void Ripresa() override;
    void Calcolo() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

    /// The module's variables as the take-over left them.
    const TDecimale &AbbattimentoCampione() const { return m_campione; }
    const TDecimale &AceDisponibile() const { return m_aceDisponibile; }
    const QString &StatoSocieta() const { return m_stato; }

private:
    TDecimale m_campione;
    // the ACE excess of RS less what RF and RG took, never negative
    TDecimale m_aceDisponibile;
    // the cover page's company state
    QString m_stato;
};
