/*
 * Computes the taxes on foreign assets line by line and keeps their summary consistent both on the
 * screen and in the database. On element 1, Ripresa caches the taxes due stored by the further
 * elements; Calcolo then works out the five lines on screen and adds the cached sums, so Ripresa
 * has to run first. After a save the same summary is rebuilt from the stored rows alone, which
 * keeps element 1 current even when another element was the one edited. Both routes take their
 * columns from one table of three groups, whose order they share.
 */
#include "sections/core/quadri/quadrorw.h"

#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

namespace {

using namespace campi::rw;

// Has to agree with the five-entry Dovute arrays below, which sommeDovute reads by fixed index.
constexpr int Righi = 5;

// The three groups of the summary: the taxes due of the five lines and the six columns of the line.
struct TGruppoRiepilogo {
    // A reference, not a copy: the array it is bound to must outlive the group.
    const std::array<TCampoQuadro<Quadro, TDecimale>, 5> &Dovute;
    std::array<TCampoQuadro<Quadro, TDecimale>, 6> Colonne;
};

// The position in this table is a contract: 0 financial, 1 real estate, 2 crypto. The sums, the
// cached members and the g == 2 test in Calcolo all index by it, so reordering the groups would
// put totals in the wrong columns.
const std::array<TGruppoRiepilogo, 3> &gruppi()
{
    static const std::array<TGruppoRiepilogo, 3> g = {{
        {IvafeDovuta, {Riepilogo06Colonna1, Riepilogo06Colonna2, Riepilogo06Colonna3, Riepilogo06Colonna4, Riepilogo06Colonna5,
                       Riepilogo06Colonna6}},
        {IvieDovuta, {Riepilogo07Colonna1, Riepilogo07Colonna2, Riepilogo07Colonna3, Riepilogo07Colonna4, Riepilogo07Colonna5,
                      Riepilogo07Colonna6}},
        {CriptoDovuta, {Riepilogo08Colonna1, Riepilogo08Colonna2, Riepilogo08Colonna3, Riepilogo08Colonna4, Riepilogo08Colonna5,
                        Riepilogo08Colonna6}},
    }};
    return g;
}

// Gives the number as written, not divided by 100: percento("0.2") is 0.2, and the formulas divide
// by 100 themselves. Starting from text avoids a binary double, which cannot hold 0.2 exactly.
TDecimale percento(const char *Testo)
{
    return TDecimale::DaTesto(QString::fromLatin1(Testo));
}

// The sums of the taxes due (financial, real estate, crypto) over the rows of the declaration that
// the condition selects.
std::array<TDecimale, 3> sommeDovute(const TLetturaQuadri &Lettura, const TCondizioneQuadro<Quadro> &Condizione)
{
    // The sums start from default-built decimals, which count as zero, so a group without matching
    // rows gives 0.
    std::array<TDecimale, 3> somme;
    for (std::size_t g = 0; g < 3; ++g) {
        const auto &d = gruppi()[g].Dovute;
        for (const auto &riga : Lettura.Righe(Condizione, d[0], d[1], d[2], d[3], d[4]))
            for (const auto &c : d)
                somme[g] += riga[c];
    }
    return somme;
}

} // namespace

