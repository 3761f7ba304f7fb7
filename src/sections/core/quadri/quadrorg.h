#pragma once
/// @file
/// Section RG (5): the business income of a partnership in simplified accounting. Revenues and the
/// other positive components, costs and the other negative components (the coded ones of lines RG10
/// and RG22), the floor amount, the agreed income of the biennial agreement or the Campione d'Italia
/// reduction, the previous losses within their ceiling, the ACE deduction within what RS and RF leave
/// and the loss of controlled foreign companies give the income of the section (RG28, read by RN and
/// the partners). The rules shared with RF and RE are TRedditoImpresa's. Amounts are exact decimals.

#include "sections/core/campi/rg.h"
#include "sections/core/quadri/moduloimpresa.h"

class TQuadroRG : public TModuloImpresa<campi::rg::Quadro> {
public:
    TQuadroRG();
    void ValoriPredefiniti() override;
    void Calcolo() override;

    /// The module's variables as the take-over left them.
    const TDecimale &EccedenzaAce() const { return m_eccedenzaAce; }
    const QString &StatoSocieta() const { return m_stato; }

protected:
    void RipresaSezione() override;
    bool CampoSezione(int IdMask, int Valore, TModoCampo Modo) override;

private:
    TDecimale m_eccedenzaAce;
    QString m_stato;
};
