/*
 * Adds up the participations spread over all the modules of the section and keeps the totals on
 * the first one. CalcolaTotaliRH holds the arithmetic and touches neither form nor database, so
 * two paths share it: Calcolo feeds it the fields on screen plus m_altre, and
 * AggiornaTotaliSuPrimoElemento feeds it the stored rows after a save. Ripresa has to run before
 * Calcolo, because it loads m_altre and m_stato. Both paths pass each participation through
 * Limitata first, so they apply the same limits.
 */
#include "sections/core/quadri/quadrorh.h"

#include "sections/core/campi/fr.h"

#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <algorithm>

using namespace campi::rh;

namespace {

const TRegistrazioneModulo<TQuadroRH> registrazioneRH;

// the type code as a number: an empty or unreadable code is no type (0)
int tipoRH(const QString &Codice)
{
    return Codice.trimmed().toInt();
}

// The columns of the totals page and the figure of TTotaliRH each holds.
struct TTotaleRH {
    TCampoQuadro<Quadro, TDecimale> Campo;
    TDecimale TTotaliRH::*Valore;
};

// This one table drives the zeroing on further modules, the writing in Calcolo and the columns of
// the update statement, so a row added here takes effect in all three. PerditePregresse1 and
// PerditePregresse2 are input as well as output: the capped figure replaces the typed one.
const TTotaleRH TotaliPaginaRH[] = {
    {TotaleMinimi, &TTotaliRH::TotaleMinimi},
    {TotaleRedditi, &TTotaliRH::TotaleRedditi},
    {TotalePerdite, &TTotaliRH::TotalePerdite},
    {PerditaNonAssorbita, &TTotaliRH::PerditaNonAssorbita},
    {RedditoPartecipazioni, &TTotaliRH::RedditoPartecipazioni},
    {PerditePregresse1, &TTotaliRH::PerditePregresse1},
    {PerditePregresse2, &TTotaliRH::PerditePregresse2},
    {TotalePerditePregresse, &TTotaliRH::TotalePerditePregresse},
    {PerditeTipo3, &TTotaliRH::PerditeTipo3},
    {RedditoRisultante, &TTotaliRH::RedditoRisultante},
    {QuoteAssociazioni, &TTotaliRH::QuoteAssociazioni},
    {QuoteSocietaSemplici, &TTotaliRH::QuoteSocietaSemplici},
    {TotaleRitenute, &TTotaliRH::TotaleRitenute},
    {TotaleCrediti, &TTotaliRH::TotaleCrediti},
    {ImportiYPartecipazioni, &TTotaliRH::RitenuteAltre},
    {ImportiZPartecipazioni, &TTotaliRH::CreditiAltre},
    {ImportiYAssociazioni, &TTotaliRH::RitenuteAssociazioni},
    {ImportiZAssociazioni, &TTotaliRH::CreditiAssociazioni},
    {ImportiYSocietaSemplici, &TTotaliRH::RitenuteSocietaSemplici},
    {ImportiZSocietaSemplici, &TTotaliRH::CreditiSocietaSemplici},
};

// The amounts typed on the totals page that belong to the section as a whole: the first module's.
const TCampoQuadro<Quadro, TDecimale> TipizzatiPrimoModuloRH[] = {RedditoMinimo, PerditePregresse1, PerditePregresse2, PerditePregresse3};

// The participations of the stored rows that meet the condition.
QList<TPartecipazioneRH> partecipazioniSalvate(const TLetturaQuadri &Lettura, const TCondizioneQuadro<Quadro> &Condizione)
{
    QList<TNomeColonna<Quadro>> colonne;
    // The five arrays run in parallel, index k being one participation, so they must keep the same
    // length and order. Slots left empty are not skipped: with type 0 and zero amounts they add
    // nothing to the totals.
    for (std::size_t k = 0; k < Tipi.size(); ++k)
        colonne << Tipi[k] << Quote[k] << Minimi[k] << RitenuteY[k] << CreditiZ[k];
    QList<TPartecipazioneRH> p;
    for (const TRigaQuadro<Quadro> &r : Lettura.Righe(Condizione, colonne))
        for (std::size_t k = 0; k < Tipi.size(); ++k)
            p << TPartecipazioneRH{tipoRH(r[Tipi[k]]), r[Quote[k]], r[Minimi[k]], r[RitenuteY[k]], r[CreditiZ[k]]}.Limitata();
    return p;
}

} // namespace

