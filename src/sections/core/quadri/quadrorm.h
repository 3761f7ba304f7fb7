#pragma once
/// @file
/// Section RM (27): incomes taxed separately or by substitute taxes, one module per element. The
/// module offers the letter codes and the reference years of the lines, and computes the substitute
/// taxes at the rates entered and the 8 per cent tax less what was deducted from it (which may be
/// negative). The total of the substitute taxes on capital income (RM17 col. 3 of the file) is the
/// one of every module and sits on the first; after every save and delete the total of the stored
/// first module is rebuilt from all stored rows.

#include "sections/core/campi/rm.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRM : public TModuloSezione<campi::rm::Quadro> {
public:
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    void Ripresa() override;
    void Calcolo() override;
    int DopoSalvataggio() override;

    /// Rewrites the total of the substitute taxes of the stored first module of the declaration
    /// Chiave from all its stored rows; false when the write failed (reported).
    static bool AggiornaTotaleSuPrimoElemento(const QString &Chiave);

private:
    // the substitute taxes of the further modules, taken over on the first one
    TDecimale m_altreImposte;
};
