#pragma once
/// @file
/// Section RU (89): the tax credits, one credit code per element. Each element computes its residual
/// credit (RU12) and its totals; element 1 also holds the summary of the section (the limits of use
/// of the credits), which takes over from the further elements the credits of the "other credits"
/// codes and the residual credits of code 23. A residual that had to be set to 0 is listed in a
/// warning before saving. The code fields pick from the credit codes' table.

#include "sections/core/campi/ru.h"
#include "sections/core/moduli/moduloquadro.h"

/// The table of the credit codes (reference data: data/riferimento/tributi-ru-2025.json).
extern const QString TabellaCreditiRU;

/// True for the codes of the credits summed as "other credits" in the section's summary.
bool IsCodiceAltriCrediti(const QString &Codice);

class TQuadroRU : public TModuloSezione<campi::ru::Quadro> {
public:
    void ImpostaDopoAvvio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;

    /// The lines set to 0 by the last calculation ("RU12 - ", "RU515 - "), in order.
    const QString &RighiAzzerati() const { return m_azzerati; }

private:
    void selezionaCodiceTributo(const QList<int> &Campi, const QStringList &Codici = {});
    void descrizioneCredito();
    void riepilogo();
    QString codiceFiscale();

    // sums of the further elements, taken over on element 1
    TDecimale m_altriResiduo, m_altriRicevuto, m_altriSpettante;
    TDecimale m_codice23Primo, m_codice23Secondo;
    QString m_azzerati;
};
