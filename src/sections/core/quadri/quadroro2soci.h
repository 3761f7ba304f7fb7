#pragma once
/// @file
/// Section RO part 2 (24): one element per partner. The take-over gives the partner, by quota, the
/// share of the incomes, credits and losses of the income summary RN and of section CP; in a
/// limited partnership (SAS) the loss of the limited partners ("B") is capped at their capital and
/// the excess goes to all the other partners (general or not) by quota. Each share is rounded as its
/// field rounds it, and when the quotas make the whole company the rounding rest is shared out unit
/// by unit (QuoteRipartite), so the partners' shares of every amount add up to it exactly.

#include "sections/core/campi/ro2.h"
#include "sections/core/moduli/moduloquadro.h"

#include <QList>

#include <functional>

/// Amount x Quota / 100, not rounded; 0 when the quota is 0 or negative.
TDecimale QuotaImporto(const TDecimale &Quota, const TDecimale &Importo);

/// A partner's number (element) and quota.
struct TQuotaSocio {
    int Socio = 0;
    TDecimale Quota;
};
/// The shares of Soci (in their order) in Importo: Importo x quota / Totale rounded by Arrotonda (0 for
/// a quota of 0 or less). When the quotas make Totale the shares make the rounded amount exactly: the
/// units rounding left over (or took too much) go one at a time to the partners whose exact share
/// lost (or gained) most by rounding, among equal ones to the larger quota and then to the lower
/// number; every share stays within one unit of its exact value. A loss is shared by its size.
QList<TDecimale> QuoteRipartite(const QList<TQuotaSocio> &Soci, const TDecimale &Importo, const TDecimale &Totale,
                                const std::function<TDecimale(const TDecimale &)> &Arrotonda);
/// The share of Socio in Importo, as QuoteRipartite gives it; 0 for a partner not among Soci.
TDecimale QuotaRipartita(const QList<TQuotaSocio> &Soci, int Socio, const TDecimale &Importo, const TDecimale &Totale,
                         const std::function<TDecimale(const TDecimale &)> &Arrotonda);
/// What is said of partners' quotas that add up to Totale instead of 100 %.
QString TestoTotaleQuoteSoci(const TDecimale &Totale);
/// A codice fiscale on more than one partner line, with the numbers of those lines in order.
struct TCodiceSocioRipetuto {
    QString Codice;
    QList<int> Soci;
};
/// The codes that more than one of the partners (number, code) holds, compared trimmed and in upper
/// case, in the order of their first line; empty codes are not compared.
QList<TCodiceSocioRipetuto> CodiciSociRipetuti(const QList<std::pair<int, QString>> &Soci);
/// What is said of one code on several partner lines: every line named.
QString TestoCodiceSocioRipetuto(const TCodiceSocioRipetuto &Ripetuto);

class TQuadroRO2Soci : public TModuloSezione<campi::ro2::Quadro> {
public:
    void Imposta() override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

private:
    /// The take-over, also run when the quota, the deduction or the marks are left.
    void ripartisciRedditi();
    /// The quotas, qualities and capitals of every partner: the stored ones of the others and those
    /// the mask shows of this one.
    void leggiSoci();
    /// The element's share of Importo as Campo holds it (rounded as the field rounds).
    TDecimale quota(TCampoMaschera<campi::ro2::Quadro, TDecimale> Campo, const TDecimale &Importo);
    std::function<TDecimale(const TDecimale &)> arrotondaCome(TCampoMaschera<campi::ro2::Quadro, TDecimale> Campo);
    void visualizzaQuote();

    int m_etichetta = 0;
    // set by the take-over of the element shown, read by its calculation
    bool m_ripreso = false;  ///< the element's quota is not 0, so its shares were taken over
    bool m_sas = false;
    TDecimale m_perditaSocieta, m_importo4119;
    struct TSocio {
        TQuotaSocio Quota;
        bool Accomandante = false;
        TDecimale Capitale;
    };
    QList<TSocio> m_soci;
};
