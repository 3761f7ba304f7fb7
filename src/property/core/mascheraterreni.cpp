/*
 * Runs the land mask: it answers field events, fills dependent fields, computes the cadastral
 * incomes and the IMU, and checks the element for the save. ApriQuadroTerreni opens the mask, and
 * its callback hands each message to HandleEventTerreni, which deals with deletion and duplication
 * and passes the rest to GestisciEvento. Calcolo sets the page groups and then carries the field
 * values through a TTerreno to the calculation routines and back. What must outlast one event is
 * kept in members: the continuation identifier found on entering its field, the identifier of the
 * row being deleted, and the notices told at the save check.
 */
#include "property/core/mascheraterreni.h"

#include "property/core/calcologiorni.h"
#include "property/core/calcoloterreno.h"
#include "property/core/elementiimmobili.h"
#include "property/core/mascheraimmobili.h"
#include "property/core/possesso.h"
#include "property/core/ripresaimu.h"

#include "app/core/servizi/serviziimmobili.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/valori/arrotondamento.h"
#include "masks/core/finestra/createmaskform.h"
#include "sections/core/moduli/campimaskform.h"

#include <memory>

using namespace campi::te;
namespace te = campi::te;

namespace {

// Built from text so that the decimal value is not passed through a double. Both the defaults of a
// new element and LookupAliquota write it, so the field goes back to this value at every lookup.
const TDecimale AliquotaBaseTerreni = TDecimale::DaTesto(QStringLiteral("0,86"));

bool spuntato(const QString &Testo)
{
    return Testo.trimmed() == Spuntato;
}

} // namespace

QString TModuloTerreni::codiceFiscale()
{
    return GetCodFiscReale(Campi().Dichiarazione());
}

bool TModuloTerreni::continuazione()
{
    return !Campi().Vuoto(IdContinua);
}

bool TModuloTerreni::conDate()
{
    return !Campi().Vuoto(DataAcquisto) || !Campi().Vuoto(DataCessione);
}

// To be called after each change of the continuation field, since the label does not follow it by
// itself. It needs the handle that Imposta stores in m_etichetta.
void TModuloTerreni::mostraPrincipale()
{
    MostraNumeroPrincipale(CampiModulo(), IdResQuadroTerreni, m_etichetta,
                           LeggiNumeroPrincipale(IdResQuadroTerreni, Campi().Dichiarazione(), QStringLiteral("idterreno"),
                                                 Campi()[IdContinua].trimmed()));
}

int TModuloTerreni::HandleEventTerreni(quint32 Evento, int IdMask, int Valore)
{
    switch (Evento) {
    case MSG_ON_DELETE_DB:
        // The identifier is noted before the row goes, because the cleaning after the deletion
        // needs it and the mask may by then show another element. The answer of the confirmation
        // is returned as it is, so that a refusal stops the deletion.
        m_idCancellato = Campi()[IdTerreno].trimmed();
        return ConfermaCancellazionePrincipale(IdResQuadroTerreni, Campi().Dichiarazione(), QStringLiteral("idcontinua"), m_idCancellato);
    case MSG_ON_AFTER_DELETE_DB:
        PulisciIdPrincipale(IdResQuadroTerreni, Campi().Dichiarazione(), QStringLiteral("idcontinua"), m_idCancellato,
                            QStringLiteral("continuaz"));
        m_idCancellato.clear();
        return GestisciEvento(Evento, IdMask, Valore);
    case MSG_AFTER_DUPLICA_ELEMENTO:
        // The declaration that received the copy is the one named by Key1Duplica, which need not
        // be the one open in the mask.
        NuovoIdDopoDuplicazione(IdResQuadroTerreni, PrgConf.Key1Duplica);
        return 0;
    default: return GestisciEvento(Evento, IdMask, Valore);
    }
}

