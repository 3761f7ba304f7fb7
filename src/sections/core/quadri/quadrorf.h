#pragma once
/// @file
/// Section RF (4): the business income of a partnership in ordinary accounting. From the result of
/// the accounts, the increases and decreases (with the coded ones of lines RF31 and RF55), the
/// floor amount, the agreed income of the biennial agreement or the Campione d'Italia reduction,
/// the previous losses within their ceiling, the ACE deduction within what RS leaves and the loss
/// of controlled foreign companies, it forms the income of the section (RF66, read by RN and the
/// partners). The rules shared with RG and RE are TRedditoImpresa's. Amounts are exact decimals.

#include "sections/core/campi/rf.h"
#include "sections/core/quadri/moduloimpresa.h"

class TQuadroRF : public TModuloImpresa<campi::rf::Quadro> {
public:
    TQuadroRF();
    void Imposta() override;
    void Calcolo() override;

    /// The module's variables as the take-over left them.
    const QString &StatoSocieta() const { return m_stato; }
    const TDecimale &EccedenzaAce() const { return m_eccedenzaAce; }

protected:
    void RipresaSezione() override;
    bool CampoSezione(int IdMask, int Valore, TModoCampo Modo) override;

private:
    TDecimale fabbricatiImpresa();

    QString m_stato;
    TDecimale m_eccedenzaAce;
};
