#pragma once
/// @file
/// Section RE (6): the income of a partnership practising an art or profession. Fees and proceeds,
/// the costs (two deductions capped by a percentage of the fees, one by the number of partners) and
/// the Campione d'Italia reduction give the income of the section (RE20, read by RN). Three amounts
/// can be detailed in payment lists, whose key the row keeps in field 999. The rules shared with RF
/// and RG are TRedditoImpresa's. Amounts are exact decimals.

#include "sections/core/campi/re.h"
#include "sections/core/quadri/moduloimpresa.h"

class TQuadroRE : public TModuloImpresa<campi::re::Quadro> {
public:
    TQuadroRE();
    void Calcolo() override;
    int ControlloSalvataggio() override;

    /// The module's variables as the take-over left them.
    int Soci() const { return m_soci; }
    const TDecimale &PrimoTettoSoci() const { return m_primoTetto; }
    const TDecimale &SecondoTettoSoci() const { return m_secondoTetto; }

protected:
    void RipresaSezione() override;
    bool CampoSezione(int IdMask, int Valore, TModoCampo Modo) override;

private:
    int m_soci = 0;
    TDecimale m_primoTetto;
    TDecimale m_secondoTetto;
};
