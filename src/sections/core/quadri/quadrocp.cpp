#include "sections/core/quadri/quadrocp.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/valori/arrotondamento.h"

namespace cp = campi::cp;

namespace {

using TCampiCP = TCampiSezione<cp::Quadro>;

// The substitute tax at the rate of the code, in whole euro; 0 for any other code.
TDecimale impostaSostitutiva(const TDecimale &Incremento, const QString &Aliquota)
{
    if (Aliquota == QLatin1String("10") || Aliquota == QLatin1String("12") || Aliquota == QLatin1String("15"))
        return ArrotondaImporto(0, Incremento * Aliquota.toInt() / 100);
    return {};
}

void listaAliquote(TCampiCP &c, TIdCampo<cp::Quadro> Campo)
{
    c.Lista(Campo, {{"10", "10% art. 20 bis"}, {"12", "12% art. 20 bis"}, {"15", "15% art. 20 bis"}});
}

void listaCessazione(TCampiCP &c, TIdCampo<cp::Quadro> Campo)
{
    c.Lista(Campo,
             {{"1", "il contribuente ha modificato l’attività svolta nel corso del biennio concordatario rispetto a quella "
                    "esercitata nel periodo d’imposta precedente il biennio stesso"},
              {"2", "il contribuente ha cessato l’attività"},
              {"3", "il dichiarante è risultato interessato da operazione di conferimento"},
              {"5", "il contribuente ha dichiarato ricavi di cui all’art. 85, comma 1, esclusi quelli di cui alle lettere c), "
                    "d) ed e), del TUIR, o compensi di cui all’art. 54, comma 1, del medesimo testo unico di ammontare "
                    "superiore al limite stabilito dal decreto di approvazione o revisione dei relativi ISA maggiorato del "
                    "50 per cento"},
              {"6", "il contribuente si sia trovato in presenza di circostanze eccezionali, individuate con decreto del "
                    "Ministro dell’economia e delle finanze del 14 giugno 2024, che hanno determinano minori redditi "
                    "effettivi o minori valori della produzione netta effettivi, eccedenti la misura del 30 per cento "
                    "rispetto a quelli oggetto del concordato"}});
}

void listaDecadenza(TCampiCP &c, TIdCampo<cp::Quadro> Campo)
{
    c.Lista(Campo,
             {{"1", "a seguito di accertamento, nei periodi di imposta oggetto del concordato o in quello precedente, risulta "
                    "l’esistenza di attività non dichiarate o l’inesistenza o l’indeducibilità di passività dichiarate, per "
                    "un importo superiore al 30 per cento dei ricavi dichiarati, ovvero risultano commesse altre violazioni "
                    "di non lieve entità"},
              {"2", "a seguito di modifica o integrazione della dichiarazione dei redditi ai sensi dell’art. 2, comma 8, del "
                    "d.P.R. n. 322 del 1998, i dati e le informazioni dichiarate dal contribuente determinano una "
                    "quantificazione diversa dei redditi o del valore della produzione netta rispetto a quelli in base ai "
                    "quali è avvenuta l’accettazione della proposta di concordato"},
              {"3", "sono indicati, nella dichiarazione dei redditi, dati non corrispondenti a quelli comunicati ai fini "
                    "della definizione della proposta di concordato"},
              {"4", "ricorre una delle ipotesi di cui all’art. 11 del decreto CPB ovvero vengono meno i requisiti di cui "
                    "all’art. 10, comma 2, del medesimo decreto"},
              {"5", "è omesso il versamento delle somme dovute a seguito delle attività di cui all’art. 12, comma 2, "
                    "decreto CPB"}});
}

} // namespace

TImponibileTerreniCDIAP CalcolaImponibileTerreniCDIAP(const TDecimale &Dominicale, const TDecimale &Agrario)
{
    const TDecimale totale = Dominicale + Agrario;
    TDecimale imponibile;
    if (totale > 15000)
        imponibile = totale - 15000 + 2500;
    else if (totale > 10000)
        imponibile = ArrotondaImporto(0, (totale - 10000) / 2);
    const TDecimale nonImponibile = totale - imponibile;
    // each part takes the share of the total that dominical and agrarian income have
    const auto parte = [&totale](const TDecimale &Importo, const TDecimale &Reddito) {
        return totale > 0 ? TDecimale::MoltiplicaDividi(Importo, Reddito, totale) : TDecimale();
    };
    TImponibileTerreniCDIAP r;
    r.DominicaleImponibile = ArrotondaImporto(0, parte(imponibile, Dominicale));
    r.DominicaleNonImponibile = ArrotondaImporto(0, parte(nonImponibile, Dominicale));
    r.AgrarioImponibile = parte(imponibile, Agrario);
    r.AgrarioNonImponibile = parte(nonImponibile, Agrario);
    return r;
}