void TModuloTerreni::Imposta()
{
    TCampiQuadro &c = CampiModulo();
    m_etichetta = c.AddLabelRigaSezione(1, 575, 2, QString(), 10, ColoreBlu);
    // a field of earlier editions that no calculation, print or file reads: not offered
    c.SetVisibleMaskObjs({Campo127.Id}, false);
    c.AddEditButtonChiaveMaskObj(IdContinua.Id, -1, QStringLiteral("Elenco terreni"), QStringLiteral("Elenco terreni"),
                                 QStringLiteral("Elenco terreni"));
    c.AddEditButtonChiaveMaskObj(GiorniPossesso.Id, -1, QStringLiteral("Calcolo"), QStringLiteral("Calcolo"), QStringLiteral("Calcolo"));
    c.AddEditButtonChiaveMaskObj(RipresaSaldo.Id, -1, QStringLiteral("Ripresa IMU anno precedente enti non commerciali"),
                                 QStringLiteral("Ripresa IMU anno precedente enti non commerciali"),
                                 QStringLiteral("Ripresa IMU anno precedente enti non commerciali"));
    m_tipoDichiarazione = GetTipoDichiarazione(codiceFiscale());
}

void TModuloTerreni::ValoriPredefiniti()
{
    // a new visit: the notices of the element shown before are gone with it
    m_avvisi.Svuota();
    auto c = Campi();
    // The defaults describe land held for the whole year and subject to both taxes: six months in
    // each half-year and an IMU share of 100. The IRPEF days and share are left to the user, or to
    // the dates and the pairing of percentages.
    c.ScriviTesto(SoggettoIrpef, Spuntato);
    c.ScriviTesto(SoggettoImu, Spuntato);
    c.Scrivi(PossessoImu, TDecimale(100));
    c.ScriviTesto(te::MesiPrimoSemestre, QStringLiteral("6"));
    c.ScriviTesto(te::MesiSecondoSemestre, QStringLiteral("6"));
    c.ScriviTesto(CodiceAliquota, QStringLiteral("1"));
    c.Scrivi(AliquotaBase, AliquotaBaseTerreni);
}

void TModuloTerreni::Ripresa()
{
    auto c = Campi();
    // An identifier already present is never replaced, because the continuations of this element
    // refer to it through their own field.
    if (c.Vuoto(IdTerreno))
        c.Scrivi(IdTerreno, NuovoIdUnivoco(IdResQuadroTerreni, c.Dichiarazione()));
    mostraPrincipale();
}

void TModuloTerreni::Calcolo()
{
    // A silent recalculation has no user leaving the code fields, which is when the rate is
    // otherwise read, so it is fetched here. In the open mask a plain calculation keeps the rate
    // the field shows.
    if (CampiModulo().IsMaskFormRicalcolo())
        LookupAliquota();
    AbilitaCampiImuTerreno();
    CalcolaRedditiTerreno();
    CalcolaImuTerreno();
}

void TModuloTerreni::AbilitaCampiImuTerreno()
{
    TCampiQuadro &c = CampiModulo();
    const bool irpef = !Campi().Vuoto(SoggettoIrpef);
    c.SetStatoSezioni({2}, !irpef, irpef, true);
    // Without the IMU mark only groups 6 and 7 change and group 5 is left as it is. With the mark,
    // the groups are set again only if at least one of the three is hidden, so the calls made at
    // each calculation do not keep resetting a page that is already right.
    if (Campi().Vuoto(SoggettoImu))
        c.SetStatoSezioni({6, 7}, true, false, true);
    else if (!c.SezioniVisibili({5}) || !c.SezioniVisibili({6}) || !c.SezioniVisibili({7}))
        c.SetStatoSezioni({5, 6, 7}, true, true, true);
}

