#pragma once
/// @file
/// Section AC, held in two masks: the condominiums (95, one element each, the tax code linked to
/// the central registry, which gives the name) and their suppliers (96, one element each, tied to
/// a condominium by its tax code in column "collegam"). A new supplier is proposed for the
/// condominium of the declarant's last supplier; the condominium is picked among the declarant's own.

#include "sections/core/campi/ac.h"
#include "sections/core/campi/acf.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroACCondominio : public TModuloSezione<campi::ac::Quadro> {
public:
    void Imposta() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    int ControlloSalvataggio() override;
};

class TQuadroACFornitori : public TModuloSezione<campi::acf::Quadro> {
public:
    void Imposta() override;
    void Ripresa() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    int ControlloSalvataggio() override;

private:
    /// The condominium of the declarant's last supplier row (read by the take-over).
    QString m_ultimoCollegamento;
};
