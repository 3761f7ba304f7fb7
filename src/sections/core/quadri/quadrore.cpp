#include "sections/core/quadri/quadrore.h"

#include "sections/core/campi/ro2.h"
#include "sections/core/calcoli/campione.h"
#include "sections/core/moduli/distintequadri.h"

using namespace campi::re;

namespace {

const TRegistrazioneModulo<TQuadroRE> registrazioneRE;

// The amounts that can be detailed in a payment list, each named in the list by its own id.
const TCampoQuadro<Quadro, TDecimale> ImportiConDistintaRE[] = {Rigo15Colonna2, Rigo16Colonna1, Rigo16Colonna2};

} // namespace

TQuadroRE::TQuadroRE() = default;

int TQuadroRE::ControlloSalvataggio()
{
    // RE never refuses a save
    m_impresa.Controllo(CampiModulo());
    return 0;
}

void TQuadroRE::RipresaSezione()
{
    const TLetturaQuadri d = Dichiarazione();
    m_campione = AbbattimentoReddito(d, QStringLiteral("9"));
    if (const auto &aggiorna = ServiziDistinte().AggiornaBottone) {
        const QString codice = CodiceFiscaleReale(d.Chiave());
        for (const auto &importo : ImportiConDistintaRE)
            aggiorna(CampiModulo(), codice, importo.Id, QString::number(importo.Id), ChiaveDistinte.Id);
    }
    m_impresa.Ripresa(CampiModulo(), d);
    m_soci = static_cast<int>(d.Righe(campi::ro2::QuotaReddito).size());
    m_primoTetto = TDecimale(m_soci) * TDecimale(10000);
    m_secondoTetto = TDecimale(m_soci) * TDecimale(5000);
}

void TQuadroRE::Calcolo()
{
    auto c = Campi();
    const auto v = [&c](TCampoQuadro<Quadro, TDecimale> Campo) { return c[Campo]; };

    c.Scrivi(Rigo5Colonna3, v(Rigo5Colonna1) + v(Rigo5Colonna2));
    c.Scrivi(TotaleCompensi, v(Compensi) + v(AltriCompensi) + v(Plusvalenze) + v(Rigo5Colonna3));
    // a total made only of line RE3 is cleared
    if (v(AltriCompensi) == v(TotaleCompensi))
        c.Scrivi(TotaleCompensi, TDecimale());
    c.Scrivi(Rigo15Colonna3, Massimo(v(Rigo15Colonna1) + v(Rigo15Colonna2), 0));
    const TDecimale unoPerCento = TDecimale::MoltiplicaDividi(v(TotaleCompensi) - v(Plusvalenze), 1, 100);
    c.Scrivi(Rigo16Colonna3, Massimo(Minimo(v(Rigo16Colonna1) + v(Rigo16Colonna2), unoPerCento), 0));
    c.Scrivi(Rigo17Colonna4, Massimo(v(Rigo17Colonna2) + v(Rigo17Colonna3), 0));
    c.Scrivi(TotaleSpese, v(Rigo7) + v(Rigo8) + v(Rigo9) + v(Rigo10) + v(Rigo11) + v(Rigo12) + v(Rigo13) + v(Rigo14) +
                              v(Rigo15Colonna3) + v(Rigo16Colonna3) + v(Rigo17Colonna4) + v(Rigo19Colonna1) + v(Rigo18Colonna4));
    c.Scrivi(Reddito, v(TotaleCompensi) - v(TotaleSpese) - m_campione);
}

bool TQuadroRE::CampoSezione(int IdMask, int, TModoCampo Modo)
{
    auto c = Campi();

    if (IdMask == Rigo15Colonna1.Id) {
        const TDecimale duePerCento = TDecimale::MoltiplicaDividi(c[TotaleCompensi] - c[Plusvalenze], 2, 100);
        c.Limiti(Rigo15Colonna1, QStringLiteral("0"), duePerCento.Testo());
        return false;
    }
    if (IdMask == Rigo18Colonna4.Id) {
        c.Limiti(Rigo18Colonna4, (c[Rigo18Colonna1] + c[Rigo18Colonna3] + c[Rigo18Colonna2]).Testo(), QStringLiteral("99999999"));
        return false;
    }
    if (IdMask == Rigo17Colonna2.Id) {
        c.Limiti(Rigo17Colonna2, c[Rigo17Colonna1].Testo(), m_primoTetto.Testo());
        return false;
    }
    if (IdMask == Rigo17Colonna3.Id) {
        c.Limiti(Rigo17Colonna3, QStringLiteral("0"), m_secondoTetto.Testo());
        return false;
    }
    if (Modo == TModoCampo::Bottone) {
        if (const auto &apri = ServiziDistinte().Apri) {
            for (const auto &importo : ImportiConDistintaRE)
                if (importo.Id == IdMask)
                    apri(CampiModulo(), CodiceFiscaleReale(Dichiarazione().Chiave()), IdMask, QString::number(IdMask), ChiaveDistinte.Id);
        }
        return false;
    }
    // computed fields: read-only
    return Modo == TModoCampo::Entrata && IdMask == Rigo15Colonna3.Id;
}
