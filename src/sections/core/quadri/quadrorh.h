#pragma once
/// @file
/// Section RH (13): the partnership's shares of income or loss from participations in other
/// partnerships and associations, six participations (each with its type code) to a module. The
/// totals page of the first module holds the section's totals over the participations of every
/// module: it sums them by type, offsets the losses of the participations in ordinary accounting,
/// keeps the previous losses typed there within their ceiling and splits withholdings and credits by
/// type for RN; a further module has its participations only. After every save and delete the
/// totals of the stored first module are rebuilt from all stored rows. Amounts are exact decimals.

#include "sections/core/campi/rh.h"
#include "sections/core/moduli/moduloquadro.h"

#include <QList>

/// One participation of RH as the totals read it.
struct TPartecipazioneRH {
    int Tipo = 0;  ///< the type code; 0 without one (or not a number)
    TDecimale Quota, Minimo, Ritenute, Crediti;
    /// As the calculation keeps it: no floor amount with a loss, withholdings within a positive share.
    TPartecipazioneRH Limitata() const;
};

/// The totals page of RH: lines RH7 to RH15 and the withholdings and credits by type.
struct TTotaliRH {
    TDecimale TotaleMinimi, TotaleRedditi, TotalePerdite, PerditaNonAssorbita, RedditoPartecipazioni;
    TDecimale PerditePregresse1, PerditePregresse2, TotalePerditePregresse, PerditeTipo3, RedditoRisultante;
    TDecimale QuoteAssociazioni, QuoteSocietaSemplici, TotaleRitenute, TotaleCrediti;
    TDecimale RitenuteAltre, CreditiAltre, RitenuteAssociazioni, CreditiAssociazioni, RitenuteSocietaSemplici, CreditiSocietaSemplici;
};

/// The totals of the participations (as Limitata keeps them) with the previous losses typed on the
/// first module, the first two kept within their ceiling; Stato3: the company state "3", whose
/// ceiling is 80 per cent of the income.
TTotaliRH CalcolaTotaliRH(const QList<TPartecipazioneRH> &Partecipazioni, const TDecimale &PerditePregresse1,
                          const TDecimale &PerditePregresse2, const TDecimale &PerditePregresse3, bool Stato3);

class TQuadroRH : public TModuloSezione<campi::rh::Quadro> {
public:
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    int DopoSalvataggio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

    /// The company state of the cover page, as the take-over left it.
    const QString &StatoSocieta() const { return m_stato; }

    /// Rewrites the totals of the stored first module of the declaration Chiave from the
    /// participations of all its stored rows; false when the write failed (reported).
    static bool AggiornaTotaliSuPrimoElemento(const QString &Chiave);

private:
    QString m_stato;
    // the participations of the further modules, taken over on the first one
    QList<TPartecipazioneRH> m_altre;
};