void TModuloTerreni::CalcolaRedditiTerreno()
{
    auto c = Campi();
    TTerreno t;
    // The two yields and the rent go in as typed; title and case are converted with toInt, so an
    // empty field counts as 0 and matches no title.
    t.ValoreDominicale = c[ValoreDominicale];
    t.ValoreAgrario = c[ValoreAgrario];
    t.Titolo = c[Titolo].trimmed().toInt();
    t.Canone = c[Canone];
    t.Condizione = c[Condizione].trimmed().toInt();
    t.ColtivatoreDiretto = c[ColtivatoreDiretto];
    ::CalcolaRedditiTerreno(t);
    // The agrarian value and the rent are written back along with the results, so the mask shows
    // the figures the calculation ended with. The global routine has the name of this method,
    // hence the leading :: in the call above; without it the name would be looked up in the class
    // and the call would not compile.
    c.Scrivi(RedditoDominicale, t.RedditoDominicale);
    c.Scrivi(RedditoAgrario, t.RedditoAgrario);
    c.Scrivi(ValoreAgrario, t.ValoreAgrario);
    c.Scrivi(Canone, t.Canone);
}

void TModuloTerreni::CalcolaImuTerreno()
{
    auto c = Campi();
    TTerreno t;
    t.CodiceComune = c[CodiceComune];
    t.DataAcquisto = c.Testo(DataAcquisto);
    t.DataCessione = c.Testo(DataCessione);
    t.SoggettoImu = c[SoggettoImu].trimmed();
    t.ValoreImu = c[ValoreImu];
    t.PercPossessoImu = c[PossessoImu];
    t.Mesi1 = c[te::MesiPrimoSemestre];
    t.Mesi2 = c[te::MesiSecondoSemestre];
    t.TipoTerreno = c[TipoTerreno].trimmed();
    t.OpzioneVersamento = c[OpzioneVersamento].trimmed();
    t.EsenteImu = c[EsenteImu].trimmed();
    t.AccontiFissi = c[AccontiInvariati];
    t.SaldiFissi = c[SaldiInvariati];
    t.AccontiAnnoPrecedente = c[AccontiAnnoPrecedente];
    // The results now on the mask are loaded too, although they are about to be recomputed:
    // whatever the calculation leaves alone, for instance amounts marked as fixed, is written back
    // below with its old value. A field added to the writes must be added here as well, or it
    // would be overwritten with the structure's default.
    t.Imponibile = c[Imponibile];
    t.AliquotaBase = c[AliquotaBase];
    t.Aliquota = c[Aliquota];
    t.ImuStato = c[ImuStato];
    t.ImuComune = c[ImuComune];
    t.AccontoStato = c[AccontoStato];
    t.AccontoComune = c[AccontoComune];
    t.SaldoStato = c[SaldoStato];
    t.SaldoComune = c[SaldoComune];
    t.RipresaSaldo = c[RipresaSaldo];
    ::CalcolaImuTerreno(t);
    c.Scrivi(te::MesiPrimoSemestre, t.Mesi1);
    c.Scrivi(te::MesiSecondoSemestre, t.Mesi2);
    c.Scrivi(Imponibile, t.Imponibile);
    c.Scrivi(AliquotaBase, t.AliquotaBase);
    c.Scrivi(Aliquota, t.Aliquota);
    c.Scrivi(ImuStato, t.ImuStato);
    c.Scrivi(ImuComune, t.ImuComune);
    c.Scrivi(AccontoStato, t.AccontoStato);
    c.Scrivi(AccontoComune, t.AccontoComune);
    c.Scrivi(SaldoStato, t.SaldoStato);
    c.Scrivi(SaldoComune, t.SaldoComune);
    c.Scrivi(RipresaSaldo, t.RipresaSaldo);
}

void TModuloTerreni::LookupAliquota()
{
    auto c = Campi();
    // An empty code becomes 1 before the search, the same code a new element starts with.
    if (c.Vuoto(CodiceAliquota))
        c.ScriviTesto(CodiceAliquota, QStringLiteral("1"));
    c.Scrivi(AliquotaBase, AliquotaBaseTerreni);
    // The rate is written only when the table has the row. For an unknown municipality or sub-code
    // the field keeps its previous value, and the notice is left to ControlloAliquotaImu.
    if (const auto a = CercaAliquotaImu(AliquoteImuComune(c[CodiceComune]), c[CodiceAliquota], c[SottocodiceAliquota]))
        c.Scrivi(Aliquota, *a);
}