// Works on a copy and leaves the original as it was. A negative share loses its minimum, and
// withholdings cannot exceed a positive share: 150 against a share of 100 becomes 100. With a zero
// or negative share the withholdings stay as they are.
TPartecipazioneRH TPartecipazioneRH::Limitata() const
{
    TPartecipazioneRH p = *this;
    if (p.Quota < 0)
        p.Minimo = TDecimale();
    if (p.Quota > 0 && p.Quota < p.Ritenute)
        p.Ritenute = p.Quota;
    return p;
}

TTotaliRH CalcolaTotaliRH(const QList<TPartecipazioneRH> &Partecipazioni, const TDecimale &PerditePregresse1,
                          const TDecimale &PerditePregresse2, const TDecimale &PerditePregresse3, bool Stato3)
{
    TTotaliRH t;
    for (const TPartecipazioneRH &p : Partecipazioni) {
        const int tipo = p.Tipo;
        if (tipo == 1 || tipo == 3)
            t.TotaleMinimi += p.Minimo;
        if ((tipo == 1 || tipo == 3 || tipo == 5 || tipo == 6) && p.Quota > 0)
            t.TotaleRedditi += p.Quota;
        // Losses are accumulated as positive amounts: a share of -400 adds 400. Those of type 1
        // are set against the income straight away, while those of type 3 are kept apart and
        // subtracted only in the last step.
        if (tipo == 1 && p.Quota < 0)
            t.TotalePerdite -= p.Quota;
        if (tipo == 3 && p.Quota < 0)
            t.PerditeTipo3 -= p.Quota;
        if (tipo == 2 || tipo == 7)
            t.QuoteAssociazioni += p.Quota;
        if (tipo == 4 || tipo == 8)
            t.QuoteSocietaSemplici += p.Quota;
        t.TotaleRitenute += p.Ritenute;
        t.TotaleCrediti += p.Crediti;
        // Types 2 and 4 have their own totals and every other type, 0 included, falls into the
        // third, so the three always add up to TotaleRitenute and TotaleCrediti.
        TDecimale &ritenute = tipo == 2 ? t.RitenuteAssociazioni : tipo == 4 ? t.RitenuteSocietaSemplici : t.RitenuteAltre;
        TDecimale &crediti = tipo == 2 ? t.CreditiAssociazioni : tipo == 4 ? t.CreditiSocietaSemplici : t.CreditiAltre;
        ritenute += p.Ritenute;
        crediti += p.Crediti;
    }
    const TDecimale minimi = t.TotaleMinimi;
    const TDecimale differenza = t.TotaleRedditi - t.TotalePerdite;
    // The sum of the minimums acts as a floor: incomes of 1,000, losses of 900 and minimums of 300
    // give 300 rather than 100. Without minimums a net loss gives zero.
    const TDecimale reddito = Massimo(minimi <= 0 ? differenza : Massimo(differenza, minimi), 0);
    t.RedditoPartecipazioni = reddito;

    // Previous losses: within the income above the floor and within the factor; the factor here is
    // 0.8 for a company in state "3" and 1 otherwise, the other way round from RF, RG and RD.
    const TDecimale sopraMinimo = Massimo(reddito - minimi, 0);
    const TDecimale quotaPerdite = Massimo(Stato3 ? TDecimale::MoltiplicaDividi(reddito, 4, 5) : reddito, 0);
    // With an income of 1,000 in state "3" the second limit is 800: minimums of 300 leave 700
    // above the floor and 700 applies, while minimums of 100 leave 900 and 800 applies.
    const TDecimale tetto = Minimo(sopraMinimo, quotaPerdite);
    t.PerditePregresse1 = PerditePregresse1 > tetto ? tetto : PerditePregresse1;
    const TDecimale residuo = reddito - minimi - t.PerditePregresse1;
    t.PerditePregresse2 = residuo < 0 ? TDecimale() : PerditePregresse2 > residuo ? residuo : PerditePregresse2;
    // The third loss enters as typed and only the total is capped further down. With income 1,000,
    // minimums 300 and losses of 500, 400 and 100, the second is cut to the remaining 200, the sum
    // is 800 and the total is brought back to 700.
    t.TotalePerditePregresse = PerditePregresse3 + t.PerditePregresse1 + t.PerditePregresse2;

    if (!minimi.IsZero())
        t.PerditaNonAssorbita = t.TotalePerdite - reddito;
    if (t.PerditaNonAssorbita < 0 || t.TotalePerdite.IsZero())
        t.PerditaNonAssorbita = TDecimale();

    if (t.TotalePerditePregresse > reddito - minimi)
        t.TotalePerditePregresse = reddito - minimi;
    t.RedditoRisultante = Massimo(minimi, reddito - t.TotalePerditePregresse - t.PerditeTipo3);
    return t;
}

