#pragma once
/// @file
/// Section RG (5): the business income of a partnership in simplified accounting. Revenues and the
/// other positive components, costs and the other negative components (the coded ones of lines RG10
/// and RG22), the floor amount, the agreed income of the biennial agreement or the Campione d'Italia
/// reduction, the previous losses within their ceiling, the ACE deduction within what RS and RF leave
/// and the loss of controlled foreign companies give the income of the section (RG28, read by RN and
/// the partners). The rules shared with RF and RE are TRedditoImpresa's. Amounts are exact decimals.

#include "sections/core/campi/rg.h"
#include "sections/core/moduli/moduloquadro.h"
#include "sections/core/calcoli/redditoimpresa.h"

class TQuadroRG : public TModuloSezione<campi::rg::Quadro> {
public:
    TQuadroRG();
    void Imposta() override;
    void ValoriPredefiniti() override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

    /// The module's variables as the take-over left them.
    const TDecimale &AbbattimentoCampione() const { return m_campione; }
    const TDecimale &EccedenzaAce() const { return m_eccedenzaAce; }
    const QString &StatoSocieta() const { return m_stato; }

private:
    void ripresa();

    TRedditoImpresa m_impresa{campi::rg::Quadro::Numero};
    TDecimale m_campione;
    TDecimale m_eccedenzaAce;
    QString m_stato;
};