// Fills the drop-down lists when a field is entered; for other modes it does nothing. The result
// is false in every case.
bool TQuadroRW::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    if (Modo != TModoCampo::Entrata)
        return false;
    TCampiQuadro &m = CampiModulo();
    for (int k = 0; k < Righi; ++k) {
        // The fields of a line sit at fixed offsets from its first one, and lines are 26 ids
        // apart: the asset code (offset 2) of the third line is Titolo1.Id + 54. Changing the
        // mask's numbering breaks these tests without a compile error.
        const int b = Titolo1.Id + 26 * k;
        if (IdMask == b)
            m.ImpostaItemsComboBoxMaskObj(IdMask, {{"1", "proprietà"}, {"2", "usufrutto"}, {"3", "nuda proprietà"}, {"4", "altro diritto reale"}});
        else if (IdMask == b + 1)
            m.ImpostaItemsComboBoxMaskObj(IdMask, {{"X", "titolare effettivo"}});
        else if (IdMask == b + 2)
            m.ImpostaItemsComboBoxMaskObj(
                IdMask, {{"1", "Conti correnti e depositi esteri"},
                         {"2", "Partecipazioni al capitale o al patrimonio di società non residenti"},
                         {"3", "Obbligazioni estere e titoli similari"},
                         {"4", "Titoli non rappresentativi di merce e certificati di massa emessi da non residenti"},
                         {"5", "Valute estere da depositi e conti correnti"},
                         {"6", "Titoli pubblici italiani emessi all'estero"},
                         {"7", "Contratti di natura finanziaria stipulati con controparti non residenti"},
                         {"8", "Polizze di assicurazione sulla vita e di capitalizzazione"},
                         {"9", "Contratti derivati e altri rapporti finanziari conclusi al di fuori del territorio dello stato"},
                         {"10", "Metalli preziosi allo stato grezzo o monetato detenuti all'estero"},
                         {"11", "Partecipazioni patrimonio di trust, fondazioni o altre entità giuridichediverse dalle società"},
                         {"12", "Forme di previdenza gestite da soggetti esteri"},
                         {"13", "Altri strumenti finanziari anche di natura non partecipativa"},
                         {"14", "Altre attività estere di natura finanziaria"},
                         {"15", "Beni immobili"},
                         {"16", "Beni mobili registrati"},
                         {"17", "Opere d'arte e gioielli"},
                         {"18", "Altri beni patrimoniali"},
                         {"19", "Immobile estero adibito ad abitazione principale"},
                         {"20", "Conto deposito titoli all'estero"},
                         {"21", "Cripto-attività"}});
        else if (IdMask == b + 5)
            m.ImpostaItemsComboBoxMaskObj(IdMask, {{"1", "valore di mercato"}, {"2", "valore nominale"}, {"3", "valore di rimborso"},
                                                  {"4", "costo d'acquisto"}, {"5", "valore catastale"},
                                                  {"6", "valore dichiarato nella dichiarazione di successione o in altri atti"}});
        else if (IdMask == b + 13)
            m.ImpostaItemsComboBoxMaskObj(
                IdMask, {{"1", "compilazione quadro rl"}, {"2", "compilazione quadro rm"}, {"3", "compilazione quadro rt"},
                         {"4", "compilazione contemporanea di due o tre quadri tra rl, rm e rt"},
                         {"5", "nel caso in cui i redditi relativi ai prodotti finanziari verranno percepiti in un successivo periodo "
                               "d’imposta ovvero se i predetti prodotti finanziari sono infruttiferi. in questo caso è opportuno che gli "
                               "interessati acquisiscano dagli intermediari esteri documenti o attestazioni da cui risulti tale "
                               "circostanza "}});
    }
    return false;
}

void TQuadroRW::Ripresa()
{
    // The summary exists on element 1 only, and Calcolo reads the cached sums only there.
    if (Campi().Elemento() != 1)
        return;
    m_finanziarie = m_immobili = m_cripto = TDecimale();
    // the further elements of this declaration
    const auto somme = sommeDovute(Dichiarazione(), Diverso(NumeroModulo, 1));
    // Element 1 is left out of these sums because Calcolo adds its lines from the screen;
    // including it would count them twice.
    m_finanziarie = somme[0];
    m_immobili = somme[1];
    m_cripto = somme[2];
}