bool TModuloTerreni::gestioneContinuazioneTerreni()
{
    // The values are matched by position with the members of TLinkContinuazione, so their order
    // must follow the structure. The six columns and six titles pair one to one, and idterreno
    // must stay among them because the chosen principal's identifier is read from that column.
    const TLinkContinuazione link{
        IdResQuadroTerreni,
        IdTerreno.Id,
        IdContinua.Id,
        SoggettoImu.Id,
        {QStringLiteral("key2"), QStringLiteral("idterreno"), QStringLiteral("codicecomu"), QStringLiteral("comuneloc_"),
         QStringLiteral("valoredom"), QStringLiteral("valoreagr")},
        {QStringLiteral("Elemento"), QStringLiteral("ID Univoco"), QStringLiteral("Cod. comune"), QStringLiteral("Comune"),
         QStringLiteral("Reddito dominicale"), QStringLiteral("Reddito agrario")},
        {QStringLiteral("Attenzione : verranno ripresi tutti i dati dal terreno principale"), QStringLiteral("Continuare ? ")},
        {QStringLiteral("Il terreno che si sta inserendo come"), QStringLiteral("\"continuazione\" è soggetto anche ad IMU ? ")},
        QStringLiteral("Continuazione terreni")};
    if (!CollegaContinuazione(CampiModulo(), link, m_idContinuaEntrato))
        return false;
    // Done after the link, since the copy takes over the principal's columns and a principal does
    // not carry the continuation mark itself.
    Campi().ScriviTesto(Continuazione, Spuntato);
    Campi().Svuota(Campo127);
    return true;
}

