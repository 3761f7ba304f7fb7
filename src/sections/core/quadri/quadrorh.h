#pragma once
/// @file
/// Section RH (13): the partnership's shares of income or loss from participations in other
/// partnerships and associations. Six participations, each with its type code; the calculation sums
/// them by type, offsets the losses of the participations in ordinary accounting, keeps the previous
/// losses within their ceiling and splits withholdings and credits by type for RN. Amounts are exact
/// decimals.

#include "sections/core/campi/rh.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRH : public TModuloSezione<campi::rh::Quadro> {
public:
    void Ripresa() override;
    void Calcolo() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

    /// The company state of the cover page, as the take-over left it.
    const QString &StatoSocieta() const { return m_stato; }

private:
    QString m_stato;
};
