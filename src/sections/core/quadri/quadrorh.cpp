#include "sections/core/quadri/quadrorh.h"

#include "sections/core/campi/fr.h"

#include "foundation/core/messaggi/eccezioni.h"

#include <algorithm>

using namespace campi::rh;

namespace {

const TRegistrazioneModulo<TQuadroRH> registrazioneRH;

} // namespace

void TQuadroRH::Ripresa()
{
    try {
        const TLetturaQuadri d = Dichiarazione();
        m_stato = d.PrimaRiga(campi::fr::Situazione)[campi::fr::Situazione];
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("Ripresa dati quadro RH"), {QStringLiteral("Dichiarazione: ") + Dichiarazione().Chiave()});
    }
}

void TQuadroRH::Calcolo()
{
    auto c = Campi();
    const auto v = [&c](TCampoQuadro<Quadro, TDecimale> Campo) { return c[Campo]; };
    const int n = static_cast<int>(Tipi.size());
    // the type code as a number: an empty or unreadable code is no type (0)
    const auto tipo = [&c](int k) { return c.Testo(Tipi[k]).trimmed().toInt(); };

    for (int k = 0; k < n; ++k) {
        const TDecimale quota = v(Quote[k]);
        if (quota < 0)
            c.Scrivi(Minimi[k], TDecimale());
        if (quota > 0 && quota < v(RitenuteY[k]))
            c.Scrivi(RitenuteY[k], quota);
    }

    TDecimale minimi, redditi, perdite, perditeTipo3, associazioni, societaSemplici, y, z;
    for (int k = 0; k < n; ++k) {
        const int t = tipo(k);
        const TDecimale quota = v(Quote[k]);
        if (t == 1 || t == 3)
            minimi += v(Minimi[k]);
        if ((t == 1 || t == 3 || t == 5 || t == 6) && quota > 0)
            redditi += quota;
        if (t == 1 && quota < 0)
            perdite -= quota;
        if (t == 3 && quota < 0)
            perditeTipo3 -= quota;
        if (t == 2 || t == 7)
            associazioni += quota;
        if (t == 4 || t == 8)
            societaSemplici += quota;
        y += v(RitenuteY[k]);
        z += v(CreditiZ[k]);
    }
    c.Scrivi(TotaleMinimi, minimi);
    c.Scrivi(TotaleRedditi, redditi);
    c.Scrivi(TotalePerdite, perdite);
    const TDecimale differenza = redditi - perdite;
    c.Scrivi(RedditoPartecipazioni, Massimo(minimi <= 0 ? differenza : Massimo(differenza, minimi), 0));
    const TDecimale reddito = v(RedditoPartecipazioni);

    // Previous losses: within the income above the floor and within the factor; the factor here is
    // 0.8 for a company in state "3" and 1 otherwise, the other way round from RF, RG and RD.
    const TDecimale sopraMinimo = Massimo(reddito - minimi, 0);
    const TDecimale quotaPerdite = Massimo(m_stato == QLatin1String("3") ? TDecimale::MoltiplicaDividi(reddito, 4, 5) : reddito, 0);
    const TDecimale tetto = Minimo(sopraMinimo, quotaPerdite);
    if (v(PerditePregresse1) > tetto)
        c.Scrivi(PerditePregresse1, tetto);
    const TDecimale residuo = reddito - minimi - v(PerditePregresse1);
    if (residuo < 0)
        c.Scrivi(PerditePregresse2, TDecimale());
    else if (v(PerditePregresse2) > residuo)
        c.Scrivi(PerditePregresse2, residuo);
    c.Scrivi(TotalePerditePregresse, v(PerditePregresse3) + v(PerditePregresse1) + v(PerditePregresse2));

    TDecimale nonAssorbita;
    if (!minimi.IsZero())
        nonAssorbita = v(TotalePerdite) - reddito;
    if (nonAssorbita < 0 || v(TotalePerdite).IsZero())
        nonAssorbita = TDecimale();
    c.Scrivi(PerditaNonAssorbita, nonAssorbita);

    if (v(TotalePerditePregresse) > reddito - minimi)
        c.Scrivi(TotalePerditePregresse, reddito - minimi);
    c.Scrivi(PerditeTipo3, perditeTipo3);
    c.Scrivi(RedditoRisultante, Massimo(minimi, reddito - v(TotalePerditePregresse) - v(PerditeTipo3)));
    c.Scrivi(QuoteAssociazioni, associazioni);
    c.Scrivi(QuoteSocietaSemplici, societaSemplici);
    c.Scrivi(TotaleRitenute, y);
    c.Scrivi(TotaleCrediti, z);

    TDecimale yAltre, zAltre, yAssociazioni, zAssociazioni, ySemplici, zSemplici;
    for (int k = 0; k < n; ++k) {
        const int t = tipo(k);
        TDecimale &yt = t == 2 ? yAssociazioni : t == 4 ? ySemplici : yAltre;
        TDecimale &zt = t == 2 ? zAssociazioni : t == 4 ? zSemplici : zAltre;
        yt += v(RitenuteY[k]);
        zt += v(CreditiZ[k]);
    }
    c.Scrivi(ImportiYPartecipazioni, yAltre);
    c.Scrivi(ImportiZPartecipazioni, zAltre);
    c.Scrivi(ImportiYAssociazioni, yAssociazioni);
    c.Scrivi(ImportiZAssociazioni, zAssociazioni);
    c.Scrivi(ImportiYSocietaSemplici, ySemplici);
    c.Scrivi(ImportiZSocietaSemplici, zSemplici);
}

bool TQuadroRH::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    if (Modo != TModoCampo::Entrata)
        return false;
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
