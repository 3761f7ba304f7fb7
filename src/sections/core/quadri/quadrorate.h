#pragma once
/// @file
/// The instalment options (38): the plan of the reference table of plans, the number of
/// instalments chosen within the plan's maximum, and the adjustment amounts gathered from RE, RF,
/// RG and RQ by the cover page's ISA and "parametri" ticks (ISA wins when both are ticked). The
/// F24 passing reads the stored row; a row without a plan is not saved.

#include "sections/core/campi/rate.h"
#include "sections/core/moduli/moduloquadro.h"

/// The table of the instalment plans of this edition.
QString TabellaPianiRate();

class TQuadroRateizzazione : public TModuloSezione<campi::rate::Quadro> {
public:
    void Imposta() override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

private:
    bool m_isa = false;
    bool m_parametri = false;
    TDecimale m_totaleKey82;
    TDecimale m_adeguamento;
};
