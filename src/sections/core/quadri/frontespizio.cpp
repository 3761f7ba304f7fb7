/*
 * Runs the cover page of a declaration, from the set-up of its mask to the numbering of a new row.
 * The take-over empties the section ticks and sets them again from the state string and the
 * property tables. At a save the signatures are checked first, the number is written inside the
 * transaction, and the lock held in m_blocco is dropped once that has ended. AvvisoPeriodoImposta
 * serves both the field routine and DatoMancanteRecordB, so both judge the period alike.
 */
#include "sections/core/quadri/frontespizio.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "sections/core/campi/au.h"
#include "sections/core/moduli/letturaquadri.h"

#include "app/core/edizione/edizione.h"
#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/resinfo.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "masks/core/definizione/regoleinput.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <algorithm>

namespace fr = campi::fr;

namespace {

using TCampiFR = TCampiSezione<fr::Quadro>;

// The intermediaries who file the returns.
constexpr int IdResIntermediari = 201;

// Ticks whose emptiness the user may change only with ModificaSpunte set.
bool spuntaBloccata(int IdMask)
{
    return IdMask == fr::SpuntaRXSezione83.Id ||
           std::any_of(fr::SpunteQuadri.cbegin(), fr::SpunteQuadri.cend(), [IdMask](const auto &s) { return s.Id == IdMask; });
}

void listaPeriodoParticolare(TCampiFR &c)
{
    // Codes 4 and 7, the end of the taxpayer by merger or by total division, are the ones for
    // which Calcolo keeps DataRiferimento; a change to these codes has to be made there too.
    c.Lista(
        fr::PeriodoParticolare,
        {{"1", "Periodo d’imposta che inizia dalla data di messa in liquidazione per cessazione di attività, per fallimento o "
               "per liquidazione coatta amministrativa"},
         {"2", "Periodi d’imposta successivi a quello di dichiarazione di fallimento o di messa in liquidazione"},
         {"3", "Periodo d’imposta in cui ha avuto termine la liquidazione per cessazione di attività, per fallimento o per "
               "liquidazione coatta amministrativa"},
         {"4", "Periodo d’imposta in cui si è verificata l’estinzione del soggetto per fusione o incorporazione"},
         {"5", "Periodo d’imposta in cui è avvenuta la trasformazione da società soggetta ad IRES in società non soggetta ad "
               "IRES o viceversa"},
         {"6", "Periodo normale d’imposta e periodo compreso tra l’inizio del periodo d’imposta e la data di messa in "
               "liquidazione"},
         {"7", "Periodo d’imposta in cui si è verificata l’estinzione del soggetto per scissione totale"},
         {"8", "Periodo d’imposta in cui è avvenuta la trasformazione da società in nome collettivo o società in "
               "accomandita semplice a società semplice"}});
}

} // namespace

// The list is built at the first call and kept for the life of the program, so a tick registered
// after that call would not be in it.
const QList<TSpuntaQuadro> &SpunteQuadriCompilati()
{
    static const QList<TSpuntaQuadro> spunte = [] {
        // The ticks the sections register, one per field (RO's is its partners' too) ...
        QList<TSpuntaQuadro> s;
        for (const TSpuntaQuadroRegistrata &r : SpunteQuadriRegistrate) {
            // Registrations with the same field are merged into one entry: if sections 12 and 14
            // both register field 500, the entry holds {12, 14} and Ripresa ticks it when either
            // is compiled.
            const auto stessa = std::find_if(s.begin(), s.end(), [&r](const TSpuntaQuadro &x) { return x.Campo.Id == r.Spunta; });
            if (stessa != s.end())
                stessa->Quadri << r.Quadro;
            else
                s.append({TCampoMaschera<fr::Quadro, QString>(r.Spunta), {r.Quadro}});
        }
        // ... and those that read state positions of no section of this return.
        s.append({fr::SpuntaSezione70, {70}});
        // Here Tutti is true: with RX compiled and 83 not, this tick stays empty, whereas an entry
        // without Tutti would be set.
        s.append({fr::SpuntaRXSezione83, {QuadroRX, 83}, true});
        std::stable_sort(s.begin(), s.end(), [](const TSpuntaQuadro &a, const TSpuntaQuadro &b) { return a.Campo.Id < b.Campo.Id; });
        return s;
    }();
    return spunte;
}

