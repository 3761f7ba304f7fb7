#include "sections/core/quadri/quadrors.h"

#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/codicefiscale.h"

#include <array>

namespace rs = campi::rs;

namespace {

const TRegistrazioneModulo<TQuadroRS> registrazioneRS;

using TCampiRS = TCampiSezione<rs::Quadro>;

// Per category of assets: the coefficient of the presumed revenue and the percentage of the
// minimum income (both in hundredths of a per cent, so that 2.38 per cent stays exact).
struct TCoefficienti {
    int Ricavi;
    int Reddito;
};
constexpr std::array<TCoefficienti, 6> Coefficienti = {{{100, 75}, {300, 238}, {250, 200}, {200, 150}, {1500, 1200}, {50, 45}}};

TDecimale percentuale(const TDecimale &Importo, int Centesimi)
{
    return TDecimale::MoltiplicaDividi(Importo, Centesimi, 10000);
}

bool saldoOConteggio(int IdMask)
{
    for (const auto &campo : {rs::Saldo183, rs::Saldo187, rs::Saldo191})
        if (campo.Id == IdMask)
            return true;
    return IdMask == rs::NumeriPeriodi[0].Id;
}

void listeRS(TCampiRS &c, int IdMask)
{
    const TIdCampo<rs::Quadro> campo{IdMask};
    if (IdMask == rs::Collegamento.Id) {
        c.SvuotaLista(campo);
        for (const char *quadro : {"RF", "RG", "RE", "RH", "RD", "RJ"})
            c.AggiungiVoce(campo, QString::fromLatin1(quadro), QString());
    } else if (IdMask == rs::CausaEsclusione.Id) {
        c.Lista(rs::CausaEsclusione,
                {{"2", "per i soggetti che si trovano nel primo periodo d’imposta;"},
                 {"3", "per le società in amministrazione controllata o straordinaria;"},
                 {"4", "per le società e gli enti che controllano società ed enti i cui titoli sono negoziati in mercati "
                       "regolamentati italiani ed esteri o che sono da essi controllate, anche indirettamente;"},
                 {"5", "per le società esercenti pubblici servizi di trasporto;"},
                 {"6", "per le società con un numero di soci non inferiore a 50;"},
                 {"7", "per le società che nei due esercizi precedenti hanno avuto un numero di dipendenti mai inferiore alle "
                       "dieci unità;"},
                 {"8", "per le società in stato di fallimento, assoggettate a procedure di liquidazione giudiziaria, di "
                       "liquidazione coatta amministrativa ed in concordato preventivo;"},
                 {"9", "per le società che presentano un ammontare complessivo del valore della produzione (raggruppamento A "
                       "del conto economico) superiore al totale attivo dello stato patrimoniale;"},
                 {"10", "per le società partecipate da enti pubblici almeno nella misura del 20 per cento del capitale sociale;"},
                 {"11", "per le società che risultano congrue e coerenti ai fini degli studi di settore."}});
    } else if (IdMask == rs::Disapplicazione.Id || IdMask == rs::SecondaDisapplicazione.Id) {
        c.Lista(campo,
                {{"1", "accoglimento dell’istanza di interpello per la disapplicazione della disciplina delle società non "
                       "operative;"},
                 {"2", "mancata presentazione dell’istanza di interpello e sussistenza delle condizioni per la disapplicazione "
                       "della disciplina delle società non operative"},
                 {"3", "presentazione dell’istanza di interpello, in assenza di risposta positiva, e sussistenza delle "
                       "condizioni per la disapplicazione della disciplina delle società non operative"}});
    } else if (IdMask == rs::DisapplicazioneIrap.Id) {
        c.Lista(campo,
                {{"1", "accoglimento dell’istanza di interpello per la disapplicazione della disciplina in esame in relazione "
                       "all’IRAP"},
                 {"2", "mancata presentazione dell’istanza di interpello e sussistenza delle condizioni per la disapplicazione "
                       "della disciplina in esame in relazione all’IRAP"}});
    } else if (IdMask == rs::DisapplicazioneIva.Id) {
        c.Lista(campo,
                {{"1", "accoglimento dell’istanza di interpello per la disapplicazione della disciplina in esame in relazione "
                       "all’IVA"},
                 {"2", "mancata presentazione dell’istanza di interpello e sussistenza delle condizioni per la disapplicazione "
                       "della disciplina in esame in relazione all’IVA"},
                 {"3", "presentazione dell’istanza di interpello, in assenza di risposta positiva, e sussistenza delle "
                       "condizioni per la disapplicazione della disciplina in esame in relazione all’IVA"}});
    } else if (IdMask == rs::CodiceIva.Id) {
        c.Lista(campo, {{"1", ""}, {"2", ""}});
    } else if (IdMask == rs::CodiceInterpello.Id) {
        c.Lista(campo, {{"1", "in caso di mancata presentazione dell’istanza di interpello;"},
                        {"2", "in caso di presentazione dell’istanza di interpello, in assenza di risposta positiva"}});
    } else if (IdMask == rs::CausaEsclusionePerdite.Id) {
        c.SvuotaLista(campo);
        for (const char *codice : {"2", "3", "4", "5", "6", "7", "8", "9", "99"})
            c.AggiungiVoce(campo, QString::fromLatin1(codice), QString());
    } else if (IdMask == rs::CodicePerdite.Id) {
        c.Lista(campo, {{"1", ""}, {"2", ""}, {"3", ""}});
    } else if (IdMask == rs::ConservazioneElettronica.Id) {
        c.Lista(campo,
                {{"1", "qualora il contribuente, nel periodo d’imposta di riferimento, abbia conservato in modalità "
                       "elettronica almeno un documento rilevante ai fini tributari "},
                 {"2", "qualora il contribuente, nel periodo d’imposta di riferimento, non abbia conservato in modalità "
                       "elettronica alcun documento rilevante ai fini tributari(art.5, comma 1, del d.m.17 giugno 2014)."}});
    } else if (IdMask == rs::CodiceRigo42.Id) {
        c.Lista(campo, {{"A", ""}, {"B", ""}, {"C", ""}});
    } else if (IdMask == rs::PrimoCodiceAE.Id || IdMask == rs::SecondoCodiceAE.Id) {
        c.Lista(campo, {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}});
    } else if (IdMask == rs::TipoRapporto.Id) {
        c.Lista(campo, {{"01", "Conto corrente"},
                        {"02", "Conto deposito titoli e/o obbligazioni"},
                        {"03", "Conto deposito a risparmio libero/vincolato"},
                        {"04", "Rapporto fiduciario ex legge n. 1966/1939"},
                        {"05", "Gestione Collettiva del risparmio"},
                        {"06", "Gestione patrimoniale"},
                        {"07", "Certificati di deposito  e buoni fruttiferi"},
                        {"08", "Portafoglio"},
                        {"09", "Conto terzi individuale/globale"},
                        {"10", "Dopo incasso"},
                        {"11", "Cessione indisponibile"},
                        {"12", "Cassette di sicurezza"},
                        {"13", "Depositi chiusi"},
                        {"14", "Contratti derivati"},
                        {"15", "Carte di credito/debito"},
                        {"16", "Garanzie"},
                        {"17", "Crediti"},
                        {"18", "Finanziamenti"},
                        {"19", "Fondi pensione"},
                        {"20", "Patto compensativo"},
                        {"21", "Finanziamento in pool"},
                        {"22", "Partecipazione"},
                        {"98", "Operazione extra conto"},
                        {"99", "Altro rapporto"}});
    }
}

} // namespace