void TQuadroRH::Ripresa()
{
    // Emptied before anything can fail, so that participations from an earlier load are not
    // counted; on a further module the list stays empty.
    m_altre.clear();
    try {
        const TLetturaQuadri d = Dichiarazione();
        m_stato = d.PrimaRiga(campi::fr::Situazione)[campi::fr::Situazione];
        // the first module totals the participations of every module
        if (Campi().Elemento() <= 1)
            m_altre = partecipazioniSalvate(d, Diverso(NumeroModulo, 1));
    } catch (const EAbort &) {
        // This handler must precede the general one, so that an abort reaches the caller instead
        // of being shown as an error.
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("Ripresa dati quadro RH"), {QStringLiteral("Dichiarazione: ") + Dichiarazione().Chiave()});
    }
}

void TQuadroRH::Calcolo()
{
    auto c = Campi();
    const int n = static_cast<int>(Tipi.size());
    QList<TPartecipazioneRH> partecipazioni;
    for (int k = 0; k < n; ++k) {
        const TPartecipazioneRH p =
            TPartecipazioneRH{tipoRH(c.Testo(Tipi[k])), c[Quote[k]], c[Minimi[k]], c[RitenuteY[k]], c[CreditiZ[k]]}.Limitata();
        // Writes back only what Limitata changed, so the form shows the same amounts that enter
        // the totals.
        if (p.Minimo != c[Minimi[k]])
            c.Scrivi(Minimi[k], p.Minimo);
        if (p.Ritenute != c[RitenuteY[k]])
            c.Scrivi(RitenuteY[k], p.Ritenute);
        partecipazioni << p;
    }
    // The two previous losses are spared from the zeroing because the user types them:
    // ControlloSalvataggio has to find them still there to refuse them, instead of their vanishing
    // unnoticed.
    if (c.Elemento() > 1) {
        // a further module holds its participations only: the section's totals are on the first
        for (const TTotaleRH &t : TotaliPaginaRH)
            if (t.Campo.Id != PerditePregresse1.Id && t.Campo.Id != PerditePregresse2.Id)
                c.Scrivi(t.Campo, TDecimale());
        return;
    }
    // The first module's own participations come from the fields, possibly not yet saved; m_altre
    // excludes module 1, so they are not counted twice.
    partecipazioni << m_altre;
    const TTotaliRH totali =
        CalcolaTotaliRH(partecipazioni, c[PerditePregresse1], c[PerditePregresse2], c[PerditePregresse3], m_stato == QLatin1String("3"));
    for (const TTotaleRH &t : TotaliPaginaRH)
        c.Scrivi(t.Campo, totali.*t.Valore);
}