bool QuadroCompilatoInStato(const QString &StatoSQ, int Numero)
{
    if (Numero < 1 || Numero > StatoSQ.size())
        return false;
    // With the state "VOX", sections 1 and 2 are not compiled and section 3 is. A blank or another
    // character also counts as compiled; a position past the end does not, as the test above has
    // returned false.
    const QChar c = StatoSQ.at(Numero - 1);
    return c != u'V' && c != u'O';
}

// One statement finds the maximum and writes it plus 1: with 41 as the largest number the row gets
// 42, and when no row has a number coalesce turns the null maximum into 0 and the row gets 1. The
// last condition keeps a repeated call from renumbering the row.
bool AssegnaNumeroProgressivo(const QString &Chiave)
{
    const QString tabella = GetNomeTabellaRes(fr::Quadro::Numero);
    if (tabella.isEmpty() || Chiave.isEmpty())
        return false;
    // The number is read by the statement that writes it, inside the save's transaction.
    return EseguiSQL(QStringLiteral("update %1 set %2 = (select coalesce(max(%2), 0) + 1 from %1) where ")
                         .arg(tabella, fr::NumeroProgressivo.Testo()) +
                     CondizioneChiavi({fr::CodiceFiscale.Testo()}, {Chiave}) +
                     QStringLiteral("and coalesce(%1, 0) = 0").arg(fr::NumeroProgressivo.Testo()));
}

// The cover-page table's application lock, taken at the save and released once its transaction ended.
class TFrontespizio::TBloccoTabella {
public:
    TBloccoTabella()
        : m_tabella(LockTabella(GetNomeTabellaRes(fr::Quadro::Numero), QStringLiteral("Numero progressivo della dichiarazione"), false))
    {
    }
    ~TBloccoTabella() { UnlockTabella(m_tabella); }
    // A copy would release the same lock a second time, so the object cannot be copied.
    TBloccoTabella(const TBloccoTabella &) = delete;
    TBloccoTabella &operator=(const TBloccoTabella &) = delete;
    bool Preso() const { return m_tabella != nullptr; }

private:
    TUniTable *m_tabella;
};

TFrontespizio::TFrontespizio() = default;

// Defined here because the unique_ptr must see the whole of TBloccoTabella to delete it, and the
// header only declares that class.
TFrontespizio::~TFrontespizio() = default;

void TFrontespizio::Imposta()
{
    namespace au = campi::au;
    TCampiFR c = Campi();
    c.CollegaAnagrafica<au::Tabella>(
        {{au::CognomeDenominazione, fr::Denominazione}, {au::RappresentanteLegale, fr::CodiceFiscaleFirmatario}});
    c.Bottone(fr::Intermediario, VK_F8, QStringLiteral("Elenco"));
    // the compilation state is read by the take-over, never typed
    c.Visibili({fr::CampoNascosto, fr::SpuntaNascosta5110, fr::SpuntaNascosta5125, fr::IntegrativaArt2, fr::StatoQuadri}, false);
}

void TFrontespizio::ValoriPredefiniti()
{
    // entrata keeps this field closed to typing, so a new declaration gets its signature here; if
    // it is found empty at a save, the question in ControlloSalvataggio can set it.
    Campi().Scrivi(fr::FirmaDichiarante, Spuntato);
}

void TFrontespizio::Ripresa()
{
    // The ticks are emptied first because the steps below only ever set them: without this a
    // section deleted since the last take-over would keep its tick.
    TCampiFR c = Campi();
    // every tick but CP's
    for (const auto &spunta : fr::SpunteQuadri)
        c.Svuota(spunta);
    c.Svuota(fr::SpuntaRXSezione83);
    c.Svuota(fr::SpuntaDI);
    const QString stato = c[fr::StatoQuadri].trimmed();
    // A state shorter than 99 characters once trimmed is not read at all: the ticks emptied above
    // stay empty and the property tables are not built either.
    if (stato.size() < 99)
        return;
    spuntaImmobili(ImmobiliTerreni, QStringLiteral("#TerreniIrpef"), fr::SpuntaTerreni);
    spuntaImmobili(ImmobiliFabbricati, QStringLiteral("#FabbricatiIrpef"), fr::SpuntaFabbricati);
    for (const TSpuntaQuadro &s : SpunteQuadriCompilati()) {
        const auto compilato = [&stato](int n) { return QuadroCompilatoInStato(stato, n); };
        // all_of is true for an empty list, which cannot arise here because SpunteQuadriCompilati
        // gives each entry at least one section.
        const bool spunta = s.Tutti ? std::all_of(s.Quadri.cbegin(), s.Quadri.cend(), compilato)
                                    : std::any_of(s.Quadri.cbegin(), s.Quadri.cend(), compilato);
        if (spunta)
            c.Scrivi(s.Campo, Spuntato);
    }
}

