/*
 * Drives the third part of section RS: pick lists, a zone picker and the derived amounts. Entering
 * a field fills its list through listeRS3, while pressing a zone's button opens a table of zones
 * through scegliZona. The calculation works on the mask fields themselves, writing a result and
 * then reading it back for the next total, so the order of its steps matters. Two reference tables
 * supply zones and aid descriptions; when either is missing the user can still work with bare
 * codes.
 */
#include "sections/core/quadri/quadrors3.h"

#include "foundation/core/configurazione/descrittoreedizione.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/valori/numerodigitato.h"
#include "masks/core/definizione/regoleinput.h"

#include <QHash>

// The edition's names, here so that a new edition compiles this file, not the includers.
const QString TabellaZoneFranche = QStringLiteral("tbgen_" EDIZIONE_ANNO "_zfu");
// EDIZIONE_ANNO has to be a string literal, since the table name is formed by joining adjacent
// literals at compile time.
const QString TabellaAiutiDiStato = QStringLiteral("tbgen_" EDIZIONE_ANNO "_aiuti_stato");

namespace rs3 = campi::rs3;

namespace {

const TRegistrazioneModulo<TQuadroRS3> registrazioneRS3;

using TCampiRS3 = TCampiSezione<rs3::Quadro>;

// The codes of the state aids, in the order of the return's instructions; their texts come from the
// reference table (data/riferimento/aiuti-di-stato-2025.json); a code without a text there is
// listed without description.
const char *const CodiciAiuto[] = {"1",  "3",  "4",  "5",  "7",  "8",  "10", "11", "13", "16", "17", "19", "20", "22",
                                   "23", "25", "27", "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38",
                                   "39", "40", "42", "45", "46", "47", "51", "53", "55", "56", "58", "59", "61", "70",
                                   "71", "74", "75", "77", "81", "82", "83", "84", "85", "86", "999"};

// The texts of the aid codes by code; none without the table.
QHash<QString, QString> testiAiuti()
{
    // Stays empty on the early return, which the caller treats like a table with no descriptions:
    // the codes are still listed.
    QHash<QString, QString> testi;
    TTabellaDati dati;
    // The existence test comes first so that the query isn't run on a missing table; a failed
    // query ends the same way.
    if (!EsisteTabella(TabellaAiutiDiStato, false) ||
        !LeggiTabellaDati(QStringLiteral("select key1, descriz from ") + TabellaAiutiDiStato, dati))
        return testi;
    // Codes and texts are trimmed because the lookup compares the whole key: a code stored with
    // padding would otherwise not be found. If a code occurs in two rows, the later row replaces
    // the earlier one.
    for (int r = 0; r < dati.NumeroRighe(); ++r)
        testi.insert(dati.Valore(r, 0).toString().trimmed(), dati.Valore(r, 1).toString().trimmed());
    return testi;
}

// The deduction of an investment: 30 per cent for codes 1, 2 and 5, 50 per cent otherwise.
TDecimale detrazione(const QString &Codice, const TDecimale &Importo)
{
    // The comparison is exact, so the caller passes the code already trimmed; "1 " with a blank
    // would get the 50 per cent share.
    const bool trenta = Codice == QLatin1String("1") || Codice == QLatin1String("2") || Codice == QLatin1String("5");
    // Works in tenths: 1,000 gives 1,000 × 3 / 10 = 300 for code 1, and 1,000 × 5 / 10 = 500 for
    // code 3.
    return TDecimale::MoltiplicaDividi(Importo, trenta ? 3 : 5, 10);
}

// Offers bare numbers with no description, for the fields whose codes have no text here.
void numeri(TCampiRS3 &c, TIdCampo<rs3::Quadro> Campo, std::initializer_list<int> Codici)
{
    // Emptied first because the entries are added one by one and the list is rebuilt at each entry
    // into the field; without this they would pile up.
    c.SvuotaLista(Campo);
    for (int codice : Codici)
        c.AggiungiVoce(Campo, QString::number(codice), QString());
}

// Chooses the list by field Id. The Ids serve as case labels, so they must be compile-time
// constants and differ from one another, or the switch doesn't compile.
void listeRS3(TCampiRS3 &c, int IdMask)
{
    const TIdCampo<rs3::Quadro> campo{IdMask};
    switch (IdMask) {
    case rs3::Codice1.Id:
    case rs3::Codice2.Id:
    case rs3::Codice3.Id:
        numeri(c, campo, {1, 2});
        break;
    case rs3::TipoInvestimento1.Id:
    case rs3::TipoInvestimento2.Id:
    case rs3::TipoInvestimento3.Id:
        c.Lista(campo, {{"1", " se l’investimento è stato effettuato in start-up innovativa"},
                        {"2", " se l’investimento è stato effettuato in PMI innovativa ammissibile di cui all’art. 4, comma 9, "
                              "del decreto-legge 24 gennaio 2015, n. 3"}});
        break;
    // The four zone fields share one list, which goes from 10 straight to 12.
    case rs3::CodiceZona1.Id:
    case rs3::CodiceZona2.Id:
    case rs3::CodiceZona3.Id:
    case rs3::CodiceZona4.Id:
        numeri(c, campo, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14});
        break;
    case rs3::CodiceAiuto.Id: {
        c.SvuotaLista(campo);
        // Read once before the loop, so one entry into the field costs one query rather than one
        // for each code.
        const QHash<QString, QString> testi = testiAiuti();
        bool senzaTesto = false;
        for (const char *codice : CodiciAiuto) {
            const QString testo = testi.value(QString::fromLatin1(codice));
            c.AggiungiVoce(campo, QString::fromLatin1(codice), testo);
            // A code absent from the table and a code with a blank description both come back as
            // empty text, and once raised the flag stays raised.
            senzaTesto = senzaTesto || testo.isEmpty();
        }
        // Placed after the loop so that the user gets one notice however many descriptions are
        // lacking.
        if (senzaTesto)
            c.AvvisoTestiIstruzioni(QStringLiteral("Aiuti di Stato, codice dell'aiuto"));
        break;
    }
    // The numbering skips 4, so the code can't be derived from the position in the list.
    case rs3::TipoNorma.Id:
        c.Lista(campo, {{"1", "Decreto Legge"}, {"2", "Decreto Legislativo"}, {"3", "Legge"}, {"5", "Decreto del Presidente della Repubblica"}});
        break;
    case rs3::FormaGiuridica.Id:
        c.ListaIstruzioni(campo, rs3::FormeGiuridiche, QStringLiteral("Aiuti di Stato, forma giuridica"));
        break;
    case rs3::DimensioneImpresa.Id:
        c.Lista(campo, {{"1", "Micro impresa"}, {"2", "Piccola impresa"}, {"3", "Media impresa"}, {"4", "Grande impresa"},
                        {"5", "Non classificabile"}});
        break;
    case rs3::Settore.Id:
        c.Lista(campo, {{"1", "GENERALE"}, {"2", "STRADA"}, {"3", "SIEG"}, {"4", "AGRICOLTURA"}, {"5", "PESCA"}});
        break;
    case rs3::AttivitaSieg.Id:
        c.Lista(campo, {{"1", "Edilizia Sociale"},
                        {"2", "Servizi di rete settore Energia"},
                        {"3", "Servizi di telecomunicazioni compresa la banda larga"},
                        {"4", "Servizi finanziari"},
                        {"5", "Servizi postali"},
                        {"6", "Trasporto terrestre passeggeri - Ferroviario"},
                        {"7", "Trasporto marittimo"},
                        {"8", "Trasporto Aereo"},
                        {"9", "Servizi di radiodiffusione radiotelevisiva"},
                        {"10", "Servizi di rete settore Acqua"},
                        {"11", "Servizi di rete settore Gas"},
                        {"12", "Trasporto terrestre passeggeri - Strada"},
                        {"13", "Servizi sanitari o sociali"}});
        break;
    case rs3::Codice12306.Id:
        numeri(c, campo, {1, 2, 3, 4});
        break;
    // The codes jump from 20 to 31; a new entry needs its explicit code, not the next position.
    case rs3::TipoCosto.Id:
        c.Lista(campo, {{"1", "Materiali – Terreni"},
                        {"2", "Materiali – Immobili"},
                        {"3", "Materiali - Impianti/Macchinari/Attrezzature"},
                        {"4", "Materiali - Progettazione/studi/consulenze"},
                        {"5", "Immateriali – Licenze"},
                        {"6", "Immateriali - Know-How"},
                        {"7", "Immateriali - Conoscenze Tecniche Non Brevettate"},
                        {"8", "Immateriali – Marchi"},
                        {"9", "Immateriali - Diritti Di Brevetto"},
                        {"10", "Costi di personale - Formazione Professionale"},
                        {"11", "Costi di personale - Costo del personale"},
                        {"12", "Materie prime, di consumo e merci"},
                        {"13", "Servizi - Servizi professionali"},
                        {"14", "Oneri diversi di gestione"},
                        {"15", "Ammortamenti - Costo di strumenti e attrezzature"},
                        {"16", "Ammortamenti - Costo dei fabbricati e dei terreni"},
                        {"17", "Ammortamenti - Costi della ricerca contrattuale, delle conoscenze e dei brevetti acquisiti o "
                               "ottenuti in licenza da fonti esterne alle normali condizioni di mercato"},
                        {"18", "Costi generali - Spese generali"},
                        {"19", "Oneri finanziari"},
                        {"20", "Non individuabili secondo le definizioni di cui ai Regolamenti Comunitari"},
                        {"31", "Servizi - Altri servizi"}});
        break;
    case rs3::QuadroCampione.Id:
        c.Lista(campo, {{"9", "redditi di lavoro autonomo di cui al quadro RE"},
                        {"10", "redditi di impresa in contabilità ordinaria di cui al quadro RF"},
                        {"11", "redditi di impresa in contabilità semplificata di cui al quadro RG"},
                        {"12", "redditi di impresa forfetari di cui al quadro RD"}});
        break;
    case rs3::PrimoCodice.Id:
    case rs3::TerzoCodice.Id:
    case rs3::Codice20000.Id:
        numeri(c, campo, {1, 2, 3, 4, 5, 6, 7, 8});
        break;
    case rs3::SecondoCodice.Id:
    case rs3::QuartoCodice.Id:
        numeri(c, campo, {1, 2, 3, 4, 5, 6, 7});
        break;
    case rs3::QuadroIndicato.Id:
        c.SvuotaLista(campo);
        for (const char *quadro : {"RF", "RG", "RE", "RD", "RH", "RL", "RT"})
            c.AggiungiVoce(campo, QString::fromLatin1(quadro), QString());
        break;
    // Fields without a list, such as the amounts, come through here on entry and are left as they
    // are.
    default:
        break;
    }
}

