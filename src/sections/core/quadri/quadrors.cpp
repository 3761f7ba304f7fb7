#include "sections/core/quadri/quadrors.h"

#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/codicefiscale.h"

#include <QStringList>

#include <array>
#include <utility>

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

void TQuadroRS::ValoriPredefiniti()
{
    // a row loaded anew: the numbers and averages written for the previous one are not this row's
    m_periodiScritti = {};
    m_medieScritte = {};
    m_senzaCollegamento = false;
}

QList<TRigoOperativita> TQuadroRS::RighiOperativita()
{
    auto c = Campi();
    QList<TRigoOperativita> righi;
    for (std::size_t k = 0; k < 6; ++k)
        righi << TRigoOperativita{int(k), {c[rs::PrimiValori[k]], c[rs::SecondiValori[k]], c[rs::ValoriCorrenti[k]]},
                                  c[rs::NumeriPeriodi[k]], c[rs::Medie[k]]};
    righi << TRigoOperativita{6, {c[rs::Ricavi1953], c[rs::Ricavi1954], c[rs::Ricavi1955]}, c[rs::NumeroPeriodiRicavi],
                              c[rs::RicaviEffettivi]};
    return righi;
}

void TQuadroRS::MediaDelRigo(const TRigoOperativita &Rigo, int Periodi, const TDecimale &Totale)
{
    auto c = Campi();
    const std::size_t i = std::size_t(Rigo.Indice);
    const TImporto numero = i < 6 ? rs::NumeriPeriodi[i] : rs::NumeroPeriodiRicavi;
    const TImporto media = i < 6 ? rs::Medie[i] : rs::RicaviEffettivi;
    const bool valori = PeriodiDelRigo(Rigo) > 0;
    // what this opening wrote and the user has not changed since is the module's to write again
    const bool numeroNostro = m_periodiScritti[i] && *m_periodiScritti[i] == Rigo.Periodi;
    const bool mediaNostra = m_medieScritte[i] && *m_medieScritte[i] == Rigo.Media;
    if (!numeroNostro)
        m_periodiScritti[i].reset();
    if (!mediaNostra)
        m_medieScritte[i].reset();
    if (numeroNostro && !mediaNostra && !Rigo.Media.IsZero()) {
        // an average typed over the number the module gave: the average stays, the number goes
        c.Svuota(numero);
        m_periodiScritti[i].reset();
        return;
    }
    if (valori && (numeroNostro || SenzaPeriodi(Rigo))) {
        // values without a number of periods: the periods typed in the test, shown in the field
        c.Scrivi(numero, TDecimale(Periodi));
        m_periodiScritti[i] = c[numero];
    } else if (!valori && numeroNostro) {
        c.Svuota(numero);
        m_periodiScritti[i].reset();
    }
    if (valori && c[numero] > 0) {
        c.Scrivi(media, Totale / c[numero]);
        m_medieScritte[i] = c[media];
    } else if (!valori && mediaNostra) {
        // the values it came from are gone; an average typed without values stays as typed
        c.Scrivi(media, TDecimale());
        m_medieScritte[i].reset();
    }
}

void TQuadroRS::CalcolaSocietaNonOperativa()
{
    auto c = Campi();

    // the final balance of each reserve, when positive, otherwise zero
    c.Scrivi(rs::Saldo183, Massimo(c[rs::Saldo180] - c[rs::Saldo181] - c[rs::Saldo182], 0));
    c.Scrivi(rs::Saldo187, Massimo(c[rs::Saldo184] - c[rs::Saldo185] - c[rs::Saldo186], 0));
    c.Scrivi(rs::Saldo191, Massimo(c[rs::Saldo188] - c[rs::Saldo189] - c[rs::Saldo190], 0));

    // Each line's average over its number of periods; a line with values and neither a number nor
    // an average takes the number of periods typed in the test. An average without values, or
    // typed beside them without a number, stays as typed.
    const QList<TRigoOperativita> righi = RighiOperativita();
    const int periodi = PeriodiConValori(righi);
    TDecimale presunti;
    for (std::size_t k = 0; k < Coefficienti.size(); ++k) {
        c.Scrivi(rs::TotaliBeni[k], c[rs::PrimiValori[k]] + c[rs::SecondiValori[k]] + c[rs::ValoriCorrenti[k]]);
        MediaDelRigo(righi[qsizetype(k)], periodi, c[rs::TotaliBeni[k]]);
        c.Scrivi(rs::RicaviCategorie[k], percentuale(c[rs::Medie[k]], Coefficienti[k].Ricavi));
        presunti += c[rs::RicaviCategorie[k]];
    }
    c.Scrivi(rs::RicaviPresunti, presunti);
    MediaDelRigo(righi[6], periodi, c[rs::Ricavi1953] + c[rs::Ricavi1954] + c[rs::Ricavi1955]);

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
    // the save goes on: what is still wrong in the test is said, and keeps the declaration from
    // being verified until it is mended
    QStringList difetti;
    for (const TDifettoOperativita &d : DifettiPeriodiOperativita(RighiOperativita()))
        difetti << d.Testo.left(1).toUpper() + d.Testo.mid(1);
    if (!difetti.isEmpty())
        ViewMessaggio(QStringList{QStringLiteral("Test delle società non operative:")} + difetti +
                          QStringList{QStringLiteral("Il quadro viene salvato, ma la dichiarazione non può essere segnata come verificata "
                                                     "finché il test non è completo.")},
                      QStringLiteral("Quadro RS"), tmAttenzione);
    m_senzaCollegamento = Campi().Vuoto(rs::Collegamento);
    return 0;
}

int TQuadroRS::DopoSalvataggio()
{
    // said once the element is written, with what the missing link keeps from happening
    if (std::exchange(m_senzaCollegamento, false))
        ViewMessaggio({QStringLiteral("Il modulo del quadro RS è stato salvato senza il quadro di collegamento."),
                       QStringLiteral("Finché il campo \"Quadro di collegamento\" (RF, RG, RE, RH, RD o RJ) resta vuoto, nessun quadro "
                                      "riprende gli importi di questo modulo, e il reddito minimo del test delle società non operative "
                                      "non adegua il reddito del quadro RN."),
                       QStringLiteral("Indicare il quadro di collegamento e salvare di nuovo.")},
                      QStringLiteral("Quadro RS"), tmAttenzione);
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