// The property subsystem builds the declarant's work table of the kind; a row of the declaration ticks.
void TFrontespizio::spuntaImmobili(int Tipo, const QString &Tabella, TCampoMaschera<fr::Quadro, QString> Spunta)
{
    // Without a registered service, or when it cannot build the table, the tick is not set and the
    // take-over goes on.
    const auto &genera = ServiziImmobili().GeneraTabellaImmobiliIrpef;
    if (!genera || !genera(Tipo, Tabella, Campi().Dichiarazione()))
        return;
    // the work table carries the declaration's key in the column the sections' tables have
    if (EseguiSQLCount(Tabella, QStringLiteral("*"), CondizioneChiavi({fr::CodiceFiscale.Testo()}, {Campi().Dichiarazione()})).toInt() > 0)
        Campi().Scrivi(Spunta, Spuntato);
    EliminaTabella(Tabella);
}

void TFrontespizio::Calcolo()
{
    TCampiFR c = Campi();
    // A code of one character is padded to two, 3 to 03; a longer one is left alone, so a second
    // calculation changes nothing.
    const QString carica = c[fr::CodiceCarica].trimmed();
    if (carica.size() == 1)
        c.Scrivi(fr::CodiceCarica, QStringLiteral("0") + carica);
    if (c.Vuoto(fr::DataRiferimento))
        return;
    // The reference date is brought up to the end of the period when it lies before it: with a
    // period ending 31/12/2024, 30/06/2024 becomes 31/12/2024, while 15/01/2025 stays.
    if (DataMaggiore(c.Testo(fr::FinePeriodo), c.Testo(fr::DataRiferimento)))
        c.ScriviTesto(fr::DataRiferimento, c.Testo(fr::FinePeriodo));
    // The date survives only with the two codes for an extinct taxpayer. With 3, or with no code,
    // it is emptied even if the step above has just corrected it.
    const QString periodo = c[fr::PeriodoParticolare].trimmed();
    if (periodo != QLatin1String("4") && periodo != QLatin1String("7"))
        c.Svuota(fr::DataRiferimento);
}

// Returns 0 to let the save go on and 2 to stop it, after moving the focus to the field to fill
// in.
int TFrontespizio::ControlloSalvataggio()
{
    TCampiFR c = Campi();
    const bool firmaDichiarante = c[fr::FirmaDichiarante].trimmed() == Spuntato;
    const bool conIntermediario = !c.Vuoto(fr::Intermediario);
    // the question never refuses the save
    if (!firmaDichiarante || (conIntermediario && c[fr::FirmaIntermediario].trimmed() != Spuntato)) {
        if (ViewQueryMessaggioRigheStd({QStringLiteral("Non sono state indicate le firme"),
                                        QStringLiteral("Vuoi la compilazione automatica delle firme")},
                                       QString(), tmInformazione, {tbSi, tbNo}, tbSi) == mrYes) {
            // The intermediary's signature is added only with a code present: without one, the
            // automatic filling would itself cause the refusal further down.
            c.Scrivi(fr::FirmaDichiarante, Spuntato);
            if (conIntermediario)
                c.Scrivi(fr::FirmaIntermediario, Spuntato);
        }
    }
    // Read again from the field, since the question may just have set it: after a Yes with an
    // intermediary, the commitment date becomes compulsory in this same save.
    if (c.Vuoto(fr::FirmaIntermediario))
        return 0;
    if (!conIntermediario) {
        ViewMessaggio({QStringLiteral("Non è stato indicato il CODICE FISCALE DELL'INTERMEDIARIO ")}, QString(), tmErrore);
        c.Fuoco(fr::Intermediario);
        return 2;
    }
    if (c.Vuoto(fr::DataImpegno)) {
        ViewMessaggio({QStringLiteral("Non è stata indicata la DATA DELL'IMPEGNO")}, QString(), tmErrore);
        c.Fuoco(fr::DataImpegno);
        return 2;
    }
    return 0;
}

int TFrontespizio::DopoSalvataggio()
{
    // a row already in the table keeps its number (and after a delete there is no row)
    if (!Campi().Inserimento())
        return 0;
    // The lock goes into a member so that it outlives this method, up to SalvataggioConcluso. If
    // it is already held, it is kept and not taken again.
    if (!m_blocco)
        m_blocco = std::make_unique<TBloccoTabella>();
    // without the lock, or when the number cannot be written, the whole save is undone
    return m_blocco->Preso() && AssegnaNumeroProgressivo(Campi().Dichiarazione()) ? 0 : 2;
}