void TQuadroRW::Calcolo()
{
    auto c = Campi();
    for (int k = 0; k < Righi; ++k) {
        // An empty or non-numeric code becomes 0, which no tax formula below matches.
        const int codice = c.Testo(CodiceBene[k]).trimmed().toInt();
        const QString titolare = c.Testo(Titolare[k]).trimmed();
        // The amount survives only with "2" or "X"; an empty field resets it to zero.
        if (titolare != QLatin1String("2") && titolare != QLatin1String("X"))
            c.Scrivi(ImportoTitolare[k], TDecimale());

        // Months belong to codes 15 and 19 only, so a line still without a code loses them too.
        if (c[Mesi[k]] > 0 && codice != 15 && codice != 19)
            c.Svuota(Mesi[k]);
        if (c[Giorni[k]] > 0 && codice >= 15 && codice <= 19)
            c.Svuota(Giorni[k]);
        // Days still present here mean the line is not taxed by months, so the real estate amounts
        // go. The step must follow the clearing of days for codes 15 to 19, or a leftover day
        // count would wipe a property's months.
        if (c[Giorni[k]] > 0) {
            c.Svuota(Mesi[k]);
            c.Svuota(Ivie[k]);
            c.Svuota(Detrazione[k]);
            c.Svuota(IvieDovuta[k]);
        }
        // Keeps the fraction giorni / 365 at 1 or below: 366 days count as a full year.
        if (c[Giorni[k]] > 365)
            c.Scrivi(Giorni[k], 365);
        if (c[Mesi[k]] > 12)
            c.Scrivi(Mesi[k], 12);

        const TDecimale aliquota = c.Vuoto(Privilegiato[k]) ? percento("0.2") : percento("0.4");
        // These copies are taken after the clearing and capping above, so the formulas see the
        // corrected days and months.
        const TDecimale valore = c[Valore[k]];
        const TDecimale quota = c[Quota[k]];
        const TDecimale giorni = c[Giorni[k]];
        const TDecimale mesi = c[Mesi[k]];

        // Code 1 pays a fixed 100 a year, scaled by share and days, and only above 5000: value
        // 6000, share 50, 73 days give 50 * 73 / 365 = 10, while exactly 5000 gives 0. The other
        // financial codes pay by value: 10000, share 50, 365 days at 0.2 give 10.
        if (codice == 1)
            c.Scrivi(Ivafe[k], valore > 5000 ? quota / 100 * 100 * giorni / 365 : TDecimale());
        else if ((codice >= 2 && codice <= 14) || codice == 20)
            c.Scrivi(Ivafe[k], valore * quota / 100 * giorni / 365 * aliquota / 100);

        // the credit is limited by the row's three taxes as they stand now
        if (c[Credito[k]] > c[Ivafe[k]] + c[Ivie[k]] + c[Cripto[k]])
            c.Scrivi(Credito[k], c[Ivafe[k]] + c[Ivie[k]] + c[Cripto[k]]);
        c.Scrivi(IvafeDovuta[k], NonNegativo(c[Ivafe[k]] - c[Credito[k]]));

        // The 200 threshold is tested on the full yearly tax, before share and months. A value of
        // 20000 gives 212, so share 50 for 6 months pays 53; a value of 18000 gives 190.8 and pays
        // nothing.
        if (codice == 15) {
            const TDecimale base = valore * percento("1.06") / 100;
            c.Scrivi(Ivie[k], base > 200 ? base * quota / 100 * mesi / 12 : TDecimale());
        } else if (codice == 19) {
            // Code 19 uses 0.4 percent and has no minimum: 300000, share 50, 12 months give 600.
            c.Scrivi(Ivie[k], valore * percento("0.4") / 100 * quota / 100 * mesi / 12);
        }
        c.Scrivi(IvieDovuta[k], NonNegativo(c[Ivie[k]] - c[Credito[k]] - c[Detrazione[k]]));

        // Runs after the formulas so that its zeros replace their results, and before the crypto
        // tax, which depends on the days cleared here.
        if (!c.Vuoto(Contrassegno[k])) {
            for (const auto &campo : {ImportoAzzerato[k], Credito[k], Detrazione[k], ImportoTitolare[k], Ivafe[k], IvafeDovuta[k], Ivie[k],
                                      IvieDovuta[k]})
                c.Scrivi(campo, TDecimale());
            c.Svuota(Giorni[k]);
            c.Svuota(Mesi[k]);
        }

        // Reads the days again instead of using giorni, so a line marked above gets 0. Example:
        // 36500, share 100, 100 days give 10000 * 0.2 / 100 = 20.
        if (codice == 21)
            c.Scrivi(Cripto[k], valore * quota / 100 * c[Giorni[k]] / 365 * percento("0.2") / 100);
        c.Scrivi(CriptoDovuta[k], NonNegativo(c[Cripto[k]] - c[Credito[k]]));
    }

    if (c.Elemento() != 1)
        return;
    // Same order as gruppi().
    const TDecimale ulteriori[3] = {m_finanziarie, m_immobili, m_cripto};
    for (std::size_t g = 0; g < 3; ++g) {
        const TGruppoRiepilogo &gruppo = gruppi()[g];
        TDecimale totale = ulteriori[g];
        for (const auto &dovuta : gruppo.Dovute)
            totale += c[dovuta];
        const auto &col = gruppo.Colonne;
        c.Scrivi(col[0], totale);
        if (g == 2) {
            c.Scrivi(PrimaRata, TDecimale());
            c.Scrivi(SecondaRata, TDecimale());
        }
        // Only one side of the balance can be filled: 1000 - 200 + 50 - 900 is -50, so column 5
        // gets 0 and column 6 gets 50.
        const TDecimale saldo = c[col[0]] - c[col[1]] + c[col[2]] - c[col[3]];
        c.Scrivi(col[4], saldo < 0 ? TDecimale() : saldo);
        c.Scrivi(col[5], saldo < 0 ? -saldo : TDecimale());
    }
}