int TQuadroRH::ControlloSalvataggio()
{
    auto c = Campi();
    if (c.Elemento() <= 1)
        return 0;
    // what is typed on the totals page belongs to the return once: on the first module
    for (const auto &campo : TipizzatiPrimoModuloRH)
        if (!c[campo].IsZero()) {
            ViewMessaggio({QStringLiteral("Il reddito minimo del rigo RH7 e le perdite di periodi precedenti si indicano nel modulo 1 "
                                          "del quadro RH, che tiene i totali di tutti i moduli."),
                           QStringLiteral("Nel modulo %1 vanno lasciati vuoti.").arg(c.Elemento())},
                          QString(), tmErrore);
            // Stops at the first amount found and takes the user to it; any others come up at the
            // next attempt.
            CampiModulo().SetFocusMaskObj(campo.Id);
            return 2;
        }
    return 0;
}

int TQuadroRH::DopoSalvataggio()
{
    // a save or a delete of any module may change the section's totals
    AggiornaTotaliSuPrimoElemento(Campi().Dichiarazione());
    return 0;
}

// Works from the stored rows alone, without the form, so it can correct the first module while
// another one is open.
bool TQuadroRH::AggiornaTotaliSuPrimoElemento(const QString &Chiave)
{
    try {
        const TLetturaQuadri lettura(Chiave);
        const auto primo = lettura.PrimaRiga(Uguale(NumeroModulo, 1), PerditePregresse1, PerditePregresse2, PerditePregresse3);
        // Without a first module there is nowhere to keep totals, which counts as success.
        if (!primo.Trovata())
            return true;
        const QString stato = lettura.PrimaRiga(campi::fr::Situazione)[campi::fr::Situazione];
        // every stored row of the declaration, the first module included
        const TTotaliRH totali = CalcolaTotaliRH(partecipazioniSalvate(lettura, TCondizioneQuadro<Quadro>{}), primo[PerditePregresse1],
                                                 primo[PerditePregresse2], primo[PerditePregresse3], stato == QLatin1String("3"));
        QStringList assegnazioni;
        QVariantList valori;
        // Column and value are added in the same pass because the placeholders are matched by
        // position; the key goes in last, for the one in the where clause.
        for (const TTotaleRH &t : TotaliPaginaRH) {
            assegnazioni << t.Campo.Testo() + QStringLiteral(" = ?");
            valori << QVariant::fromValue(totali.*t.Valore);
        }
        valori << Chiave;
        // one statement under the table's lock: the totals change together or not at all
        const QString tabella = GetNomeTabellaRes(Quadro::Numero);
        return EseguiSQLValori(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + assegnazioni.join(QStringLiteral(", ")) +
                                   QStringLiteral(" where key1 = ? and key2 = 1"),
                               valori, {tabella}, QStringLiteral("Totali del quadro RH"));
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("AggiornaTotaliSuPrimoElemento"), {QStringLiteral("Codice fiscale: ") + Chiave});
        return false;
    }
}

bool TQuadroRH::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    if (Modo != TModoCampo::Entrata)
        return false;
    // Finds which of the type fields raised the event; for any other field the search reaches the
    // end and no list is offered.
    const auto tipo = std::find_if(Tipi.begin(), Tipi.end(), [IdMask](const auto &c) { return c.Id == IdMask; });
    if (tipo == Tipi.end())
        return false;
    // codes 3 and 6 are no longer offered, but rows that hold them are still computed
    Campi().Lista(*tipo,
                  {{"1", "Contabilità Ordinaria"},
                   {"2", "associazioni fra artisti e professionisti"},
                   {"4", "società semplici"},
                   {"5", "società partecipata in contabilità ordinaria che ha attribuito, in caso di recesso, esclusione, "
                         "riscatto, riduzione del capitale o liquidazione, somme eccedenti il prezzo pagato per l'acquisto "
                         "della partecipazione"},
                   {"7", "associazione partecipata che ha attribuito, in caso di recesso, esclusione, riscatto, riduzione "
                         "del capitale o liquidazione, somme eccedenti il prezzo pagato per l'acquisto della partecipazione"},
                   {"8", "società semplice partecipata che ha attribuito, in caso di recesso, esclusione, riscatto, riduzione "
                         "del capitale o liquidazione, somme eccedenti il prezzo pagato per l'acquisto della partecipazione"}});
    return false;
}
