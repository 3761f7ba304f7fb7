#include "sections/core/quadri/quadrorate.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "sections/core/campi/fr.h"
#include "sections/core/campi/re.h"
#include "sections/core/campi/rf.h"
#include "sections/core/campi/rg.h"
#include "sections/core/campi/rq.h"

#include "sections/core/moduli/aiutiquadri.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "masks/core/definizione/regoleinput.h"

#include <algorithm>

using namespace campi::rate;

namespace {

const TRegistrazioneModulo<TQuadroRateizzazione> registrazioneRateizzazione;

const QString ColonnaDescrizione = QStringLiteral("descrizion");
const QString ColonnaNumeroRate = QStringLiteral("numerorate");

} // namespace

QString TabellaPianiRate()
{
    return QStringLiteral("tbgen_f24_" EDIZIONE_ANNO "_rtkqw");
}

void TQuadroRateizzazione::Imposta()
{
    auto c = Campi();
    c.Bottone(CodicePiano, VK_F8, QStringLiteral("Tabella"));
    c.Visibili({AdeguamentoParametri, TotaleAdeguamento}, false);
}

void TQuadroRateizzazione::Ripresa()
{
    namespace fr = campi::fr;
    namespace re = campi::re;
    namespace rf = campi::rf;
    namespace rg = campi::rg;
    namespace rq = campi::rq;
    const TLetturaQuadri d = Dichiarazione();
    const TRigaQuadro<fr::Quadro> frontespizio = d.PrimaRiga(fr::TipoISA, fr::TipoParametri);
    m_isa = !frontespizio[fr::TipoISA].isEmpty();
    m_parametri = !m_isa && !frontespizio[fr::TipoParametri].isEmpty();

    m_totaleKey82 = d.Somma(re::ImportoAdeguamento) + d.Somma(rf::ImportoAdeguamento) + d.Somma(rg::ImportoAdeguamento);
    m_adeguamento = 0;
    if (m_isa)
        m_adeguamento = d.Somma(rq::AdeguamentoISA);
    else if (m_parametri)
        m_adeguamento = d.Somma(re::SecondoRisultatoISA) + d.Somma(rf::SecondoRisultatoISA) + d.Somma(rg::SecondoRisultatoISA);
}

void TQuadroRateizzazione::Calcolo()
{
    auto c = Campi();
    if (c[RateScelte] == 0)
        c.Scrivi(RateScelte, 1);
    if (c[RateMassime] < c[RateScelte])
        c.Scrivi(RateScelte, c[RateMassime]);
    if (c[RateScelte] == 0)
        c.Scrivi(RateScelte, 1);

    c.Scrivi(AdeguamentoParametri, 0);
    c.Scrivi(AdeguamentoISA, 0);
    c.Scrivi(TotaleAdeguamento, m_totaleKey82);
    if (m_isa)
        c.Scrivi(AdeguamentoISA, m_adeguamento);
    if (m_parametri)
        c.Scrivi(AdeguamentoParametri, m_adeguamento);
}

int TQuadroRateizzazione::ControlloSalvataggio()
{
    auto c = Campi();
    if (c[CodicePiano] != 0)
        return 0;
    ViewMessaggio({QStringLiteral("Flag rateizzazione obbligatorio!!")}, QString(), tmErrore);
    c.Fuoco(CodicePiano);
    return 2;
}

bool TQuadroRateizzazione::GestioneCampo(int IdMask, int Valore, TModoCampo Modo)
{
    Q_UNUSED(Valore)
    auto c = Campi();
    if (IdMask == CodicePiano.Id && Modo == TModoCampo::Uscita) {
        // the typed code reaches the lookup as a bound value
        QVariantList valori{QVariant(), QVariant()};
        if (GetValoreCampi(TabellaPianiRate(), QStringLiteral("key1"), c.Testo(CodicePiano).trimmed(),
                           {ColonnaDescrizione, ColonnaNumeroRate}, valori, false)) {
            c.ScriviTesto(DescrizionePiano, valori[0].toString().trimmed());
            c.ScriviTesto(RateMassime, valori[1].toString().trimmed());
        }
    } else if (IdMask == CodicePiano.Id && Modo == TModoCampo::Bottone) {
        SelezionaRate(CampiModulo(), TabellaPianiRate(), CodicePiano.Id, DescrizionePiano.Id, RateMassime.Id);
    } else if (IdMask == RateScelte.Id && Modo == TModoCampo::Entrata) {
        c.SvuotaLista(RateScelte);
        // without a plan the number is 1 (the calculation writes it)
        for (int i = 1; i <= std::max(1, c[RateMassime]); ++i)
            c.AggiungiVoce(RateScelte, QString::number(i), QString());
    }
    return false;
}
