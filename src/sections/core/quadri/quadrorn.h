#pragma once
/// @file
/// Section RN (22): the income summary. Its take-over gathers the incomes of RF, RG and RE, of land
/// and buildings (the property calculators) and the amounts of RD, RH, RL, RP, RM, TR, RS and RS
/// part 3 of the current declarant; its calculation applies the minimum income of a non-operating
/// company (decided by the test stored in RS) and forms the three totals. Amounts are exact
/// decimals; the fields' input kinds round them where they are written.

#include "sections/core/campi/rn.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRN : public TModuloSezione<campi::rn::Quadro> {
public:
    // the frame's hooks: set-up (54), after the start (56), take-over (91), calculation (92), a field's
    // events (60-63)
    void Imposta() override { NascondiCampiRN(); }
    // a mask whose take-over does not run (read-only, manual calculation) still follows the test
    void ImpostaDopoAvvio() override
    {
        m_nonOperativa = LeggiEsitoNonOperativa();
        MostraPaginaNonOperative();
    }
    void Ripresa() override { CalcolaQuadroRN(); }
    void Calcolo() override { CalcolaTotaliRN(); }
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override { return GestioneCampoRN(IdMask, Valore, Modo); }

    /// The outcome of the non-operating test stored in RS: true when the company is non-operating,
    /// with the minimum income and the comparison amount kept.
    bool LeggiEsitoNonOperativa();
    /// The page group of the non-operating company's figures, shown only for such a company.
    static constexpr int PaginaNonOperative = 3;

private:
    void NascondiCampiRN();
    void MostraPaginaNonOperative();
    void CalcolaQuadroRN();
    void CalcolaTotaliRN();
    bool GestioneCampoRN(int IdMask, int Valore, TModoCampo Modo);
    void CalcolaTerreniRN();
    void CalcolaFabbricatiRN();

    // set by the take-over, read by the calculation and the field routine
    bool m_nonOperativa = false;
    TDecimale m_redditoMinimo, m_importoConfronto;
    TDecimale m_redditoRF, m_redditoRG;
    QString m_collegamento;
    QString m_collegamentoTest;  // the link of the RS element that holds the non-operating test
    bool m_adeguato = false;
    TDecimale m_sogliaRF, m_sogliaRG, m_sogliaRH;
};