// Must follow the end of the transaction: released earlier, the lock would let another workstation
// read a maximum of 41 while this one's 42 is not yet committed, and both would get 42. With no
// lock taken the reset does nothing.
void TFrontespizio::SalvataggioConcluso()
{
    m_blocco.reset();
}

bool TFrontespizio::GestioneCampo(int IdMask, int Valore, TModoCampo Modo)
{
    Q_UNUSED(Valore)
    switch (Modo) {
    case TModoCampo::Entrata: return entrata(IdMask);
    case TModoCampo::Uscita: uscita(IdMask); break;
    case TModoCampo::Bottone:
        if (IdMask == fr::Intermediario.Id)
            Campi().ScegliDaTabella(GetNomeTabellaRes(IdResIntermediari), QStringLiteral("Elenco"), fr::Intermediario);
        break;
    default: break;
    }
    return false;
}

// True keeps the field closed to typing, false opens it. The list or the limits for the field are
// prepared on the way.
bool TFrontespizio::entrata(int IdMask)
{
    TCampiFR c = Campi();
    // the ticks of the compiled sections: "X", editable only with the code that unlocks them
    if (spuntaBloccata(IdMask)) {
        c.Lista(TIdCampo<fr::Quadro>{IdMask}, {{"X", ""}});
        // Whether ModificaSpunte holds 1 or 2 makes no difference here: either value opens these
        // ticks.
        return c.Vuoto(fr::ModificaSpunte);
    }
    switch (IdMask) {
    case fr::Denominazione.Id:
    case fr::SolaLettura701.Id:
    case fr::SolaLettura702.Id:
    case fr::FirmaDichiarante.Id: return true;
    case fr::Correttiva.Id:
    case fr::IntegrativaAFavore.Id:
    case fr::Integrativa.Id:
    case fr::IntegrativaArt2.Id:
    case fr::AltraCasella.Id:
    case fr::SpuntaDI.Id:
    case fr::SpuntaCP.Id:
    case fr::RecordB1022.Id:
    case fr::FirmaIntermediario.Id:
    case fr::TipoIva.Id:
    case fr::TipoIndicatori.Id:
    case fr::TipoRW.Id:
    case fr::TipoVO.Id:
    case fr::TipoAC.Id:
    case fr::TipoISA.Id:
    case fr::TipoParametri.Id: c.Lista(TIdCampo<fr::Quadro>{IdMask}, {{"X", ""}}); break;
    // EDIZIONE_ANNO is joined to the literal before it, so it has to be a string literal and not a
    // number.
    case fr::InizioPeriodo.Id: c.Limiti(fr::InizioPeriodo, QStringLiteral("31/12/2021"), QStringLiteral("30/12/" EDIZIONE_ANNO)); break;
    case fr::Situazione.Id:
        c.Lista(fr::Situazione, {{"1", "Soggetto in normale attività"},
                                 {"2", "Soggetto in liquidazione per cessazione attività"},
                                 {"3", "Soggetto in fallimento o in liquidazione coatta amministrativa"},
                                 {"4", "Soggetto estinto"}});
        break;
    case fr::PeriodoParticolare.Id: listaPeriodoParticolare(c); break;
    case fr::EventiEccezionali.Id:
        c.Lista(fr::EventiEccezionali, {{"1", "VITTIME DI RICHIESTE ESTORSIVE E DELL’USURA"},
                                        {"99", "SOGGETTI COLPITI DA ALTRI EVENTI ECCEZIONALI"}});
        break;
    case fr::SoggettoPredisposizione.Id:
        c.Lista(fr::SoggettoPredisposizione, {{"1", " se la dichiarazione è stata predisposta dal contribuente"},
                                              {"2", " se la dichiarazione è stata predisposta da chi effettua l'invio"}});
        break;
    case fr::Codice703.Id:
    case fr::ModificaSpunte.Id: c.Lista(TIdCampo<fr::Quadro>{IdMask}, {{"1", ""}, {"2", ""}}); break;
    case fr::NumeroProgressivo.Id:
        // The number itself is given when a new row is saved (DopoSalvataggio): given here, on
        // entering, two workstations entering new declarations at once would get the same one.
        c.ControllaDenominazione(fr::Denominazione);
        return true;
    case fr::ApparecchiRadiotelevisivi.Id:
        c.Lista(fr::ApparecchiRadiotelevisivi, {{"1", "apparecchio ricezione di trasmissioni radio"},
                                                {"2", "apparecchio ricezione radio televisive"},
                                                {"3", "il contribuente non detiene alcun apparecchio di cui sopra"}});
        break;
    default: break;
    }
    return false;
}