// One switch on the field number serves the four occasions: entry, leaving, button and click. The
// answer is true only on entry, for fields whose content is settled elsewhere or has no place
// under the current title, marks or dates; the other paths return false after doing their work.
bool TModuloTerreni::GestioneCampo(int IdMask, int Valore, TModoCampo Modo)
{
    Q_UNUSED(Valore)
    auto c = Campi();
    TCampiQuadro &campi = CampiModulo();
    const int titolo = c[Titolo].trimmed().toInt();
    const bool entrata = Modo == TModoCampo::Entrata, uscita = Modo == TModoCampo::Uscita;
    const bool bottone = Modo == TModoCampo::Bottone, click = Modo == TModoCampo::Click;
    // the mask's ticks: "X" or empty (130, the vegetables' box, has no name of its own)
    if (entrata && TraValori(IdMask, {Continuazione.Id, SoggettoIrpef.Id, SoggettoImu.Id, ColtivatoreDiretto.Id, AccontiInvariati.Id,
                                      SaldiInvariati.Id, AccontiAnnoPrecedente.Id, 130}))
        c.Lista(TIdCampo<Tabella>{IdMask}, {{"X", ""}});
    switch (IdMask) {
    case 103:
    case 148:
    case 149:
    case 1155:
    case 1156: return entrata;
    case 104:
        if (entrata) {
            // Remembered on entry so that, on leaving, a typed identifier can be told from one
            // picked with the button, which updates the same member through CollegaContinuazione.
            m_idContinuaEntrato = c[IdContinua].trimmed();
        } else if (uscita) {
            ControlloIdContinuazione(campi, IdResQuadroTerreni, IdContinua.Id, QStringLiteral("idterreno"), m_idContinuaEntrato,
                                     QStringLiteral("terreno"));
            // Looked at after the check, which may have emptied the field or put the earlier
            // identifier back, so the mark follows the final content and not what was typed.
            if (continuazione()) {
                c.ScriviTesto(Continuazione, Spuntato);
                c.Svuota(Campo127);
            } else {
                c.Svuota(Continuazione);
            }
            mostraPrincipale();
        } else if (bottone) {
            // The copied marks, and the answer on IMU, may differ from what the page groups show,
            // so they are set again after a successful link. The label is refreshed in either
            // case.
            if (gestioneContinuazioneTerreni())
                AbilitaCampiImuTerreno();
            mostraPrincipale();
        }
        return false;
    case 105:
        if (entrata)
            return continuazione();
        // Another municipality has other rates, so both the rate and the validity of the code pair
        // are looked at again when this field is left.
        if (uscita) {
            LookupAliquota();
            ControlloAliquotaImu(campi, CodiceComune.Id, CodiceAliquota.Id, SottocodiceAliquota.Id, SoggettoImu.Id, m_avvisi);
        }
        return false;
    case 106:
    case 112:
    case 113:
    case 114:
    // For a continuation these fields answer true on entry, like the municipality above: their
    // content was taken from the principal.
    case 127: return entrata && continuazione();
    case 107:
    case 108:
        if (entrata) {
            c.Info(true, QStringLiteral("Impostando la data di acquisto e/o la data di cessione verranno assegnati automaticamente i seguenti "
                                        "campi : Soggetto ad Irpef, Soggetto ad ICI, Giorni di possesso Irpef, Mesi primo e secondo "
                                        "semestre ICI"));
        } else if (uscita) {
            if (CompilaDatiPossesso(campi, IdMask,
                                    {DataAcquisto.Id, DataCessione.Id, SoggettoIrpef.Id, GiorniPossesso.Id, SoggettoImu.Id,
                                     te::MesiPrimoSemestre.Id, te::MesiSecondoSemestre.Id}))
                AbilitaCampiImuTerreno();
        }
        return false;
    case 109:
        if (click) {
            AbilitaCampiImuTerreno();
            CalcolaRedditiTerreno();
        }
        return false;
    case 110:
        if (click)
            AbilitaCampiImuTerreno();
        return false;
    case 118: return entrata && !TraValori(titolo, {1, 2, 3, 7, 8, 9});
    case 119:
        if (entrata)
            c.Lista(Titolo, {{"1", "proprietario del terreno"},
                             {"2", "proprietario del terreno e questo è stato dato in affitto in regime legale di determinazione del "
                                   "canone (regime vincolistico)"},
                             {"3", "proprietario del terreno e questo è stato dato in affitto in regime di libero mercato"},
                             {"4", "a) se si è conduttori ma non possessori del terreno; b) se si è affittuari"}});
        if (uscita) {
            // Titles 5 and 10 go without days and share, so both are cleared; the entry answers of
            // 122 and 123 and the save check exempt the same two titles. For the others the days
            // are recomputed only if a date is given, which leaves days typed by hand untouched.
            if (titolo != 5 && titolo != 10) {
                // the days of the tax period, the year before the edition's
                if (conDate())
                    c.ScriviTesto(GiorniPossesso, GiorniPossessoIrpef(c.Testo(DataAcquisto), c.Testo(DataCessione), AnnoEdizione - 1));
            } else {
                c.Svuota(GiorniPossesso);
                c.Scrivi(Possesso, TDecimale());
            }
        }
        return false;
    case 120:
    case 121: return entrata && TraValori(titolo, {2, 3, 10});
    case 122:
        if (entrata) {
            // With a date present the days come from the dates, so the limits 0 to 365 are set
            // only when they are typed. The button instead starts from the current figure and
            // writes what the day calculation returns.
            if (titolo == 5 || titolo == 10 || conDate())
                return true;
            c.Limiti(GiorniPossesso, QStringLiteral("0"), QStringLiteral("365"));
        } else if (bottone) {
            c.Scrivi(GiorniPossesso, ApriCalcoloGiorni(c[GiorniPossesso]));
        }
        return false;
    case 123:
        if (entrata)
            return titolo == 5 || titolo == 10;
        if (uscita)
            AllineaPercentualiPossesso(campi, Possesso.Id, PossessoImu.Id, SoggettoIrpef.Id, SoggettoImu.Id);
        return false;
    case 139:
        if (uscita)
            AllineaPercentualiPossesso(campi, PossessoImu.Id, Possesso.Id, SoggettoIrpef.Id, SoggettoImu.Id);
        return false;
    case 124: return entrata && titolo != 2;
    case 125:
        if (entrata)
            c.Lista(Condizione, {{"2", "Terreno con perdita di almeno il 30% del prodotto"},
                                 {"4", "Terreno concesso a giovani"},
                                 {"6", "Caso 2 e 4"}});
        return false;
    case 140:
    case 141:
        if (entrata) {
            // Months of a half-year, hence 0 to 6. When a date is present they are derived from
            // it, as the days are.
            campi.ImpostaItemsComboBoxMaskObj(IdMask, {{"0", ""}, {"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}, {"6", ""}});
            return conDate();
        }
        return false;
    case 142:
        if (entrata)
            c.Lista(TipoTerreno,
                    {{"0", "Terreno agricolo"}, {"1", "Terreno posseduto da coltivatori diretti e IAP"}, {"2", "Area fabbricabile"}});
        return false;
    case 143:
    case 144:
        if (entrata) {
            if (IdMask == 143)
                c.Lista(OpzioneVersamento, {{"0", "Versamento in due rate"}});
            else
                c.Lista(EsenteImu, {{"1", "Esente IMU"}});
        } else if (uscita) {
            LookupAliquota();
        }
        return false;
    case 146:
    case 1146:
        if (entrata) {
            const QList<TAliquotaImu> aliquote = AliquoteImuComune(c[CodiceComune]);
            if (IdMask == 146) {
                ListaCodiciAliquota(campi, IdMask, aliquote);
                return false;
            }
            ListaSottocodiciAliquota(campi, IdMask, aliquote, c[CodiceAliquota]);
            // A code without sub-codes clears what the previous code left in the field, which
            // would otherwise make the search for the rate fail.
            if (CodiceSenzaSottocodici(aliquote, c[CodiceAliquota])) {
                c.Svuota(SottocodiceAliquota);
                return true;
            }
        } else if (uscita) {
            // The check goes first because it may empty a stale sub-code; the lookup then reads
            // the corrected pair.
            ControlloAliquotaImu(campi, CodiceComune.Id, CodiceAliquota.Id, SottocodiceAliquota.Id, SoggettoImu.Id, m_avvisi);
            LookupAliquota();
        }
        return false;
    case 1452:
        if (entrata)
            return c.Vuoto(SoggettoImu);
        // Last year's tax is fetched only if the advances are not marked as unchanged and the
        // previous-year mark is set. Each advance is half of the matching amount: 300 for the
        // State and 80 for the municipality give 150 and 40 before rounding. If both amounts are
        // zero, the advances on the mask stay as they are.
        if (click && c.Vuoto(AccontiInvariati) && !c.Vuoto(AccontiAnnoPrecedente)) {
            TImuAnnoPrecedente importi;
            if (RipresaImuAnnoPrecedenteTerreno(c.Dichiarazione(), c[IdTerreno].trimmed(), true, importi) &&
                (!importi.Stato.IsZero() || !importi.Comune.IsZero())) {
                c.Scrivi(AccontoStato, ArrotondaImporto(1, importi.Stato / 2));
                c.Scrivi(AccontoComune, ArrotondaImporto(1, importi.Comune / 2));
            }
        }
        return false;
    default: return false;
    }
}

int TModuloTerreni::ControlloSalvataggio()
{
    auto c = Campi();
    QStringList errori, avvisi;
    if (c.Vuoto(IdTerreno))
        errori << QStringLiteral("Identificativo univoco obbligatorio");
    if (c.Vuoto(CodiceComune))
        errori << QStringLiteral("Codice Catastale comune obbligatorio");
    const int titolo = c[Titolo].trimmed().toInt();
    const int caso = c[Condizione].trimmed().toInt();
    // The checks in this block concern the IRPEF side, so an element without that mark is saved on
    // identifier and municipality alone, whatever its title or days.
    if (!c.Vuoto(SoggettoIrpef)) {
        if (c[ValoreDominicale].IsZero() && c[ValoreAgrario].IsZero())
            errori << QStringLiteral("Reddito agrario o dominicale obbligatorio.");
        if (c.Vuoto(Titolo))
            errori << QStringLiteral("Indicare il titolo.");
        if (titolo != 5 && titolo != 10 && c.Vuoto(GiorniPossesso))
            errori << QStringLiteral("Indicare i giorni di possesso.");
        if (titolo != 5 && titolo != 10 && c[Possesso].IsZero())
            errori << QStringLiteral("Inserire una percentuale corretta.");
        // The limit is inclusive: with title 6 a share of 49 passes and 50 is an error.
        if (titolo == 6 && c[Possesso] > TDecimale(49))
            errori << QStringLiteral("Percentuale errata con titolo utilizzo 6; il valore massimo ammesso è 49%.");
        if (titolo == 2 && c[Canone].IsZero())
            errori << QStringLiteral("Canone di affitto assente con titolo 2.");
        // Pairs of case and title that exclude each other. Case 4 with title 1 is refused while
        // case 4 with title 2 passes, and case 2 is refused only with titles 5 and 10.
        if ((caso == 2 && TraValori(titolo, {5, 10})) || (caso == 3 && TraValori(titolo, {2, 3, 5, 10})) ||
            ((caso == 4 || caso == 6) && TraValori(titolo, {1, 5, 6, 10})))
            errori << QStringLiteral("Caso particolare e titolo incongruente.");
        const QString proprio = c[IdTerreno].trimmed();
        // A principal is its own group, a continuation belongs to the group of the principal it
        // names, so the total comes out the same from whichever element is saved.
        const QString gruppo = continuazione() ? c[IdContinua].trimmed() : proprio;
        // The element's own days come from the mask and the others' from the stored rows. A
        // principal with 200 days and a continuation with 165 make 365 and pass; 166 would make
        // 366 and be an error.
        const int giorni = (spuntato(c[SoggettoIrpef]) ? c[GiorniPossesso] : 0) +
                           GiorniAltriElementiGruppo(IdResQuadroTerreni, c.Dichiarazione(), gruppo, proprio, QStringLiteral("soggirpef"),
                                                     QStringLiteral("ggpossesso"));
        if (giorni > 365)
            errori << QStringLiteral("Il totale dei giorni di possesso ai fini IRPEF è maggiore di 365.");
    }
    if (titolo == 6)
        avvisi << QStringLiteral("Con il codice 6 il reddito agrario deve essere pari al valore ") +
                      QStringLiteral("risultante dalla certificazione dell'impresa familiare. ") +
                      QStringLiteral("Dal 2012, il partecipante dell'impresa familiare che è ") +
                      QStringLiteral("anche proprietario del terreno, deve riportare, secondo ") +
                      QStringLiteral("le regole ordinarie, il reddito dominicale nell'apposito campo.");
    // The notices collected during the visit come before the warning built here, and taking them
    // empties the list, so a second save does not tell them again.
    return MostraEsitoControllo(m_avvisi.Prendi() + avvisi, errori);
}

int TModuloTerreni::DopoSalvataggio()
{
    // The marker is set under the tax code and not the declaration's key, the form codiceFiscale
    // obtains from it.
    ImpostaRicalcoloIrpef(codiceFiscale());
    return 0;
}

bool ApriQuadroTerreni(const TPrgConfCurrDich &Dichiarazione)
{
    // The callback holds the module by shared pointer, so it lives as long as a copy of the
    // callback does, and nothing remembered in one opening passes to the next.
    auto modulo = std::make_shared<TModuloTerreni>();
    const THandleEventCallBack callback = [modulo](quint32 Msg, int wParam, int lParam, THandleEventParams &) {
        // The fields are attached again at each message, before the event is handled, because the
        // handlers read and write through them and must work on the mask that is current at that
        // moment.
        modulo->ImpostaCampi(CampiMaskFormCorrente());
        return modulo->HandleEventTerreni(Msg, wParam, lParam);
    };
    return CreateMaskForm(Dichiarazione, IdResQuadroTerreni, {}, QStringLiteral("16.2.6"), callback, {}, 0, true, false, QString(), false, 0);
}
