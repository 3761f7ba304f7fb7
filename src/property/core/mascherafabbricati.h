#pragma once
/// @file
/// The module of the buildings mask (IdRes 51): identity and continuation link as on the land
/// mask, the revalued cadastral income, the use with the rent, its abatement and the minimum-rent
/// test, the IMU type, rate and main-home deduction shared with the declaration's other buildings,
/// and the element's IMU with advances and balances. After every save or delete the IRPEF marker,
/// and the IMU marker when a main home is involved, so that the edition recomputes the whole
/// section silently. A new module object serves each opening of the mask.

#include "property/core/mascheraimmobili.h"
#include "sections/core/campi/fb.h"
#include "sections/core/moduli/moduloquadro.h"

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/decimale.h"

#include <QString>

class TModuloFabbricati : public TModuloSezione<campi::fb::Tabella> {
public:
    /// Every event of the mask: those of the dispatch table, and 73 (before a delete: 3 cancels),
    /// 78 (after it) and 157 (after a duplicate).
    int HandleEventFabbricati(quint32 Evento, int IdMask, int Valore);

    void Imposta() override;
    void ValoriPredefiniti() override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    int DopoSalvataggio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    bool RiceveClick() const override { return true; }

    /// The page groups by the marks, the product of the factors and the use.
    void AbilitaCampiImuFabbricato();
    /// The revalued income, the rent after its abatement and the minimum-rent test.
    void CalcolaIrpef();
    /// The base rate of the State, the municipality's rate and deduction, the remaining deduction.
    void DeterminoAliquotaIMU();
    /// The deduction already taken and used by the declaration's other buildings.
    void DetrazioniAltriFabbricati();
    void CalcolaImuFabbricato();

    TDecimale Detrazione() const { return m_detrazione; }
    TDecimale DetrazioneResidua() const { return m_residua; }

private:
    QString codiceFiscale();
    /// The cadastral category in its one form (CategoriaCatastale), whatever form the row holds.
    QString categoriaCatastale();
    /// The declarant's legal form ("natura giuridica"), empty when not given or not readable.
    QString natura();
    bool continuazione();
    bool conDate();
    int utilizzo();
    void mostraPrincipale();
    void abbattimentoCanone();
    void canoneMinimo();
    void preparazioneImu();
    void calcolaImposta();
    bool esenteAbitazionePrincipale();
    bool gestioneContinuazioneFabbricati();
    void controlloDetrazione();

    QString m_tipoDichiarazione;
    QString m_idContinuaEntrato, m_categoriaEntrata, m_tipoEntrato;
    QString m_tipoCaricato;
    QString m_idCancellato;
    TDecimale m_detrazione, m_baseAltri, m_usataAltri, m_residua;
    bool m_detrazioneFinoImposta = false;
    int m_etichetta = 0;
    TAvvisiImmobile m_avvisi;
};

/// The buildings mask of the declaration, modally.
bool ApriQuadroFabbricati(const TPrgConfCurrDich &Dichiarazione);
/// Every building of the declaration recomputed and saved, without window.
bool RicalcolaQuadroFabbricati(const TPrgConfCurrDich &Dichiarazione);
/// When the IMU marker of the declaration's tax code exists: the silent recalculation, then the
/// marker goes.
void RicalcolaFabbricatiDaFileImu(const TPrgConfCurrDich &Dichiarazione);
/// The address of the Revenue Agency's page of local offices (installation setting, section
/// "Immobili", key "IndirizzoUfficiLocali"); empty when none is set.
QString IndirizzoVerificaUfficio();