// Only informs: the result is 0 even when days or months are missing. Codes 16 to 18 and a line
// without a code raise no notice.
int TQuadroRW::ControlloSalvataggio()
{
    auto c = Campi();
    for (int k = 0; k < Righi; ++k) {
        const int codice = c.Testo(CodiceBene[k]).trimmed().toInt();
        if (c[Giorni[k]] == 0 && ((codice >= 1 && codice <= 14) || codice == 20 || codice == 21))
            ViewMessaggio({QStringLiteral("Attenzione : Rigo ") + QString::number(k + 1) + QStringLiteral(" - Indicare i giorni")}, QString(),
                          tmInformazione);
    }
    for (int k = 0; k < Righi; ++k) {
        const int codice = c.Testo(CodiceBene[k]).trimmed().toInt();
        if (c[Mesi[k]] == 0 && (codice == 15 || codice == 19))
            ViewMessaggio({QStringLiteral("Attenzione : Rigo ") + QString::number(k + 1) + QStringLiteral(" - Indicare i mesi")}, QString(),
                          tmInformazione);
    }
    return 0;
}

// Runs once the row is stored, so the sums read back include it. The outcome of the rebuild is not
// passed on, since a failure has already been shown.
int TQuadroRW::DopoSalvataggio()
{
    AggiornaTotaliSuPrimoElemento(Campi().Dichiarazione());
    return 0;
}

bool TQuadroRW::AggiornaTotaliSuPrimoElemento(const QString &Chiave)
{
    try {
        const TLetturaQuadri lettura(Chiave);
        // every stored row of the declaration, element 1 included
        const auto somme = sommeDovute(lettura, TCondizioneQuadro<Quadro>{});
        const auto &g = gruppi();
        // Columns 2 to 4 of each group are inputs to the balance and are read, not rewritten.
        const auto primo = lettura.PrimaRiga(Uguale(NumeroModulo, 1), g[0].Colonne[1], g[0].Colonne[2], g[0].Colonne[3], g[1].Colonne[1],
                                             g[1].Colonne[2], g[1].Colonne[3], g[2].Colonne[1], g[2].Colonne[2], g[2].Colonne[3]);
        // Without a stored element 1 there is no summary to update, which counts as success.
        if (!primo.Trovata())
            return true;
        QStringList assegnazioni;
        QVariantList valori;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto &col = g[i].Colonne;
            // Must stay the same formula as the balance in Calcolo, or the stored summary would
            // differ from the one on screen.
            const TDecimale saldo = somme[i] - primo[col[1]] + primo[col[2]] - primo[col[3]];
            for (const auto &[colonna, valore] : {std::pair{col[0], somme[i]}, std::pair{col[4], saldo < 0 ? TDecimale() : saldo},
                                                  std::pair{col[5], saldo < 0 ? -saldo : TDecimale()}}) {
                // Name and value are appended in the same pass, so the placeholders and the bound
                // values keep the same order.
                assegnazioni << colonna.Testo() + QStringLiteral(" = ?");
                valori << QVariant::fromValue(valore);
            }
        }
        // The key goes last because its placeholder follows the nine of the set clause.
        valori << Chiave;
        // one statement under the table's lock: the nine columns change together or not at all
        const QString tabella = GetNomeTabellaRes(Quadro::Numero);
        return EseguiSQLValori(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + assegnazioni.join(QStringLiteral(", ")) +
                                   QStringLiteral(" where key1 = ? and key2 = 1"),
                               valori, {tabella}, QStringLiteral("Riepilogo del quadro RW"));
    } catch (...) {
        // Exceptions stop here: the caller gets false, with the declaration's key shown in the
        // report.
        ViewEccezione(QStringLiteral("AggiornaTotaliSuPrimoElemento"), {QStringLiteral("Codice fiscale: ") + Chiave});
        return false;
    }
}

namespace {
const TRegistrazioneModulo<TQuadroRW> registrazioneRW;
}