// The picker of the urban tax-free zones; without the reference table the user is told so.
void scegliZona(TCampiRS3 &c, TIdCampo<rs3::Quadro> Campo)
{
    // Checked before opening the picker; on return the zone field is unchanged and the user can
    // type the code by hand.
    if (!EsisteTabella(TabellaZoneFranche, false)) {
        ViewMessaggioDettaglioTecnico({QStringLiteral("L'elenco delle zone franche urbane non è disponibile in questa "
                                                      "installazione: indicare il codice della zona.")},
                                      {QStringLiteral("Tabella mancante: ") + TabellaZoneFranche}, QString(), tmAttenzione);
        return;
    }
    c.ScegliDaTabella(TabellaZoneFranche, QStringLiteral("Elenco"), Campo);
}

} // namespace

// Prepares the mask: puts an F8 button on the fields in ZoneFranche and hides the Nascosto field.
// GestioneCampo walks the same array to recognise a button press, so a zone added there gets both
// the button and its reaction.
void TQuadroRS3::Imposta()
{
    auto c = Campi();
    for (const auto &zona : rs3::ZoneFranche)
        c.Bottone(zona, VK_F8, QStringLiteral("Elenco"));
    c.Visibili({rs3::Nascosto}, false);
}

void TQuadroRS3::CalcolaQuadroRS3()
{
    auto c = Campi();
    // A difference below zero is written as zero: 500 less 300 gives 200, 300 less 500 gives 0.
    c.Scrivi(rs3::Differenza107, Massimo(c[rs3::Importo104] - c[rs3::Importo106], 0));

    // the two amounts within their share of the reference amount
    const TDecimale riferimento = c[rs3::Riferimento113];
    // Five thousandths of the reference: 20,000 allows up to 100. An amount within the limit isn't
    // rewritten, while a higher one is replaced in its field, so raising the reference later
    // doesn't bring the typed figure back.
    const TDecimale limite109 = TDecimale::MoltiplicaDividi(riferimento, 5, 1000);
    if (c[rs3::Importo109] > limite109)
        c.Scrivi(rs3::Importo109, limite109);
    // Here the share is five hundredths, ten times the previous one: a reference of 20,000 allows
    // up to 1,000.
    const TDecimale limite111 = TDecimale::MoltiplicaDividi(riferimento, 5, 100);
    if (c[rs3::Importo111] > limite111)
        c.Scrivi(rs3::Importo111, limite111);

    // 187 stays out of the total
    c.Scrivi(rs3::Totale196, c[rs3::Addendo186] + c[rs3::Addendo188] + c[rs3::Addendo189] + c[rs3::Addendo190] +
                                 c[rs3::Addendo191] + c[rs3::Addendo192] + c[rs3::Addendo193] + c[rs3::Addendo194] +
                                 c[rs3::Addendo195]);
    c.Scrivi(rs3::Totale, c[rs3::Componente197] + c[rs3::Componente198] + c[rs3::Componente199] + c[rs3::Componente200] +
                              c[rs3::Componente201] + c[rs3::Componente202] + c[rs3::Componente203] + c[rs3::Componente204]);

    // The type is trimmed before the comparison with the codes that give 30 per cent.
    c.Scrivi(rs3::Detrazione1, detrazione(c[rs3::TipoInvestimento1].trimmed(), c[rs3::Investimento1]));
    c.Scrivi(rs3::Detrazione2, detrazione(c[rs3::TipoInvestimento2].trimmed(), c[rs3::Investimento2]));
    c.Scrivi(rs3::Detrazione3, detrazione(c[rs3::TipoInvestimento3].trimmed(), c[rs3::Investimento3]));
    // Has to follow the three writes above, because it sums the deductions as read back from their
    // fields.
    c.Scrivi(rs3::TotaleDetrazioni, c[rs3::Detrazione1] + c[rs3::Detrazione2] + c[rs3::Detrazione3]);

    // the two codes as numbers
    const auto numero = [&c](TIdCampo<rs3::Quadro> Campo) { return LeggiNumeroDigitato(QStringView(c.Testo(Campo)).trimmed()).value_or(TDecimale()); };
    // The codes are held as text, so each is trimmed and parsed first; one that gives no number
    // counts as zero. Codes 3 and 4 give 7.
    c.Scrivi(rs3::SommaCodici, numero(rs3::PrimoCodice) + numero(rs3::SecondoCodice));
}

// Splits the events in two: entry rebuilds the field's list, a button press opens the zone picker.
// Other events change nothing, and the result is false throughout.
bool TQuadroRS3::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    auto c = Campi();
    if (Modo == TModoCampo::Entrata) {
        listeRS3(c, IdMask);
    } else if (Modo == TModoCampo::Bottone) {
        // Looks the pressed field up among the zones, so a button on another field has no effect
        // here.
        for (const auto &zona : rs3::ZoneFranche)
            if (zona.Id == IdMask)
                scegliZona(c, zona);
    }
    return false;
}