std::optional<TDatoMancante> DatoMancanteRecordB(const QString &Chiave)
{
    const TRigaQuadro<fr::Quadro> riga = TLetturaQuadri(Chiave).PrimaRiga(
        fr::InizioPeriodo, fr::FinePeriodo, fr::PartitaIva, fr::FirmaIntermediario, fr::Intermediario, fr::DataImpegno);
    if (!riga.Trovata())
        return TDatoMancante{TFinestraDato::Frontespizio, 0, QStringLiteral("Frontespizio"),
                             {QStringLiteral("Il frontespizio della dichiarazione ") + Chiave + QStringLiteral(" non è compilato.")}};
    const QString reale = GetCodFiscReale(Chiave);
    if (!GetAnagraficaUnica(reale).Trovata)
        return TDatoMancante{TFinestraDato::SchedaAnagrafica, 0, QStringLiteral("Scheda anagrafica"),
                             {QStringLiteral("Manca la scheda anagrafica del dichiarante ") + reale +
                              QStringLiteral(": il file telematico ne prende la denominazione, la partita IVA e il "
                                             "periodo d'imposta.")}};
    // Carries the field's number with the result. The two results above carry 0, as they concern a
    // whole page or card.
    const auto manca = [](const TIdCampo<fr::Quadro> Campo, const QString &Nome, const QString &Riga) {
        return TDatoMancante{TFinestraDato::Frontespizio, Campo.Id, Nome, {Riga}};
    };
    const QDate inizio = riga[fr::InizioPeriodo], fine = riga[fr::FinePeriodo];
    if (!inizio.isValid())
        return manca(fr::InizioPeriodo, QStringLiteral("Periodo d'imposta dal"),
                     QStringLiteral("Manca la data di inizio del periodo d'imposta (frontespizio, \"Periodo d'imposta dal\")."));
    if (!fine.isValid())
        return manca(fr::FinePeriodo, QStringLiteral("Periodo d'imposta al"),
                     QStringLiteral("Manca la data di fine del periodo d'imposta (frontespizio, \"Periodo d'imposta al\")."));
    // Tested before AvvisoPeriodoImposta, which has the same rule, so that a reversed period names
    // the start field and gets this text.
    if (inizio > fine)
        return manca(fr::InizioPeriodo, QStringLiteral("Periodo d'imposta dal"),
                     QStringLiteral("La data di inizio del periodo d'imposta è successiva a quella di fine."));
    // a period of another year would go into the file with this edition's year on its debts
    const QString testoInizio = inizio.toString(QStringLiteral("dd/MM/yyyy")), testoFine = fine.toString(QStringLiteral("dd/MM/yyyy"));
    // The dates were turned back into text because the function reads them as typed. With a 2025
    // edition a period ending 31/12/2023 is refused, since 2023 is not 2024, and the end field is
    // named.
    if (const QStringList avviso = AvvisoPeriodoImposta(testoInizio, testoFine); !avviso.isEmpty()) {
        const bool allaFine = fine.year() != AnnoEdizione - 1;
        return TDatoMancante{TFinestraDato::Frontespizio, (allaFine ? fr::FinePeriodo.Id : fr::InizioPeriodo.Id),
                             allaFine ? QStringLiteral("Periodo d'imposta al") : QStringLiteral("Periodo d'imposta dal"),
                             QStringList{avviso.first(),
                                         QStringLiteral("Questa edizione trasmette solo il periodo d'imposta %1.").arg(AnnoEdizione - 1)}};
    }
    const QString iva = riga[fr::PartitaIva];
    if (iva.isEmpty())
        return manca(fr::PartitaIva, QStringLiteral("Partita IVA"),
                     QStringLiteral("Manca la partita IVA della società (frontespizio, \"Dati relativi alla società\")."));
    if (const TEsitoControllo esito = EsitoControllaPartitaIVA(iva); !esito.Valido)
        return TDatoMancante{TFinestraDato::Frontespizio, fr::PartitaIva.Id, QStringLiteral("Partita IVA"),
                             QStringList{QStringLiteral("La partita IVA della società (frontespizio) non è valida:")} + esito.Messaggio};
    // An intermediary entered without a signature is not checked; with it, the code comes before
    // the date, as in ControlloSalvataggio.
    if (riga[fr::FirmaIntermediario] == Spuntato) {
        if (riga[fr::Intermediario].isEmpty())
            return manca(fr::Intermediario, QStringLiteral("Codice fiscale dell'intermediario"),
                         QStringLiteral("L'intermediario firma l'impegno ma manca il suo codice fiscale (frontespizio)."));
        if (!riga[fr::DataImpegno].isValid())
            return manca(fr::DataImpegno, QStringLiteral("Data dell'impegno"),
                         QStringLiteral("L'intermediario firma l'impegno ma manca la data dell'impegno (frontespizio)."));
    }
    return std::nullopt;
}

