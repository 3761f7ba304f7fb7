#pragma once
/// @file
/// Section RE (6): the income of a partnership practising an art or profession. Fees and proceeds,
/// the costs (two deductions capped by a percentage of the fees, one by the number of partners) and
/// the Campione d'Italia reduction give the income of the section (RE20, read by RN). Three amounts
/// can be detailed in payment lists, whose key the row keeps in field 999. The rules shared with RF
/// and RG are TRedditoImpresa's. Amounts are exact decimals.

#include "sections/core/campi/re.h"
#include "sections/core/moduli/moduloquadro.h"
#include "sections/core/calcoli/redditoimpresa.h"

class TQuadroRE : public TModuloSezione<campi::re::Quadro> {
public:
    TQuadroRE();
    void Imposta() override;
    void ValoriPredefiniti() override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

    /// The module's variables as the take-over left them.
    const TDecimale &AbbattimentoCampione() const { return m_campione; }
    int Soci() const { return m_soci; }
    const TDecimale &PrimoTettoSoci() const { return m_primoTetto; }
    const TDecimale &SecondoTettoSoci() const { return m_secondoTetto; }

private:
    void ripresa();

    TRedditoImpresa m_impresa{campi::re::Quadro::Numero};
    TDecimale m_campione;
    int m_soci = 0;
    TDecimale m_primoTetto;
    TDecimale m_secondoTetto;
};