void TQuadroCP::Calcolo()
{
    TCampiCP c = Campi();
    const auto positivo = [](const TDecimale &v) { return Massimo(v, 0); };

    // the two lines: increase over the previous year and its substitute tax
    c.Scrivi(cp::Incremento, c[cp::RedditoConcordato] > 0 ? positivo(c[cp::RedditoConcordato] - c[cp::RedditoPrecedente]) : TDecimale());
    c.Scrivi(cp::ImpostaSostitutiva, impostaSostitutiva(c[cp::Incremento], c[cp::Aliquota]));
    c.Scrivi(cp::SecondoIncremento,
             c[cp::SecondoConcordato] > 0 ? positivo(c[cp::SecondoConcordato] - c[cp::SecondoPrecedente]) : TDecimale());
    c.Scrivi(cp::SecondaImposta, impostaSostitutiva(c[cp::SecondoIncremento], c[cp::SecondaAliquota]));

    // first line: income declared, with the floor of 2000 less the increase and the further floor
    if (c[cp::RedditoConcordato] > 0)
        c.Scrivi(cp::RedditoNonCoperto, c[cp::RedditoConcordato] - c[cp::Incremento]);
    c.Scrivi(cp::TotaleRettifiche, c[cp::Aumento1] + c[cp::Aumento2] + c[cp::Aumento3] + c[cp::Aumento4] - c[cp::Diminuzione1] -
                                       c[cp::Diminuzione2] - c[cp::Diminuzione3] - c[cp::Diminuzione4]);
    const TDecimale minimi = c[cp::ImportoMinimo1] + c[cp::ImportoMinimo2];
    TDecimale dichiarato;
    if (!c[cp::RedditoNonCoperto].IsZero() || !c[cp::TotaleRettifiche].IsZero() || !c[cp::ImportoMinimo1].IsZero() ||
        !c[cp::ImportoMinimo2].IsZero()) {
        dichiarato = c[cp::RedditoNonCoperto] + c[cp::TotaleRettifiche];
        const TDecimale soglia = TDecimale(2000) - c[cp::Incremento];
        if (soglia > 0 && dichiarato < soglia)
            dichiarato = soglia;
        if (dichiarato < minimi)
            dichiarato = minimi;
    }
    c.Scrivi(cp::RedditoDichiarato, dichiarato);
    c.Scrivi(cp::Eccedenza, positivo(c[cp::RedditoDichiarato] - (c[cp::RedditoNonCoperto] + c[cp::TotaleRettifiche])));

    // second line: the same with its single floor
    if (c[cp::SecondoConcordato] > 0)
        c.Scrivi(cp::SecondoNonCoperto, c[cp::SecondoConcordato] - c[cp::SecondoIncremento]);
    c.Scrivi(cp::SecondoTotaleRettifiche,
             c[cp::SecondoAumento1] + c[cp::SecondoAumento2] - c[cp::SecondaDiminuzione1] - c[cp::SecondaDiminuzione2]);
    TDecimale secondo;
    if (!c[cp::SecondoNonCoperto].IsZero() || !c[cp::SecondoTotaleRettifiche].IsZero()) {
        secondo = c[cp::SecondoNonCoperto] + c[cp::SecondoTotaleRettifiche];
        const TDecimale soglia = TDecimale(2000) - c[cp::SecondoIncremento];
        if (soglia > 0 && secondo < soglia)
            secondo = soglia;
    }
    c.Scrivi(cp::SecondoDichiarato, secondo);
    c.Scrivi(cp::SecondaEccedenza, positivo(c[cp::SecondoDichiarato] - (c[cp::SecondoNonCoperto] + c[cp::SecondoTotaleRettifiche])));
}

bool TQuadroCP::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    if (Modo != TModoCampo::Entrata)
        return false;
    TCampiCP c = Campi();
    switch (IdMask) {
    case cp::Aliquota.Id: listaAliquote(c, cp::Aliquota); break;
    case cp::SecondaAliquota.Id: listaAliquote(c, cp::SecondaAliquota); break;
    case cp::CausaCessazione.Id: listaCessazione(c, cp::CausaCessazione); break;
    case cp::SecondaCausaCessazione.Id: listaCessazione(c, cp::SecondaCausaCessazione); break;
    case cp::CausaDecadenza.Id: listaDecadenza(c, cp::CausaDecadenza); break;
    case cp::SecondaCausaDecadenza.Id: listaDecadenza(c, cp::SecondaCausaDecadenza); break;
    case cp::Anno.Id: c.Lista(cp::Anno, {{EDIZIONE_ANNO_PRECEDENTE, ""}}); break;
    case cp::SecondoAnno.Id: c.Lista(cp::SecondoAnno, {{EDIZIONE_ANNO_PRECEDENTE, ""}}); break;
    default: break;
    }
    return false;
}

namespace {
const TRegistrazioneModulo<TQuadroCP> registrazioneCP;
}