// The first line gives the reason on its own, because DatoMancanteRecordB and uscita also use it
// without the rest. The result is empty, or one line for a reversed period, or three for a wrong
// year.
QStringList AvvisoPeriodoImposta(const QString &Inizio, const QString &Fine)
{
    const int anno = AnnoEdizione - 1;
    QDate inizio, fine;
    // A date that cannot be read takes no part in the tests, so a half-filled period is judged by
    // the other date alone.
    const bool conInizio = LeggiData(Inizio.trimmed(), inizio), conFine = LeggiData(Fine.trimmed(), fine);
    QString primo;
    if (conInizio && conFine && inizio > fine)
        return {QStringLiteral("La data di inizio del periodo d'imposta (%1) è successiva a quella di fine (%2).")
                    .arg(Inizio.trimmed(), Fine.trimmed())};
    // The year of the end decides. With a 2025 edition, 01/07/2023 to 30/06/2024 passes, as it
    // ends in 2024. The start's year matters only when the end cannot be read: with an end in 2024
    // and not before the start, the start cannot be later than 2024.
    if (conFine && fine.year() != anno)
        primo = QStringLiteral("Il periodo d'imposta indicato termina il %1.").arg(Fine.trimmed());
    else if (conInizio && inizio.year() > anno)
        primo = QStringLiteral("Il periodo d'imposta indicato inizia il %1.").arg(Inizio.trimmed());
    if (primo.isEmpty())
        return {};
    return {primo,
            QStringLiteral("Questa dichiarazione è per il periodo d'imposta %1: il frontespizio riporta \"Periodo d'imposta %1\" "
                           "e le rate hanno le scadenze del %2.")
                .arg(anno)
                .arg(anno + 1),
            QStringLiteral("Verificare le date del periodo d'imposta.")};
}

void TFrontespizio::uscita(int IdMask)
{
    TCampiFR c = Campi();
    if (IdMask == fr::InizioPeriodo.Id || IdMask == fr::FinePeriodo.Id) {
        // On the two dates, while the period stays another year's (red, with the reason in their
        // tooltip and in the status bar), and beside the field once for each period typed: a dialog
        // here would take the keys typed into the next field.
        const QString inizio = c.Testo(fr::InizioPeriodo), fine = c.Testo(fr::FinePeriodo);
        const QStringList avviso = AvvisoPeriodoImposta(inizio, fine);
        const QString segnalazione = avviso.isEmpty() ? QString() : avviso.first() + QStringLiteral(" Questa edizione non la trasmette.");
        // An empty text clears the mark, and both fields are set whichever is left, since a
        // correction of one date can settle the period for both.
        c.Segnalazione(fr::InizioPeriodo, segnalazione);
        c.Segnalazione(fr::FinePeriodo, segnalazione);
        const QString periodo = inizio + u'|' + fine;
        // Forgetting the period once it fits lets the same wrong one warn again if it is typed
        // later. While it stays wrong and unchanged, moving between the two dates gives the same
        // key and no second warning.
        if (avviso.isEmpty())
            m_periodoAvvisato.clear();
        else if (periodo != m_periodoAvvisato) {
            m_periodoAvvisato = periodo;
            c.Avviso(TIdCampo<fr::Quadro>{IdMask}, avviso.join(u' '));
        }
    } else if (IdMask == fr::PartitaIva.Id)
        ControllaPartitaIVA(c[fr::PartitaIva].trimmed(), false);
    else if (IdMask == fr::Intermediario.Id)
        VerificaCodiceFiscale(c[fr::Intermediario].trimmed(), QString(), QString(), false);
}

namespace {
// No code here refers to this object by name: constructing it is what registers TFrontespizio as a
// module.
const TRegistrazioneModulo<TFrontespizio> registrazioneFrontespizio;
}
