#pragma once
/// @file
/// Section RW (92): investments and financial assets held abroad, five asset lines per element.
/// Each line computes the tax on financial assets (IVAFE), on real estate (IVIE) and on
/// crypto-assets, less the credit entered; element 1 also holds the summary of the whole section
/// (lines RW6 to RW8), which takes over the taxes due of the further elements. After every save and
/// delete the summary of the stored element 1 is rebuilt from all stored rows. Every row read or
/// written is the declaration's own (its extended code), never another declaration of the same
/// taxpayer.

#include "sections/core/campi/rw.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRW : public TModuloSezione<campi::rw::Quadro> {
public:
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    int DopoSalvataggio() override;

    /// Rewrites the summary columns of the stored element 1 of the declaration Chiave from the taxes
    /// due of all its stored rows; false when the write failed (reported).
    static bool AggiornaTotaliSuPrimoElemento(const QString &Chiave);

private:
    TDecimale m_finanziarie, m_immobili, m_cripto;
};