void TQuadroRS::Ripresa()
{
    auto c = Campi();
    // shown again when the link changes to another section while the mask is open
    const QString quadro = c[rs::Collegamento].trimmed();
    const bool impresa = quadro == QLatin1String("RF") || quadro == QLatin1String("RG") || quadro == QLatin1String("RE");
    c.Visibili({rs::Nascosto6041, rs::Nascosto6042}, !impresa);
}

void TQuadroRS::CalcolaSocietaNonOperativa()
{
    auto c = Campi();

    // the final balance of each reserve, when positive, otherwise zero
    c.Scrivi(rs::Saldo183, Massimo(c[rs::Saldo180] - c[rs::Saldo181] - c[rs::Saldo182], 0));
    c.Scrivi(rs::Saldo187, Massimo(c[rs::Saldo184] - c[rs::Saldo185] - c[rs::Saldo186], 0));
    c.Scrivi(rs::Saldo191, Massimo(c[rs::Saldo188] - c[rs::Saldo189] - c[rs::Saldo190], 0));

    // presumed revenue: the average of each category (kept when its count is not given) by its coefficient
    TDecimale presunti;
    for (std::size_t k = 0; k < Coefficienti.size(); ++k) {
        c.Scrivi(rs::TotaliBeni[k], c[rs::PrimiValori[k]] + c[rs::SecondiValori[k]] + c[rs::ValoriCorrenti[k]]);
        const TDecimale periodi = c[rs::NumeriPeriodi[k]];
        if (periodi > 0)
            c.Scrivi(rs::Medie[k], c[rs::TotaliBeni[k]] / periodi);
        c.Scrivi(rs::RicaviCategorie[k], percentuale(c[rs::Medie[k]], Coefficienti[k].Ricavi));
        presunti += c[rs::RicaviCategorie[k]];
    }
    c.Scrivi(rs::RicaviPresunti, presunti);

    const TDecimale periodiRicavi = c[rs::NumeroPeriodiRicavi];
    if (periodiRicavi > 0)
        c.Scrivi(rs::RicaviEffettivi, (c[rs::Ricavi1953] + c[rs::Ricavi1954] + c[rs::Ricavi1955]) / periodiRicavi);

    // non-operating only when the effective revenues are lower than the presumed ones: equal ones,
    // and a test still all zero, are operating
    c.Scrivi(rs::Esito, QString());
    if (c[rs::RicaviEffettivi] < c[rs::RicaviPresunti]) {
        c.Scrivi(rs::Esito, QStringLiteral("NON OPERATIVA"));
        TDecimale minimo;
        for (std::size_t k = 0; k < Coefficienti.size(); ++k) {
            c.Scrivi(rs::ValoriBeni[k], c[rs::ValoriCorrenti[k]]);
            minimo += percentuale(c[rs::ValoriBeni[k]], Coefficienti[k].Reddito);
        }
        c.Scrivi(rs::RedditoMinimoPresunto, minimo);
        // the adjusted minimum (RS20): the minimum less the reliefs (RS19 col. 2) and less the ACE
        // (col. 1), which lowers the minimum as it lowers the income it stands for and which RN and RD
        // count as ACE used; a negative adjustment stays as computed. A limit typed in 5022 caps it; an
        // empty limit is no limit (it would turn every minimum into 0)
        const TDecimale rettificato = c[rs::RedditoMinimoPresunto] - c[rs::ImportoDaSottrarre] - c[rs::ImportoAce];
        const TDecimale limite = c[rs::LimiteRedditoMinimo];
        c.Scrivi(rs::RedditoMinimoRettificato, limite <= 0 || limite > Massimo(rettificato, 0) ? rettificato : limite);
        c.Scrivi(rs::TotaleDerivato, c[rs::RedditoMinimoRettificato] + c[rs::ImportoDaSottrarre] + c[rs::ImportoAce]);
        c.Scrivi(rs::Differenza, c[rs::RedditoMinimoPresunto] - c[rs::TotaleDerivato]);
    } else {
        c.Scrivi(rs::Esito, QStringLiteral("OPERATIVA"));
        for (const auto &campo : rs::ValoriBeni)
            c.Scrivi(campo, TDecimale());
        for (const auto &campo : {rs::RedditoMinimoPresunto, rs::RedditoMinimoRettificato, rs::TotaleDerivato, rs::Differenza})
            c.Scrivi(campo, TDecimale());
    }
}

