#pragma once
/// @file
/// The debts section (IdRes 86, table 86 of the F24 archive): one element per debt of the
/// declaration, with its origin, F24 tax code and section, amount, instalment plan, and the ids of
/// the F24 forms that hold its parts. The module answers the events of the mask: the origin list,
/// read-only fields, the field groups of the F24 section, the checks before saving (a duplicate
/// debt), the protection of debts already in blocked or sent forms, the status labels and the plan
/// (rateazione.h).
///
/// The rows are keyed by the declaration key, like every section's rows, and the F24 forms of the
/// debt are looked up by the same key.

#include "f24/core/selezionef24.h"
#include "sections/core/moduli/moduloquadro.h"

#include "foundation/core/configurazione/prgconf.h"

#include <QString>

#include <array>

inline constexpr int IdResQuadroDebiti = 86;

/// The origins of a debt (field 100): value and text, in the order the list shows them.
struct TVoceProvenienza {
    const char *Valore;
    const char *Testo;
};
const QList<TVoceProvenienza> &ProvenienzaDebito();

/// The origin of the debts this program passes.
inline constexpr int ProvenienzaDichiarazione = 2;

/// The eleven form ids of a debt: the part already paid (1110), then instalments 1 to 10.
const std::array<int, 11> &CampiIdF24Debito();

class TModuloDebiti : public TModuloQuadro {
public:
    TModuloDebiti() : TModuloQuadro(IdResQuadroDebiti) {}

    /// Every event of the mask: the dispatch table's, and 73 (before a delete: 3 cancels), 78
    /// (after it), 156 (before a duplicate: 4 refuses) and 157 (after it).
    int HandleEventDebiti(quint32 Evento, int IdMask, int Valore);

    void Imposta() override;
    void ValoriPredefiniti() override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

    /// Field groups and mandatory fields by the F24 section of the tax code (field 151).
    void AbilitaCampiSezioneF24();
    /// Status labels and the total paid through paid forms, after loading an element.
    void AggiornaStatoDebito();
    /// 2 when another debt of the declaration has the same eight keys (origin, tax code, first due
    /// date, period, body code, registration number, act code, insurance reference).
    int CheckInputMaschera();
    /// 3 when one of the debt's forms is blocked or was sent telematically (the debt stays).
    int EliminaDebito();
    /// The copy made by a duplicate loses its forms, due dates, amounts and instalments.
    void PuliscoCampiDuplicato(const QString &Chiave, int Key2);

private:
    QString chiave();
    bool utente();
    bool formBloccato(int IdMask);
    bool qualcheEtichettaStato();

    TSelezioneF24 m_selezione;
    int m_etichettaBloccata = 0;
    int m_etichettaSquadratura = 0;
    std::array<int, 11> m_etichetteStato{};  // labels 11..21: the part paid, instalments 1..10
    std::array<bool, 11> m_bloccati{};
    QString m_importoEntrato;
    QString m_codiceEntrato;
    int m_rateEntrate = -1;
    QStringList m_idDaEliminare;
};

/// The debts section of the declaration, modally.
bool ApriQuadroDebiti(const TPrgConfCurrDich &Dichiarazione);
/// The debts of the declaration recomputed and saved without a window (plans and interest).
bool RicalcolaQuadroDebiti(const TPrgConfCurrDich &Dichiarazione);
