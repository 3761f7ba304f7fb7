#include "sections/core/quadri/quadrorl.h"

#include "sections/core/moduli/distintequadri.h"

#include "database/core/sql/dichiaranti.h"
#include "foundation/core/messaggi/messaggi.h"

using namespace campi::rl;

namespace {

const TRegistrazioneModulo<TQuadroRL> registrazioneRL;

// The amounts backed by payment lists, in the order their buttons are refreshed; each list is named
// by its field's id.
const TCampoQuadro<Quadro, TDecimale> ImportiConDistintaRL[] = {Rigo8Colonna1, Rigo8Colonna2,  Rigo9Colonna1,  Rigo10Colonna1, Rigo9Colonna2,
                                                        Rigo11Colonna1, Rigo12,        Rigo13Colonna1, Rigo13Colonna2, Rigo14Colonna1,
                                                        Rigo14Colonna2, Rigo15Colonna1, Rigo15Colonna2};

bool conDistinta(int IdMask)
{
    for (const auto &importo : ImportiConDistintaRL)
        if (importo.Id == IdMask)
            return true;
    return false;
}

// Emptied first, so that entering the field again does not append the same codes twice.
template <std::size_t N>
void lista(TCampiSezione<Quadro> &c, TIdCampo<Quadro> Campo, const TVoceLista (&Voci)[N])
{
    c.SvuotaLista(Campo);
    for (const TVoceLista &v : Voci)
        c.AggiungiVoce(Campo, QString::fromUtf8(v.Codice), QString::fromUtf8(v.Testo));
}

} // namespace

QString TQuadroRL::codiceFiscale()
{
    return GetCodFiscReale(Dichiarazione().Chiave());
}

void TQuadroRL::Imposta()
{
    // RitenuteUtili is hidden but still counts in TotaleRitenute and in the sums of Ripresa.
    Campi().Visibili({ChiaveDistinte, RitenuteUtili}, false);
}

bool TQuadroRL::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    auto c = Campi();
    TServiziDistinte &distinte = ServiziDistinte();
    if (Modo == TModoCampo::Uscita) {
        if (conDistinta(IdMask) && distinte.Conta && distinte.Totale) {
            const QString rigo = QString::number(IdMask);
            // The count comes first because an amount without a list may be typed freely. With a
            // list totalling 500 and 450 in the field, the message appears and the focus returns;
            // the amount itself is not changed.
            if (distinte.Conta(CampiModulo(), codiceFiscale(), rigo, ChiaveDistinte.Id) > 0 &&
                distinte.Totale(CampiModulo(), codiceFiscale(), rigo, ChiaveDistinte.Id) != CampiModulo().GetMaskObjAsDecimale(IdMask)) {
                ViewMessaggio({QStringLiteral("L'importo è diverso da quanto indicato nella distinta, modificare la distinta")}, QString(),
                              tmInformazione);
                CampiModulo().SetFocusMaskObj(IdMask);
            }
        }
        return false;
    }
    if (Modo == TModoCampo::Bottone) {
        if (conDistinta(IdMask) && distinte.Apri)
            distinte.Apri(CampiModulo(), codiceFiscale(), IdMask, QString::number(IdMask), ChiaveDistinte.Id);
        return false;
    }
    if (Modo != TModoCampo::Entrata)
        return false;
    // The upper limit of a withholding is read from its income at each entry: with Utili at 1000,
    // RitenuteUtili is limited to 0 to 1000.
    if (IdMask == CodiceUtili.Id)
        lista(c, CodiceUtili, CodiciUtili);
    else if (IdMask == CodiceRedditiCapitale.Id)
        lista(c, CodiceRedditiCapitale, CodiciRedditiCapitale);
    else if (IdMask == RitenuteUtili.Id)
        c.Limiti(RitenuteUtili, QStringLiteral("0"), c[Utili].Testo());
    else if (IdMask == RitenuteRedditiCapitale.Id)
        c.Limiti(RitenuteRedditiCapitale, QStringLiteral("0"), c[RedditiCapitale].Testo());
    // the computed totals stay read-only
    return IdMask == TotaleImporti.Id || IdMask == TotaleRitenute.Id || IdMask == RedditoNetto.Id;
}

void TQuadroRL::Ripresa()
{
    if (const auto &aggiorna = ServiziDistinte().AggiornaBottone) {
        const QString codice = codiceFiscale();
        for (const auto &importo : ImportiConDistintaRL)
            aggiorna(CampiModulo(), codice, importo.Id, QString::number(importo.Id), ChiaveDistinte.Id);
    }
    // Module 1 is left out because Calcolo adds its current fields itself; including it would
    // count them twice. The results follow the order of the fields: 0 and 2 are incomes, 1 and 3
    // withholdings.
    const auto altri = Dichiarazione().Somme(Maggiore(NumeroModulo, 1), Utili, RitenuteUtili, RedditiCapitale, RitenuteRedditiCapitale);
    m_altriRedditi = altri[0] + altri[2];
    m_altreRitenute = altri[1] + altri[3];
}

void TQuadroRL::Calcolo()
{
    auto c = Campi();
    const auto v = [&c](TCampoQuadro<Quadro, TDecimale> Campo) { return c[Campo]; };
    // RN takes these two totals from the first RL row alone, so the other modules must already be
    // in them.
    if (c.Elemento() == 1) {
        c.Scrivi(TotaleImporti, v(Utili) + v(RedditiCapitale) + m_altriRedditi);
        c.Scrivi(TotaleRitenute, v(RitenuteUtili) + v(RitenuteRedditiCapitale) + m_altreRitenute);
    }
    c.Scrivi(TotaleRedditi, v(Rigo8Colonna1) + v(Rigo9Colonna1) + v(Rigo10Colonna1) + v(Rigo11Colonna2) + v(Rigo12) + v(Rigo13Colonna1) +
                                v(Rigo14Colonna1) + v(Rigo15Colonna1));
    c.Scrivi(TotaleSpese, v(Rigo8Colonna2) + v(Rigo9Colonna2) + v(Rigo10Colonna2) + v(Rigo13Colonna2) + v(Rigo14Colonna2) + v(Rigo15Colonna2));
    // Reads back the two totals just written, so it must stay last. There is no floor at zero:
    // 1000 less 1200 gives -200.
    c.Scrivi(RedditoNetto, v(TotaleRedditi) - v(TotaleSpese));
}
