/*
 * Calculates section CP on the fields themselves and, apart from that, splits farmers' land income
 * into taxed and untaxed parts. CalcolaImpostaSostitutivaCPB uses the mask as its working memory:
 * later steps read back what earlier ones wrote, so the order is increase, tax, then declared
 * income with its floors. TQuadroCP adds the drop-down lists on entering a field and passes its
 * calculation on to that function. The land split works on its two arguments alone and touches no
 * field.
 */
#include "sections/core/quadrocp.h"

#include "app/core/serviziquadri.h"
#include "foundation/core/arrotondamento.h"

namespace {

double euro(double Valore)
{
    return ArrotondaImporto(0, Valore);
}

// The substitute tax at the rate of the code, in whole euro; 0 for any other code.
double impostaSostitutiva(double Incremento, const QString &Aliquota)
{
    // The rate is compared as text, so it has to match a key of listaAliquote exactly. An increase
    // of 1234 at "10" gives 123.4, hence 123.
    if (Aliquota == QLatin1String("10"))
        return euro(Incremento * 0.10);
    if (Aliquota == QLatin1String("12"))
        return euro(Incremento * 0.12);
    if (Aliquota == QLatin1String("15"))
        return euro(Incremento * 0.15);
    return 0;
}

// impostaSostitutiva knows the same three keys; a rate added here alone would be taxed at 0.
void listaAliquote(TCampiQuadro &c, int id)
{
    c.ImpostaItemsComboBoxMaskObj(id, {{"10", "10% art. 20 bis"}, {"12", "12% art. 20 bis"}, {"15", "15% art. 20 bis"}});
}

void listaCessazione(TCampiQuadro &c, int id)
{
    c.ImpostaItemsComboBoxMaskObj(id,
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

void listaDecadenza(TCampiQuadro &c, int id)
{
    c.ImpostaItemsComboBoxMaskObj(id,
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

// Up to 10000 nothing is taxed, from there to 15000 half of the excess, above that the whole
// excess plus the 2500 that the middle bracket yields at its top. With 12000 dominical and 8000
// agrarian the total is 20000 and the taxed part 5000 + 2500 = 7500; the dominical share is 7500 *
// 12000 / 20000 = 4500, the agrarian one 3000.
TImponibileTerreniCDIAP CalcolaImponibileTerreniCDIAP(const TDecimale &Dominicale, const TDecimale &Agrario)
{
    const TDecimale totale = Dominicale + Agrario;
    TDecimale imponibile;
    if (totale > 15000)
        imponibile = totale - 15000 + 2500;
    else if (totale > 10000)
        imponibile = ArrotondaImporto(0, (totale - 10000) / 2);
    // Taken as a difference after the rounding above, so the two parts add up to the total before
    // they are split.
    const TDecimale nonImponibile = totale - imponibile;
    // each part takes the share of the total that dominical and agrarian income have
    const auto parte = [&totale](const TDecimale &Importo, const TDecimale &Reddito) {
        // Without income there is nothing to share out, and the test also avoids a division by
        // zero.
        return totale > 0 ? TDecimale::MoltiplicaDividi(Importo, Reddito, totale) : TDecimale();
    };
    TImponibileTerreniCDIAP r;
    r.DominicaleImponibile = ArrotondaImporto(0, parte(imponibile, Dominicale));
    r.DominicaleNonImponibile = ArrotondaImporto(0, parte(nonImponibile, Dominicale));
    r.AgrarioImponibile = parte(imponibile, Agrario);
    r.AgrarioNonImponibile = parte(nonImponibile, Agrario);
    return r;
}

void CalcolaImpostaSostitutivaCPB(TCampiQuadro &c)
{
    const auto f = [&c](int id) { return c.GetMaskObjAsFloat(id); };
    const auto scrivi = [&c](int id, double v) { c.SetMaskObjAsFloat(id, v); };
    const auto positivo = [](double v) { return v < 0 ? 0.0 : v; };

    // the two lines: increase over the previous year and its substitute tax
    scrivi(105, f(103) > 0 ? positivo(f(103) - f(104)) : 0);
    // Reads 105 back, so it must follow the line that writes it.
    scrivi(107, impostaSostitutiva(f(105), c.GetMaskObjAsString(106)));
    scrivi(110, f(108) > 0 ? positivo(f(108) - f(109)) : 0);
    scrivi(112, impostaSostitutiva(f(110), c.GetMaskObjAsString(111)));

    // first line: income declared, with the floor of 2000 less the increase and the further floor
    if (f(103) > 0)
        scrivi(127, f(103) - f(105));
    scrivi(128, f(119) + f(120) + f(121) + f(122) - f(123) - f(124) - f(125) - f(126));
    double dichiarato = 0;
    // The floors apply only when one of these amounts is there; an empty line stays at 0 instead
    // of rising to 2000.
    if (f(127) != 0 || f(128) != 0 || f(129) != 0 || f(130) != 0) {
        dichiarato = f(127) + f(128);
        // An increase of 500 lowers the floor to 1500, and a declared income of 1200 is raised to
        // it. From an increase of 2000 on, this floor no longer acts.
        const double soglia = 2000 - f(105);
        if (soglia > 0 && dichiarato < soglia)
            dichiarato = soglia;
        // Applied after the first floor, so the higher of the two prevails: with 1500 reached
        // above and 1600 in 129 and 130, the result is 1600.
        if (dichiarato < f(129) + f(130))
            dichiarato = f(129) + f(130);
    }
    scrivi(131, dichiarato);
    // What the floors added: 1500 against 1200 declared gives 300.
    scrivi(132, positivo(f(131) - (f(127) + f(128))));

    // second line: the same with its single floor
    if (f(108) > 0)
        scrivi(137, f(108) - f(110));
    scrivi(138, f(133) + f(134) - f(135) - f(136));
    double secondo = 0;
    // No further floor exists on this line, so 137 and 138 alone decide whether it has an income.
    if (f(137) != 0 || f(138) != 0) {
        secondo = f(137) + f(138);
        const double soglia = 2000 - f(110);
        if (soglia > 0 && secondo < soglia)
            secondo = soglia;
    }
    scrivi(139, secondo);
    scrivi(140, positivo(f(139) - (f(137) + f(138))));
}

const TNomiQuadro &NomiQuadroCP()
{
    static const TNomiQuadro nomi({{103, 112}, {119, 140}, {146, 151}});
    return nomi;
}

TQuadroCP::TQuadroCP() : TModuloQuadro(QuadroCP, NomiQuadroCP()) {}

bool TQuadroCP::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    if (Modo != TModoCampo::Entrata)
        return false;
    TCampiQuadro &c = Campi();
    switch (IdMask) {
    case 106:
    case 111: listaAliquote(c, IdMask); break;
    case 146:
    case 149: listaCessazione(c, IdMask); break;
    case 147:
    case 150: listaDecadenza(c, IdMask); break;
    case 148:
    case 151: c.ImpostaItemsComboBoxMaskObj(IdMask, {{"2024", ""}}); break;
    default: break;
    }
    return false;
}

void TQuadroCP::Calcolo()
{
    CalcolaImpostaSostitutivaCPB(Campi());
}