int TQuadroRS::ControlloSalvataggio()
{
    if (Campi().Vuoto(rs::Collegamento))
        ViewMessaggio({QStringLiteral("Il campo quadro di collegamento non è stato compilato")}, QString(), tmErrore);
    return 0;
}

bool TQuadroRS::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    auto c = Campi();
    if (IdMask == rs::ImportoEntroLimite.Id) {
        c.Limiti(rs::ImportoEntroLimite, QStringLiteral("0"), c[rs::LimiteRedditoMinimo].Testo());
        return false;
    }
    if (Modo == TModoCampo::Entrata) {
        listeRS(c, IdMask);
        return false;
    }
    if (Modo != TModoCampo::Uscita)
        return false;
    if (IdMask == rs::Collegamento.Id)
        Ripresa();
    else if (saldoOConteggio(IdMask) && c[TCampoMaschera<rs::Quadro, TDecimale>(IdMask)] < 0)
        ViewMessaggio({QStringLiteral("Saldo negativo")}, QString(), tmInformazione);
    else if (IdMask == rs::CodiceFiscale21.Id || IdMask == rs::CodiceFiscale22.Id)
        VerificaCodiceFiscale(c.Testo(TIdCampo<rs::Quadro>{IdMask}).trimmed(), QString(), QString(), false);
    return false;
}
