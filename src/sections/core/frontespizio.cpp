/*
 * Runs the cover page of a declaration: it fills the choice lists on entry, checks codes on exit,
 * rebuilds the section ticks and guards the save. GestioneCampo routes field events to entrata and
 * uscita, while Ripresa turns the state string of field 500 into ticks. A save passes through
 * ControlloSalvataggio, which may refuse it, then DopoSalvataggio, which takes the table lock and
 * numbers a new row, and last SalvataggioConcluso, which drops the lock. The lock in m_blocco is
 * carried between those last two, so their order matters.
 */
#include "sections/core/frontespizio.h"

#include "app/core/serviziimmobili.h"
#include "app/core/serviziquadri.h"
#include "database/core/accessodati.h"
#include "database/core/campi.h"
#include "database/core/resinfo.h"
#include "masks/core/regoleinput.h"
#include "foundation/core/codicefiscale.h"
#include "foundation/core/datetesto.h"
#include "foundation/core/eccezioni.h"
#include "foundation/core/messaggi.h"
#include "foundation/core/prgconf.h"

#include <algorithm>

namespace {

constexpr int IdStatoSQ = 500;
constexpr int IdIntermediario = 152;
constexpr int IdFirmaDichiarante = 5156;
constexpr int IdFirmaIntermediario = 5163;
constexpr int IdDataImpegno = 154;
constexpr int IdModificaSpunte = 1114;
constexpr int IdNumeroProgressivo = 1101;
constexpr int IdDenominazione = 103;
// The intermediaries who file the returns.
constexpr int IdResIntermediari = 201;

// The mark of a ticked box. The module both writes it and compares with it when checking the
// signatures, so the two uses have to stay the same.
const QString X = QStringLiteral("X");

// Blanks count as empty: a field holding only spaces is treated as not filled in.
bool vuoto(TCampiQuadro &c, int IdMask)
{
    return c.GetMaskObjAsString(IdMask).trimmed().isEmpty();
}

// Ticks whose emptiness the user may change only with 1114 set.
bool spuntaBloccata(int IdMask)
{
    // 5117 lies between the two ranges and stays free, as do 7133 and 7134, which
    // SpunteQuadriCompilati also ticks.
    return (IdMask >= 5108 && IdMask <= 5116) || (IdMask >= 5118 && IdMask <= 5130) || IdMask == 7131;
}

// The codes are text. Calcolo compares field 132 with 4 and 7, so renumbering the entries here
// would change when field 1116 is kept.
void listaPeriodoParticolare(TCampiQuadro &c)
{
    c.ImpostaItemsComboBoxMaskObj(
        132,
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

// The names are built at the first call and live until the program ends, so the reference handed
// to the base class in the constructor stays valid.
const TNomiQuadro &NomiFrontespizio()
{
    static const TNomiQuadro nomi(
        {IdDenominazione, 137, {109, 112}, 1112, 116, 1116, 117, 130, 132, 134, 135, 144, IdIntermediario, IdDataImpegno, 155,
         IdStatoSQ, 701, 702, 703, IdNumeroProgressivo, 1107, IdModificaSpunte, 1137, {5108, 5116}, {5118, 5130}, 7131, 7133,
         7134, IdFirmaDichiarante, IdFirmaIntermediario},
        {// the registry's columns the key box fills in; the progressive number of the declarations;
         // the intermediaries' list
         {0, {QStringLiteral("cogn_rag_s"), QStringLiteral("cfrapprleg")}},
         {QuadroFrontespizio, {QStringLiteral("key1"), QStringLiteral("key3")}},
         {IdResIntermediari, {}}});
    return nomi;
}

// Maps each tick to the section numbers looked up in the state string. One compiled section is
// enough by default, so 5122 is ticked by RO or RO2Soci alone; the final true on 7131 asks for
// both RX and 83. Ticks 5108 and 5109 are missing because spuntaImmobili decides them from table
// rows.
const QList<TSpuntaQuadro> &SpunteQuadriCompilati()
{
    static const QList<TSpuntaQuadro> spunte = {
        {5111, {QuadroRD}},      {5112, {QuadroRE}},  {5113, {QuadroRF}},  {5114, {QuadroRG}},
        {5115, {QuadroRH}},      {5116, {70}},        {5118, {QuadroTR}},  {5119, {QuadroRL}},
        {5120, {QuadroRM}},      {5121, {QuadroRN}},  {5122, {QuadroRO, QuadroRO2Soci}},
        {5123, {QuadroRP}},      {5124, {QuadroRQ}},  {5126, {QuadroRS}},  {5127, {QuadroRT}},
        {5128, {QuadroRU}},      {5129, {QuadroRV}},  {5130, {QuadroRX}},  {7131, {QuadroRX, 83}, true},
        {7133, {QuadroDI}},      {7134, {QuadroCP}},
    };
    return spunte;
}

// Numero counts from 1 while the string counts from 0, so section 3 reads the character at index
// 2. V and O mean not compiled and every other character, a blank included, means compiled. A
// number outside the string answers false.
bool QuadroCompilatoInStato(const QString &StatoSQ, int Numero)
{
    if (Numero < 1 || Numero > StatoSQ.size())
        return false;
    const QChar c = StatoSQ.at(Numero - 1);
    return c != u'V' && c != u'O';
}

// Gives the row of Chiave the highest number in the table plus one: with 1, 2 and 5 present it
// gets 6, and with no number present it gets 1. The last condition leaves a row that already has a
// number untouched, so a repeated call does not renumber it. It is appended without a leading
// blank, so the text from CondizioneChiavi has to end with one.
bool AssegnaNumeroProgressivo(const QString &Chiave)
{
    const QString tabella = GetNomeTabellaRes(QuadroFrontespizio);
    if (tabella.isEmpty() || Chiave.isEmpty())
        return false;
    // The number is read by the statement that writes it, inside the save's transaction.
    return EseguiSQL(QStringLiteral("update %1 set key3 = (select coalesce(max(key3), 0) + 1 from %1) where ").arg(tabella) +
                     CondizioneChiavi({QStringLiteral("key1")}, {Chiave}) + QStringLiteral("and coalesce(key3, 0) = 0"));
}

// The cover-page table's application lock, taken at the save and released once its transaction ended.
class TFrontespizio::TBloccoTabella {
public:
    TBloccoTabella()
        : m_tabella(LockTabella(GetNomeTabellaRes(QuadroFrontespizio), QStringLiteral("Numero progressivo della dichiarazione"), false))
    {
    }
    ~TBloccoTabella() { UnlockTabella(m_tabella); }
    // Copying is barred because two objects holding the same pointer would both release the lock.
    TBloccoTabella(const TBloccoTabella &) = delete;
    TBloccoTabella &operator=(const TBloccoTabella &) = delete;
    // False when LockTabella gave back no table; the caller has to ask before relying on the lock.
    bool Preso() const { return m_tabella != nullptr; }

private:
    TUniTable *m_tabella;
};

TFrontespizio::TFrontespizio() : TModuloQuadro(QuadroFrontespizio, NomiFrontespizio()) {}

// Defined here because destroying m_blocco needs the full TBloccoTabella, which only this source
// file defines.
TFrontespizio::~TFrontespizio() = default;

void TFrontespizio::Imposta()
{
    TCampiQuadro &c = Campi();
    c.AssignIdMaskToAnagrUnica({QStringLiteral("cogn_rag_s"), QStringLiteral("cfrapprleg")}, {IdDenominazione, 137});
    c.AddEditButtonMaskObj(IdIntermediario, VK_F8, -1, QStringLiteral("Elenco"));
    // the compilation state is read by the take-over, never typed
    c.SetVisibleMaskObjs({1137, 5110, 5125, 112, IdStatoSQ}, false);
}

// The declarant's signature starts ticked, so ControlloSalvataggio does not ask about it unless
// the user clears it.
void TFrontespizio::ValoriPredefiniti()
{
    Campi().SetMaskObjAsString(IdFirmaDichiarante, X);
}

// Rebuilds the ticks from scratch: first it clears them, then it sets those whose sections are
// compiled. Without the clearing, a section emptied since the last time would keep its old tick.
// As 7134 is not cleared, the loop can set it but cannot remove it.
void TFrontespizio::Ripresa()
{
    TCampiQuadro &c = Campi();
    // every tick but CP's (7134)
    for (int id = 5108; id <= 5130; ++id)
        if (id != 5117)
            c.SetMaskObjAsString(id, QString());
    c.SetMaskObjAsString(7131, QString());
    c.SetMaskObjAsString(7133, QString());
    const QString stato = c.GetMaskObjAsString(IdStatoSQ).trimmed();
    // A string shorter than 99 characters is not taken as a state. The return comes after the
    // clearing, so the cleared ticks then stay empty.
    if (stato.size() < 99)
        return;
    spuntaImmobili(ImmobiliTerreni, QStringLiteral("#TerreniIrpef"), 5108);
    spuntaImmobili(ImmobiliFabbricati, QStringLiteral("#FabbricatiIrpef"), 5109);
    for (const TSpuntaQuadro &s : SpunteQuadriCompilati()) {
        const auto compilato = [&stato](int n) { return QuadroCompilatoInStato(stato, n); };
        // With Tutti each listed section must be compiled, otherwise one is enough. With RX
        // compiled and 83 not, 5130 is ticked and 7131 is not.
        const bool spunta = s.Tutti ? std::all_of(s.Quadri.cbegin(), s.Quadri.cend(), compilato)
                                    : std::any_of(s.Quadri.cbegin(), s.Quadri.cend(), compilato);
        if (spunta)
            c.SetMaskObjAsString(s.IdMask, X);
    }
}

// The property subsystem builds the declarant's work table of the kind; a row of the declaration ticks.
void TFrontespizio::spuntaImmobili(int Tipo, const QString &Tabella, int IdMask)
{
    // The generator is a pluggable function and may be empty; calling an empty std::function would
    // throw, so it is tested first. Without a generator, or when it reports failure, the tick
    // stays as Ripresa left it, cleared.
    const auto &genera = ServiziImmobili().GeneraTabellaImmobiliIrpef;
    if (!genera || !genera(Tipo, Tabella))
        return;
    // Only rows keyed to the current declaration count, so a work table holding nothing but other
    // keys does not tick the box.
    if (EseguiSQLCount(Tabella, QStringLiteral("*"), CondizioneChiavi({QStringLiteral("key1")}, {PrgConf.CurrDich.CodFiscEsteso}))
            .toInt() > 0)
        Campi().SetMaskObjAsString(IdMask, X);
    // The work table is dropped whether or not it led to a tick, as it serves only this count.
    EliminaTabella(Tabella);
}

// Normalises the fields that depend on others. A one-character code in 144 gets a leading zero, so
// 1 becomes 01, while an empty or two-character code stays as it is.
void TFrontespizio::Calcolo()
{
    TCampiQuadro &c = Campi();
    const QString carica = c.GetMaskObjAsString(144).trimmed();
    if (carica.size() == 1)
        c.SetMaskObjAsString(144, QStringLiteral("0") + carica);
    if (vuoto(c, 1116))
        return;
    // Field 1116 is raised to the date in 116 when that one is the later. The order matters little
    // for the other period codes, since the next step empties 1116 unless 132 holds 4 or 7.
    if (DataMaggiore(c.GetMaskObjAsString(116), c.GetMaskObjAsString(1116)))
        c.SetMaskObjAsString(1116, c.GetMaskObjAsString(116));
    const QString periodo = c.GetMaskObjAsString(132).trimmed();
    if (periodo != QLatin1String("4") && periodo != QLatin1String("7"))
        c.SetMaskObjAsString(1116, QString());
}

// Returns 0 to let the save go on and 2 to refuse it. The answer to the signature question is
// written to the mask before the later tests, so an intermediary's signature filled in
// automatically still needs the date of the commitment.
int TFrontespizio::ControlloSalvataggio()
{
    TCampiQuadro &c = Campi();
    const bool firmaDichiarante = c.GetMaskObjAsString(IdFirmaDichiarante).trimmed() == X;
    const bool conIntermediario = !vuoto(c, IdIntermediario);
    // the question never refuses the save
    if (!firmaDichiarante || (conIntermediario && c.GetMaskObjAsString(IdFirmaIntermediario).trimmed() != X)) {
        if (ViewQueryMessaggioRigheStd({QStringLiteral("Non sono state indicate le firme"),
                                        QStringLiteral("Vuoi la compilazione automatica delle firme")},
                                       QString(), tmInformazione, {tbSi, tbNo}, tbSi) == mrYes) {
            c.SetMaskObjAsString(IdFirmaDichiarante, X);
            if (conIntermediario)
                c.SetMaskObjAsString(IdFirmaIntermediario, X);
        }
    }
    // Without the intermediary's signature neither his code nor the date is required, so the save
    // may proceed.
    if (vuoto(c, IdFirmaIntermediario))
        return 0;
    // A signature without an intermediary is refused, with the focus moved to the field to fill
    // in. Example: 5163 ticked and 152 blank gives the message and 2.
    if (!conIntermediario) {
        ViewMessaggio({QStringLiteral("Non è stato indicato il CODICE FISCALE DELL'INTERMEDIARIO ")}, QString(), tmErrore);
        c.SetFocusMaskObj(IdIntermediario);
        return 2;
    }
    if (vuoto(c, IdDataImpegno)) {
        ViewMessaggio({QStringLiteral("Non è stata indicata la DATA DELL'IMPEGNO")}, QString(), tmErrore);
        c.SetFocusMaskObj(IdDataImpegno);
        return 2;
    }
    return 0;
}

int TFrontespizio::DopoSalvataggio()
{
    // a row already in the table keeps its number (and after a delete there is no row)
    if (!Campi().IsMaskFormInserimento())
        return 0;
    // A lock still held from an earlier call is reused instead of being requested a second time.
    if (!m_blocco)
        m_blocco = std::make_unique<TBloccoTabella>();
    // without the lock, or when the number cannot be written, the whole save is undone
    return m_blocco->Preso() && AssegnaNumeroProgressivo(PrgConf.CurrDich.CodFiscEsteso) ? 0 : 2;
}

// Releasing earlier would let another workstation read the old maximum before this row is
// committed: with 7 as the highest number, both would take 8.
void TFrontespizio::SalvataggioConcluso()
{
    m_blocco.reset();
}

// Only entering a field can answer true. Leaving it and pressing its button do their work and
// answer false.
bool TFrontespizio::GestioneCampo(int IdMask, int Valore, TModoCampo Modo)
{
    Q_UNUSED(Valore)
    switch (Modo) {
    case TModoCampo::Entrata: return entrata(IdMask);
    case TModoCampo::Uscita: uscita(IdMask); break;
    case TModoCampo::Bottone:
        if (IdMask == IdIntermediario)
            Campi().VediTabella(GetNomeTabellaRes(IdResIntermediari), QStringLiteral("Elenco"), IdIntermediario, 0, 1);
        break;
    default: break;
    }
    return false;
}

// True keeps the user out of the field. A protected tick is therefore closed while 1114 is empty,
// and the list cases fill their choices and answer false so that the user can go on.
bool TFrontespizio::entrata(int IdMask)
{
    TCampiQuadro &c = Campi();
    if (spuntaBloccata(IdMask))
        return vuoto(c, IdModificaSpunte);
    switch (IdMask) {
    case IdDenominazione:
    case 701:
    case 702:
    case IdFirmaDichiarante: return true;
    case 109:
    case 110:
    case 111:
    case 112:
    case 1112: c.ImpostaItemsComboBoxMaskObj(IdMask, {{"X", ""}}); break;
    case 117: c.SetMaskObjStringRange(117, QStringLiteral("31/12/2021"), QStringLiteral("30/12/2025")); break;
    case 130:
        c.ImpostaItemsComboBoxMaskObj(130, {{"1", "Soggetto in normale attività"},
                                            {"2", "Soggetto in liquidazione per cessazione attività"},
                                            {"3", "Soggetto in fallimento o in liquidazione coatta amministrativa"},
                                            {"4", "Soggetto estinto"}});
        break;
    case 132: listaPeriodoParticolare(c); break;
    case 134:
        c.ImpostaItemsComboBoxMaskObj(134, {{"1", "VITTIME DI RICHIESTE ESTORSIVE E DELL’USURA"},
                                            {"99", "SOGGETTI COLPITI DA ALTRI EVENTI ECCEZIONALI"}});
        break;
    case 155:
        c.ImpostaItemsComboBoxMaskObj(155, {{"1", " se la dichiarazione è stata predisposta dal contribuente"},
                                            {"2", " se la dichiarazione è stata predisposta da chi effettua l'invio"}});
        break;
    case 703:
    case IdModificaSpunte: c.ImpostaItemsComboBoxMaskObj(IdMask, {{"1", ""}, {"2", ""}}); break;
    case IdNumeroProgressivo:
        // The number itself is given when a new row is saved (DopoSalvataggio): given here, on
        // entering, two workstations entering new declarations at once would get the same one.
        c.CompilaDatiNascitaDaCodFisc(0, IdDenominazione, 0, 0, 0, 0, 0);
        return true;
    case 1107:
        c.ImpostaItemsComboBoxMaskObj(1107, {{"1", "apparecchio ricezione di trasmissioni radio"},
                                             {"2", "apparecchio ricezione radio televisive"},
                                             {"3", "il contribuente non detiene alcun apparecchio di cui sopra"}});
        break;
    default: break;
    }
    return false;
}

// The results of both checks are not used, so a wrong code does not hold the user in the field.
void TFrontespizio::uscita(int IdMask)
{
    TCampiQuadro &c = Campi();
    if (IdMask == 135)
        ControllaPartitaIVA(c.GetMaskObjAsString(135).trimmed(), false);
    else if (IdMask == IdIntermediario)
        VerificaCodiceFiscale(c.GetMaskObjAsString(IdIntermediario).trimmed(), QString(), QString(), false);
}
