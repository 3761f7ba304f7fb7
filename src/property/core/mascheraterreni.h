#pragma once
/// @file
/// The module of the land mask (IdRes 50): identity and continuation link of each element, title,
/// revalued incomes, dates of possession, the IMU data with the municipality's rates and the
/// element's IMU, the checks before saving; after every save or delete the IRPEF marker. A new
/// module object serves each opening of the mask.

#include "property/core/mascheraimmobili.h"
#include "sections/core/campi/te.h"
#include "sections/core/moduli/moduloquadro.h"

#include "foundation/core/configurazione/prgconf.h"

#include <QString>

class TModuloTerreni : public TModuloSezione<campi::te::Tabella> {
public:
    /// Every event of the mask: those of the dispatch table, and 73 (before a delete: 3 cancels),
    /// 78 (after it) and 157 (after a duplicate).
    int HandleEventTerreni(quint32 Evento, int IdMask, int Valore);

    void Imposta() override;
    void ValoriPredefiniti() override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    int DopoSalvataggio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    bool RiceveClick() const override { return true; }

    /// The page groups by the IRPEF and IMU marks.
    void AbilitaCampiImuTerreno();
    /// The revalued incomes (118, 121) and the element's IMU (147 to 155) from the fields.
    void CalcolaRedditiTerreno();
    void CalcolaImuTerreno();
    /// 146 empty becomes 1, 148 the base rate, 149 the municipality's rate when the table has it.
    void LookupAliquota();

private:
    bool continuazione();
    bool conDate();
    QString codiceFiscale();
    void mostraPrincipale();
    bool gestioneContinuazioneTerreni();

    QString m_tipoDichiarazione;
    QString m_idContinuaEntrato;
    QString m_idCancellato;
    int m_etichetta = 0;
    TAvvisiImmobile m_avvisi;
};

/// The land mask of the declaration, modally.
bool ApriQuadroTerreni(const TPrgConfCurrDich &Dichiarazione);
