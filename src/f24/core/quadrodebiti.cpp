/*
 * Drives the debts form: which fields are closed, required or filled, how the instalments are
 * recalculated and what happens to the payment forms that hold a debt. apriDebiti opens the mask
 * with a callback that passes its messages to one TModuloDebiti, where HandleEventDebiti treats
 * deletion and duplication itself and leaves the rest to GestisciEvento. AggiornaStatoDebito fills
 * m_bloccati, which Calcolo and GestioneCampo then read, and m_selezione carries the table names,
 * debt type and plan between the field handling and the calculation. A deletion takes two
 * messages, joined by m_idDaEliminare.
 */
#include "f24/core/quadrodebiti.h"

#include "f24/core/archiviof24.h"
#include "f24/core/distinte.h"
#include "f24/core/rateazione.h"

#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/servizi/eventi.h"
#include "masks/core/finestra/createmaskform.h"
#include "sections/core/moduli/campimaskform.h"

#include <QDate>

#include <memory>

namespace {

constexpr qint32 Blu = 0x00FF0000;  // $00BBGGRR
// The button, the count, the total and the editor of the payment list are all called with this
// same value, so that they address the same list.
const QString IdRigoDistinta = QStringLiteral("rata");

// These numbers must match the objects of the mask: a wrong one would read or lock another field.
enum : int {
    IdDebitoMatricola = 155,
    IdDebitoInail1 = 201,
    IdDebitoInail2 = 202,
    IdDebitoInailRiferimento = 203,
    IdDebitoAccisePr = 206,
    IdDebitoAcciseId = 208,
    IdDebitoPagatoF24 = 302,
    IdDebitoCodiceUfficio = 2251,
    IdDebitoCodiceAtto = 2252,
};

// The position matters: 0 is the form of the part already paid, 1 to 10 those of the instalments.
// m_bloccati and m_etichetteStato use the same index, so the order cannot change alone.
constexpr std::array<int, 11> IdF24 = {1110, 1115, 1119, 1123, 1127, 1131, 1135, 1139, 1143, 1147, 1450};

// Page groups that depend on the F24 section; 11 is the act group.
const QList<int> GruppiSezione = {4, 6, 7, 8, 9, 10, 11};
constexpr int GruppoAtto = 11;

// The tax codes of section 1 that take an entity code. For any other code of that section
// GestioneCampo empties the field and closes it.
const QStringList TributiEnteSezione1 = {QStringLiteral("9415"), QStringLiteral("9417"), QStringLiteral("9453"), QStringLiteral("9454"),
                                         QStringLiteral("9469"), QStringLiteral("9476"), QStringLiteral("9477"), QStringLiteral("9478"),
                                         QStringLiteral("PF33"), QStringLiteral("PF34")};

// Text comparison works as a range because the length is fixed at four: E101 lies between E100 and
// E103, while E10 and E1010 are refused by their size. Case counts, so the callers pass the code
// in capitals.
bool tra(const QString &Codice, const char *Da, const char *A)
{
    return Codice.size() == 4 && Codice >= QLatin1String(Da) && Codice <= QLatin1String(A);
}

// The amount of the part tied to a form id: 110 for the part paid, the instalment's amount otherwise.
int importoDiIdF24(int Indice)
{
    return Indice == 0 ? IdDebitoGiaVersato : CampiRataDebito(Indice).Importo;
}

// Trimmed, so that a field holding only blanks counts as empty in the tests below.
QString testoCampo(TCampiQuadro &c, int Id)
{
    return c.GetMaskObjAsString(Id).trimmed();
}

} // namespace

const QList<TVoceProvenienza> &ProvenienzaDebito()
{
    // Built once, at the first call. The first entry, with an empty code, is the debt managed by
    // the user; the rest of the module tells it from the others by a numeric value of zero or
    // less.
    static const QList<TVoceProvenienza> voci = [] {
        QList<TVoceProvenienza> v = {
            {"", "Pagamento gestito dall'utente"},
            {"1", "Cerva PF"},
            {"2", "Cerva SP"},
            {"3", "Cerva SC"},
            {"4", "Cerva KQZ"},
            {"5", "Dichiarazione iva"},
            {"6", "Consolidato nazionale"},
            {"7", "Minimale INPS (Commercianti/Artigiani)"},
            {"8", "Imu/Tasi acconto"},
            {"9", "Imu/Tasi saldo"},
            {"95", "Imu/Tasi 2° acconto"},
            {"10", "Irap"},
            {"11", "Liquid. iva /01"}, {"12", "Liquid. iva /02"}, {"13", "Liquid. iva /03"}, {"14", "Liquid. iva /04"},
            {"15", "Liquid. iva /05"}, {"16", "Liquid. iva /06"}, {"17", "Liquid. iva /07"}, {"18", "Liquid. iva /08"},
            {"19", "Liquid. iva /09"}, {"20", "Liquid. iva /10"}, {"21", "Liquid. iva /11"}, {"22", "Liquid. iva /12"},
            {"23", "Liquid. iva /Trim.01"}, {"24", "Liquid. iva /Trim.02"}, {"25", "Liquid. iva /Trim.03"},
            {"26", "Liquid. iva /Trim.04"},
            {"30", "Compensi /01"}, {"31", "Compensi /02"}, {"32", "Compensi /03"}, {"33", "Compensi /04"},
            {"34", "Compensi /05"}, {"35", "Compensi /06"}, {"36", "Compensi /07"}, {"37", "Compensi /08"},
            {"38", "Compensi /09"}, {"39", "Compensi /10"}, {"40", "Compensi /11"}, {"41", "Compensi /12"},
            {"58", "Acconto Tasi Giugno"},
            {"59", "Acconto Tasi Ottobre"},
            {"60", "Saldo Tasi"},
            {"61", "Diritto camerale KQV"},
            {"62", "Diritto camerale KQW"},
            {"63", "Diritto camerale KQY"},
            {"64", "Diritto camerale KQZ"},
            {"90", "Cedolare secca immobili"},
            {"96", "Credito SX 770"},
        };
        return v;
    }();
    return voci;
}

const std::array<int, 11> &CampiIdF24Debito()
{
    return IdF24;
}

QString TModuloDebiti::chiave()
{
    return Campi().ChiaveDichiarazione();
}

// Zero or a negative number means a debt entered by hand; a positive one is the code of the origin
// that passed it.
bool TModuloDebiti::utente()
{
    return Campi().GetMaskObjAsInteger(IdDebitoProvenienza) <= 0;
}

bool TModuloDebiti::formBloccato(int IdMask)
{
    return Check_F24byID_Bloccato(chiave(), testoCampo(Campi(), IdMask));
}

// True also when a form merely holds the debt without being blocked: an id in the field is enough.
// GestioneCampo uses it to close the amount.
bool TModuloDebiti::qualcheEtichettaStato()
{
    for (int k = 0; k < 11; ++k)
        if (m_bloccati[k] || !testoCampo(Campi(), IdF24[k]).isEmpty())
            return true;
    return false;
}

// The result answers the form: 0 lets the operation go on, while 3 from EliminaDebito and 4 for a
// refused duplicate stop it. Messages not treated here go to GestisciEvento.
int TModuloDebiti::HandleEventDebiti(quint32 Evento, int IdMask, int Valore)
{
    switch (Evento) {
    case MSG_ON_DELETE_DB: return EliminaDebito();
    case MSG_ON_AFTER_DELETE_DB: {
        // The forms that held the debt go only once the debt itself is gone.
        const QStringList ids = std::exchange(m_idDaEliminare, {});
        const QString k = chiave();
        // The exchange has already emptied the member, so a further message of this kind finds no
        // forms to delete. A debt that was in no form needs just the ordinary handling.
        if (ids.isEmpty())
            return GestisciEvento(Evento, IdMask, Valore);
        bool ok = true;
        {
            // The forms go in one transaction level: the first failure makes the remaining
            // deletions and Consolida be skipped. The inner block closes the level before the
            // status of the forms section is updated.
            TLivelloTransazione livello;
            ok = livello.Iniziato();
            for (const QString &id : ids)
                ok = ok && EliminaF24ERiferimenti(k, id);
            ok = ok && livello.Consolida();
        }
        UpdateStatusSQ(IdResModelliF24, k);
        // The user is told of the deleted forms only when the transaction was consolidated; the
        // status above is refreshed in both cases.
        if (ok)
            ViewMessaggio({QStringLiteral("Nota L'elemento appena cancellato "), QStringLiteral("era confluito in una delega"),
                           QStringLiteral("è stata eliminata anche la delega"), QStringLiteral("per evitare l'erroneo versamento del tributo")},
                          QString(), tmInformazione);
        return GestisciEvento(Evento, IdMask, Valore);
    }
    case MSG_BEFORE_DUPLICA_ELEMENTO:
        // Debts passed by the programs cannot be copied: a second row with the same origin would
        // stand beside the one the program manages.
        if (Campi().GetMaskObjAsInteger(IdDebitoProvenienza) > 0) {
            ViewMessaggio({QStringLiteral("È consentita la duplica di elementi inseriti e gestiti dall'utente, e non quelli passati dai programmi")},
                          QString(), tmInformazione);
            return 4;
        }
        return 0;
    case MSG_AFTER_DUPLICA_ELEMENTO:
        // IdMask carries the second key of the new element here, not a field. The declaration is
        // the one named by Key1Duplica or, when that is empty, the current one.
        PuliscoCampiDuplicato(PrgConf.Key1Duplica.isEmpty() ? chiave() : PrgConf.Key1Duplica, IdMask);
        return 0;
    default: return GestisciEvento(Evento, IdMask, Valore);
    }
}

void TModuloDebiti::Imposta()
{
    TCampiQuadro &c = Campi();
    c.AddEditButtonChiaveMaskObj(IdDebitoTipo, -1, QStringLiteral("Elenco tipologie imposte"), QStringLiteral("Elenco tipologie imposte"),
                                 QStringLiteral("Elenco tipologie imposte"));
    c.AddEditButtonChiaveMaskObj(IdDebitoPiano, -1, QStringLiteral("Elenco Rate"), QStringLiteral("Elenco Rate"), QStringLiteral("Elenco Rate"));
    c.AddEditButtonChiaveMaskObj(IdDebitoCodiceEnte, -1, QStringLiteral("Apri Tabella"), QStringLiteral("Apri Tabella"),
                                 QStringLiteral("Apri Tabella"));
    c.AddEditButtonChiaveMaskObj(IdDebitoCodiceTributo, -1, QStringLiteral("Elenco"), QStringLiteral("Elenco"), QStringLiteral("Elenco"));
    // The label ids are kept because AggiornaStatoDebito and Calcolo write their captions later;
    // this must have run before them.
    m_etichettaBloccata = c.AddLabelRigaSezione(1, 400, 1, QString(), 8, Blu);
    m_etichettaSquadratura = c.AddLabelRigaSezione(3, 450, 5, QString(), 8, Blu);
    m_etichetteStato[0] = c.AddLabelRigaSezione(3, 670, 3, QString(), 8, Blu);
    m_etichetteStato[1] = c.AddLabelRigaSezione(3, 670, 6, QString(), 8, Blu);
    for (int k = 2; k <= 10; ++k)
        m_etichetteStato[k] = c.AddLabelRigaSezione(4, 670, k - 1, QString(), 8, Blu);
    // Hidden from the user but still in use: it holds the key by which the payment list of the
    // amount is found.
    c.SetVisibleMaskObjs({IdDebitoChiaveDistinta}, false);
}

// The defaults of a new debt: fully due, in one instalment, without an origin and so managed by
// the user. The field groups come last because they read the values just set.
void TModuloDebiti::ValoriPredefiniti()
{
    TCampiQuadro &c = Campi();
    c.SetMaskObjAsInteger(IdDebitoPercDovuta, 100);
    c.SetMaskObjAsInteger(IdDebitoNumeroRate, 1);
    c.SetMaskObjAsInteger(IdDebitoMaxRate, 1);
    c.SetMaskObjAsString(IdDebitoProvenienza, QString());
    AbilitaCampiSezioneF24();
}

// Starts again from the same state at each call: the groups are reset and the requirements
// removed, then those of the current section are put back. Without the reset, changing from
// section 5 to section 1 would leave the INAIL fields required.
void TModuloDebiti::AbilitaCampiSezioneF24()
{
    TCampiQuadro &c = Campi();
    c.SetStatoSezioni(GruppiSezione, true, false, true);
    const QList<int> obbligabili = {IdDebitoCodiceTributo, IdDebitoSezione, IdDebitoScadenza1, IdDebitoImporto, IdDebitoPeriodo,
                                    IdDebitoCodiceEnte,    IdDebitoMatricola, IdDebitoInail1,  IdDebitoInail2,  IdDebitoInailRiferimento,
                                    IdDebitoAccisePr,      IdDebitoAcciseId,  IdDebitoCodiceUfficio, IdDebitoCodiceAtto};
    c.SetObbligatorioMaskObjs(obbligabili, false);
    c.SetObbligatorioMaskObjs({IdDebitoCodiceTributo, IdDebitoSezione, IdDebitoScadenza1, IdDebitoImporto}, true);
    const auto mostra = [&c](int Gruppo) { c.SetStatoSezioni({Gruppo}, false, true, true); };
    // Taken from the debt type last read into m_selezione, so that lookup has to come before this
    // method.
    const bool atto = m_selezione.RichiedeCodiceAtto() || m_selezione.RichiedeCodiceUfficio();
    const QString codice = testoCampo(c, IdDebitoCodiceTributo).toUpper();
    switch (c.GetMaskObjAsInteger(IdDebitoSezione)) {
    case 1:
        if (atto)
            mostra(GruppoAtto);
        c.SetObbligatorioMaskObjs({IdDebitoPeriodo}, true);
        break;
    case 2:
        mostra(6);
        // Origin 7, the INPS minimum contributions, does without the matricola; the other debts of
        // section 2 require it.
        if (c.GetMaskObjAsInteger(IdDebitoProvenienza) == 7)
            c.SetObbligatorioMaskObjs({IdDebitoCodiceEnte, IdDebitoPeriodo}, true);
        else
            c.SetObbligatorioMaskObjs({IdDebitoCodiceEnte, IdDebitoMatricola, IdDebitoPeriodo}, true);
        break;
    case 3: c.SetObbligatorioMaskObjs({IdDebitoCodiceEnte, IdDebitoPeriodo}, true); break;
    case 4:
        if (atto)
            mostra(GruppoAtto);
        c.SetObbligatorioMaskObjs({IdDebitoCodiceEnte, IdDebitoPeriodo}, true);
        mostra(9);
        break;
    case 5:
        mostra(7);
        c.SetObbligatorioMaskObjs({IdDebitoInail1, IdDebitoInail2, IdDebitoInailRiferimento}, true);
        break;
    case 6: {
        mostra(8);
        const bool e100 = tra(codice, "E100", "E103");
        // The entity code follows from the tax code and replaces what was there: E078 gives 0010,
        // E101 gives 0013. Codes outside both ranges keep the entity code they have. The range
        // E100 to E103 is also the one that does not require the two excise fields.
        if (tra(codice, "E075", "E082"))
            c.SetMaskObjAsString(IdDebitoCodiceEnte, QStringLiteral("0010"));
        else if (e100)
            c.SetMaskObjAsString(IdDebitoCodiceEnte, QStringLiteral("0013"));
        if (!e100)
            c.SetObbligatorioMaskObjs({IdDebitoAccisePr, IdDebitoAcciseId}, true);
        break;
    }
    case 7:
        mostra(10);
        if (atto)
            mostra(GruppoAtto);
        c.SetObbligatorioMaskObjs({IdDebitoPeriodo}, true);
        break;
    default: break;
    }
    // Independent of the section: the group of the further instalments opens from two instalments
    // on.
    if (c.GetMaskObjAsInteger(IdDebitoNumeroRate) > 1)
        mostra(4);
    // These two requirements come from the debt type alone, whatever the section, and replace the
    // false set for both at the start.
    c.SetObbligatorioMaskObjs({IdDebitoCodiceAtto}, m_selezione.RichiedeCodiceAtto());
    c.SetObbligatorioMaskObjs({IdDebitoCodiceUfficio}, m_selezione.RichiedeCodiceUfficio());
}

void TModuloDebiti::Ripresa()
{
    AggiornaStatoDebito();
}

void TModuloDebiti::AggiornaStatoDebito()
{
    TCampiQuadro &c = Campi();
    const QString k = chiave();
    AggiornaBottoneDistinta(c, GetCodFiscReale(k), IdDebitoImporto, IdRigoDistinta, IdDebitoChiaveDistinta);
    // No count of instalments equals -1, so leaving that field without a recorded entry counts as
    // a change and sets the field groups again.
    m_rateEntrate = -1;
    // In a recalculation the user does not pass through the fields, so the lookups GestioneCampo
    // makes on leaving them have to be made here. If the table names cannot be determined, type
    // and plan are not read.
    if (c.IsMaskFormRicalcolo()) {
        // Tables, debt type and plan as the calculation needs them, before the field groups.
        if (m_selezione.DeterminaNomiF24(c)) {
            LeggiTipoDebito(c, m_selezione);
            LeggiPianoRate(c, m_selezione);
        }
    }
    AbilitaCampiSezioneF24();
    bool qualcuno = false;
    // This first pass looks at blocked forms alone, and the general caption depends on it. Forms
    // flagged as paid are added to m_bloccati in the second pass, so they do not bring up that
    // caption.
    for (int i = 0; i < 11; ++i) {
        m_bloccati[i] = formBloccato(IdF24[i]);
        qualcuno = qualcuno || m_bloccati[i];
    }
    c.SetCaptionLabelSezione(m_etichettaBloccata,
                             qualcuno ? QStringLiteral("Il pagamento è inserito in una delega bloccata o con data inferiore") : QString());
    // Cleared at each refresh: Calcolo writes it again only if the amounts still do not match.
    c.SetCaptionLabelSezione(m_etichettaSquadratura, QString());
    TDecimale pagato;
    // Adds up what the forms flagged as paid have covered. With 100.00 already paid and a first
    // instalment of 50.00, both in paid forms, the total is 150.00; a form that is blocked but not
    // flagged adds nothing.
    for (int i = 0; i < 11; ++i) {
        QString stato = m_bloccati[i] ? QStringLiteral("F24 bloccata") : QString();
        if (Check_F24byID_Pagato(k, testoCampo(c, IdF24[i]))) {
            stato = QStringLiteral("F24 Pagata (Flag)");
            pagato += c.GetMaskObjAsDecimale(importoDiIdF24(i));
            // From here on a paid form counts as blocked: its amount is closed to typing and the
            // calculation receives it as locked.
            m_bloccati[i] = true;
        }
        c.SetCaptionLabelSezione(m_etichetteStato[i], stato);
    }
    // Written even when no form is paid, so that an earlier total does not remain.
    c.SetMaskObjAsDecimale(IdDebitoPagatoF24, pagato);
}

void TModuloDebiti::Calcolo()
{
    // Shifted by one: instalment 1 is at index 1 in m_bloccati and at 0 here. Index 0 of
    // m_bloccati, the part already paid, is not an instalment and is left out.
    std::array<bool, NumeroRateDebito> bloccate{};
    for (int k = 1; k <= NumeroRateDebito; ++k)
        bloccate[k - 1] = m_bloccati[k];
    // Without a result the caption is not touched; it stays as AggiornaStatoDebito left it.
    if (const auto squadratura = CalcolaRateDebito(Campi(), m_selezione, bloccate))
        Campi().SetCaptionLabelSezione(m_etichettaSquadratura, *squadratura);
}

// Refuses a second debt with the same origin, first due date, tax code, period, entity, matricola,
// act code and INAIL reference in the same declaration. One difference is enough: the same tax
// code and period due on 30/06 and on 31/07 are two valid debts. Returns 0 to allow the save and 2
// to stop it.
int TModuloDebiti::CheckInputMaschera()
{
    TCampiQuadro &c = Campi();
    try {
        const QString tabella = NomeTabellaArchivioF24(IdResDebitiF24);
        if (tabella.isEmpty())
            throw EEccezione(QStringLiteral("Tabella dei debiti non definita in ") + NomeFileInfF24);
        // Every value typed in the mask reaches the statement bound; an empty value matches an
        // empty or missing one.
        QString sql = QStringLiteral("select key2 from ") + tabella + QStringLiteral(" where key1 = ? and key2 <> ? and coalesce(provenienz, 0) = ?");
        // The debt's own row is excluded by key2, otherwise saving a change to an existing debt
        // would find itself. A missing origin in the table is compared as 0.
        QVariantList valori = {chiave(), c.GetMaskObjAsInteger(IdSelezioneMaschera), c.GetMaskObjAsInteger(IdDebitoProvenienza)};
        const QDate scadenza = QDate::fromString(testoCampo(c, IdDebitoScadenza1), QStringLiteral("dd/MM/yyyy"));
        if (scadenza.isValid()) {
            sql += QStringLiteral(" and scad1 = ?");
            valori << scadenza;
        } else {
            // In SQL an equality with null is never true, so a debt without a due date needs its
            // own condition to find another one without it.
            sql += QStringLiteral(" and scad1 is null");
        }
        const std::pair<const char *, int> testi[] = {{"cod_trib_", IdDebitoCodiceTributo}, {"periodo", IdDebitoPeriodo},
                                                      {"codiceregi", IdDebitoCodiceEnte},    {"matricolai", IdDebitoMatricola},
                                                      {"cod_atto", IdDebitoCodiceAtto},      {"inailrifer", IdDebitoInailRiferimento}};
        // The column names come from the fixed list above and only the typed values are bound, in
        // the same order as their placeholders.
        for (const auto &[colonna, id] : testi) {
            sql += QStringLiteral(" and coalesce(") + QLatin1String(colonna) + QStringLiteral(", \"\") = ?");
            valori << testoCampo(c, id);
        }
        TUniQuery *q = EseguiQueryValori(sql, valori);
        if (!q)
            throw EEccezione(QStringLiteral("Lettura dei debiti non riuscita"));
        // Read before the query is closed, since q is not to be used afterwards.
        const bool doppio = !q->IsEmpty();
        ChiudiQuery(q);
        if (!doppio)
            return 0;
        ViewMessaggio({QStringLiteral("È già stato inserito un debito "), QStringLiteral("con codice tributo: ") + testoCampo(c, IdDebitoCodiceTributo),
                       QStringLiteral("e scadenza: ") + testoCampo(c, IdDebitoScadenza1), QStringLiteral("salvataggio non possibile !!!")},
                      QString(), tmErrore);
        return 2;
    } catch (...) {
        ViewEccezione(QStringLiteral("CheckInputMaschera"), {QStringLiteral("Chiave dichiarazione: ") + chiave()});
        // Not knowing whether the debt is a duplicate, it is not saved.
        return 2;
    }
}

int TModuloDebiti::ControlloSalvataggio()
{
    return CheckInputMaschera();
}

// Checks the forms before the debt is deleted. The ids are gathered in a local list and reach
// m_idDaEliminare only when no form objects: with three forms and the third blocked, nothing is
// left pending. Returns 3 to refuse the deletion and 0 to let it go on.
int TModuloDebiti::EliminaDebito()
{
    TCampiQuadro &c = Campi();
    const QString k = chiave();
    // Drops the ids of an earlier deletion that was allowed here but never reached its
    // after-delete message; otherwise their forms would go with this debt.
    m_idDaEliminare.clear();
    QStringList ids;
    for (int id : IdF24) {
        const QString identif = testoCampo(c, id);
        if (identif.isEmpty())
            continue;
        // A form sent telematically is protected like a blocked one, even when dated later.
        if (Check_F24byID_Bloccato(k, identif) || Check_F24byID_Inviato(k, identif)) {
            ViewMessaggio({QStringLiteral("Elemento non cancellabile in quanto già inserito in una delega \"BLOCCATA\" o con data inferiore a: ") +
                           QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))},
                          QString(), tmInformazione);
            return 3;
        }
        ids << identif;
    }
    m_idDaEliminare = ids;
    return 0;
}

// Detaches a copied debt from its original: the form ids, the amounts of the debt and the
// instalments with their due dates are emptied. Without this the copy would appear to be held by
// the original's forms, and deleting it would delete them.
void TModuloDebiti::PuliscoCampiDuplicato(const QString &Chiave, int Key2)
{
    try {
        const QString tabella = NomeTabellaArchivioF24(IdResDebitiF24);
        if (tabella.isEmpty())
            throw EEccezione(QStringLiteral("Tabella dei debiti non definita in ") + NomeFileInfF24);
        QStringList assegnazioni = {QStringLiteral("annoprove = ?"), QStringLiteral("username = ?")};
        QVariantList valori = {AnnoTabelleF24, QStringLiteral("elemento duplicato")};
        QStringList vuote;
        for (int n = 0; n <= 10; ++n)
            vuote << QStringLiteral("id_f24_") + QString::number(n);
        vuote << QStringLiteral("impostadeb") << QStringLiteral("credito") << QStringLiteral("maggior") << QStringLiteral("debito");
        for (const QString &colonna : vuote)
            assegnazioni << colonna + QStringLiteral(" = null");
        // With its first due date empty the copy no longer equals a dated original in
        // CheckInputMaschera, so it can be completed and saved as a new debt.
        for (int n = 1; n <= 10; ++n)
            assegnazioni << QStringLiteral("scad") + QString::number(n) + QStringLiteral(" = null")
                         << QStringLiteral("rata") + QString::number(n) + QStringLiteral(" = null");
        // Must stay in the order of the placeholders: the two assigned values first, then the two
        // keys. The columns set to null take no value.
        valori << Chiave << Key2;
        // A failure is only reported: the method returns nothing, and HandleEventDebiti answers 0
        // in any case.
        if (!EseguiSQLValori(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + assegnazioni.join(QStringLiteral(", ")) +
                                 QStringLiteral(" where key1 = ? and key2 = ?"),
                             valori, {tabella}, QStringLiteral("PuliscoCampiDuplicato")))
            throw EEccezione(QStringLiteral("Aggiornamento del debito duplicato non riuscito"));
    } catch (...) {
        ViewEccezione(QStringLiteral("PuliscoCampiDuplicato"),
                      {QStringLiteral("Chiave dichiarazione: ") + Chiave, QStringLiteral("Elemento: ") + QString::number(Key2)});
    }
}

// Called when a field is entered, left or has its button pressed. On entry, true closes the field
// to typing and false leaves it open; on leaving and for the button the work is done here and the
// answer is false. The loops before the switch cover the fields that repeat for each instalment.
bool TModuloDebiti::GestioneCampo(int IdMask, int Valore, TModoCampo Modo)
{
    Q_UNUSED(Valore)
    TCampiQuadro &c = Campi();
    const bool entrata = Modo == TModoCampo::Entrata;
    const bool uscita = Modo == TModoCampo::Uscita;
    const bool bottone = Modo == TModoCampo::Bottone;
    const int provenienza = c.GetMaskObjAsInteger(IdDebitoProvenienza);
    const int sezione = c.GetMaskObjAsInteger(IdDebitoSezione);
    const QString codice = testoCampo(c, IdDebitoCodiceTributo).toUpper();

    // Instalment amounts: only by hand, and never one held by a form.
    for (int k = 1; k <= NumeroRateDebito; ++k)
        if (IdMask == CampiRataDebito(k).Importo) {
            // Instalment 3, for example, opens only if the manual tick is "X" and m_bloccati[3] is
            // false, so neither a blocked form nor a paid one can be altered here.
            if (entrata)
                return m_bloccati[k] || testoCampo(c, IdDebitoRateManuali) != QLatin1String("X");
            return false;
        }
    // Starts from 2 because the first due date is typed by the user and has its own case below;
    // dates and interest of the later instalments are not typed.
    for (int k = 2; k <= NumeroRateDebito; ++k) {
        const TCampiRataDebito &r = CampiRataDebito(k);
        if (IdMask == r.Scadenza || IdMask == r.PercInteressi || IdMask == r.Interessi)
            return entrata;
    }
    // The ids that tie the debt to its forms are shown but never typed.
    for (int id : IdF24)
        if (IdMask == id)
            return entrata;

    switch (IdMask) {
    case IdDebitoRateManuali:
        // the tick of the instalments written by hand: "X" or empty
        if (entrata) {
            // Cleared before it is filled, or each new entry into the field would add the items
            // again.
            c.ClearItemsComboBoxMaskObj(IdDebitoRateManuali);
            c.AddItemComboBoxMaskObj(IdDebitoRateManuali, QStringLiteral("X"), QString());
        }
        return false;
    case IdDebitoProvenienza:
        if (entrata) {
            c.ClearItemsComboBoxMaskObj(IdDebitoProvenienza);
            for (const TVoceProvenienza &v : ProvenienzaDebito())
                c.AddItemComboBoxMaskObj(IdDebitoProvenienza, QString::fromUtf8(v.Valore), QString::fromUtf8(v.Testo));
            // The list is filled although the field is closed, so that the codes have their
            // descriptions at hand.
            return true;
        }
        // The tables of debt types and plans depend on the origin, so their names are worked out
        // again before the groups are set.
        if (uscita) {
            m_selezione.DeterminaNomiF24(c);
            AbilitaCampiSezioneF24();
        }
        return false;
    case IdDebitoTipo:
    case IdDebitoPiano: {
        const int descrizione = IdMask == IdDebitoTipo ? IdDebitoDescrizioneTipo : IdDebitoDescrizionePiano;
        if (entrata) {
            // A debt managed by the user has no type or plan: whatever remains in the code and its
            // description is wiped on entry. The field is closed whatever the origin, and the
            // choice is made by the button.
            if (provenienza == 0) {
                c.SetMaskObjAsString(IdMask, QString());
                c.SetMaskObjAsString(descrizione, QString());
            }
            return true;
        }
        // Leaving the field brings the chosen row into m_selezione, on which the field groups and
        // the calculation depend.
        if (uscita) {
            if (IdMask == IdDebitoTipo)
                LeggiTipoDebito(c, m_selezione);
            else
                LeggiPianoRate(c, m_selezione);
        }
        // Without a table name for the current origin there is no list to open and the button does
        // nothing.
        if (bottone) {
            const QString tabella = IdMask == IdDebitoTipo ? m_selezione.TabellaTipiDebito() : m_selezione.TabellaPiani();
            if (!tabella.isEmpty())
                c.VediTabella(tabella, IdMask == IdDebitoTipo ? QStringLiteral("Elenco tipologie imposte") : QStringLiteral("Elenco Rate"), IdMask,
                              descrizione, 1);
        }
        return false;
    }
    case IdDebitoDescrizioneTipo:
    case IdDebitoDescrizionePiano:
    case IdDebitoMaggiorazionePerc:
    case IdDebitoPercDovuta:
    case IdDebitoGiaVersato:
    case IdDebitoMaggiorazione:
    case IdDebitoTotale:
    case IdDebitoTributoInteressi:
    case IdDebitoSezione:
    case IdDebitoMaxRate:
    case IdDebitoPagatoF24:
    case IdDebitoAnno:
    // The fields grouped here are filled by the lookups, the calculation or the defaults, and stay
    // closed.
    case IdDebitoMinimo: return entrata;
    case IdDebitoCodiceEnte:
        // In section 1 a code such as 1040 takes no entity: a value left by an earlier choice is
        // removed and the field closed. With 9415 the field stays open.
        if (entrata && sezione == 1 && !TributiEnteSezione1.contains(codice)) {
            c.SetMaskObjAsString(IdDebitoCodiceEnte, QString());
            return true;
        }
        if (bottone) {
            QString tabella, titolo;
            // The list depends on the section and, in section 1, on the tax code: 9415 opens the
            // regions, 9417 the local bodies. Codes such as 9453 accept a typed entity but have no
            // list, so the table name stays empty and nothing opens.
            if (sezione == 1 && QStringList{QStringLiteral("9415"), QStringLiteral("9477"), QStringLiteral("9478"), QStringLiteral("PF33"),
                                            QStringLiteral("PF34")}
                                    .contains(codice))
                tabella = QStringLiteral("tbgen_regioni"), titolo = QStringLiteral("Elenco regioni");
            else if (sezione == 1 && (codice == QLatin1String("9417") || codice == QLatin1String("9476")))
                tabella = QStringLiteral("tbgen_eintiloc"), titolo = QStringLiteral("Enti locali");
            else if (sezione == 2)
                tabella = QStringLiteral("tbgen_inps"), titolo = QStringLiteral("Elenco sedi inps");
            else if (sezione == 3)
                tabella = QStringLiteral("tbgen_regioni"), titolo = QStringLiteral("Elenco regioni");
            else if (sezione == 4)
                tabella = QStringLiteral("tbgen_cfdati15"), titolo = QStringLiteral("Elenco comuni");
            else if (sezione == 5)
                tabella = QStringLiteral("tbgen_inail"), titolo = QStringLiteral("Elenco sedi inail");
            else if (sezione == 6)
                tabella = QStringLiteral("tbgen_inpdai"), titolo = QStringLiteral("Elenco codice altri enti");
            if (!tabella.isEmpty())
                c.VediTabella(tabella, titolo, IdDebitoCodiceEnte, 0, 1);
        }
        return false;
    case IdDebitoImporto: {
        const QString cf = GetCodFiscReale(chiave());
        if (entrata) {
            if (provenienza == 0)
                c.DisplayInfoMask(true, QStringLiteral("Per abilitare e gestire la distinta si deve compilare in via preliminare il codice tributo e "
                                                       "la scadenza. Utile per esempio per caricare più tributi con la stessa scadenza (es. 1040)"));
            // Kept as text so that leaving the field can tell whether the amount was changed.
            m_importoEntrato = testoCampo(c, IdDebitoImporto);
            // The amount is closed for a debt passed by a program and for one already held by a
            // form, blocked or not.
            return provenienza >= 1 || qualcheEtichettaStato();
        }
        if (uscita) {
            const TDecimale importo = c.GetMaskObjAsDecimale(IdDebitoImporto);
            // When the payment list has rows, its total must equal the amount: with a list of
            // 250.00 and an amount of 200.00 the user is warned and sent back to the field. The
            // checks below are then skipped until the two agree.
            if (GetCountDistinte(c, cf, IdRigoDistinta, IdDebitoChiaveDistinta) > 0 &&
                GetTotaleDistinte(c, cf, IdRigoDistinta, IdDebitoChiaveDistinta) != importo) {
                ViewMessaggio({QStringLiteral("L'importo è diverso da quanto indicato nella distinta, modificare la distinta")}, QString(),
                              tmInformazione);
                c.SetFocusMaskObj(IdDebitoImporto);
                return false;
            }
            const TDecimale minimo = c.GetMaskObjAsDecimale(IdDebitoMinimo);
            // Zero is allowed and so is the minimum itself: with a minimum of 12.00, 11.99 is
            // warned about and 12.00 passes. The typed amount stays; only the first instalment is
            // set to zero.
            if (importo > TDecimale() && importo < minimo) {
                ViewMessaggio({QStringLiteral("Importo inferiore al minimo")}, QString(), tmInformazione);
                c.SetMaskObjAsDecimale(CampiRataDebito(1).Importo, TDecimale());
            }
            // A reminder only: the forms that hold the debt are not regenerated from here.
            if (testoCampo(c, IdDebitoImporto) != m_importoEntrato) {
                bool conModelli = false;
                for (int id : IdF24)
                    conModelli = conModelli || !testoCampo(c, id).isEmpty();
                if (conModelli)
                    ViewMessaggio({QStringLiteral("L'importo originale è già confluito in una"), QStringLiteral("delega non bloccata"),
                                   QStringLiteral("si ricorda di rigenerare la delega")},
                                  QString(), tmInformazione);
            }
        }
        if (bottone)
            ApriDistinta(c, cf, IdDebitoImporto, IdRigoDistinta, IdDebitoChiaveDistinta);
        return false;
    }
    case IdDebitoNumeroRate:
        if (entrata)
            m_rateEntrate = c.GetMaskObjAsInteger(IdDebitoNumeroRate);
        // The group of the instalments depends on this number, so the groups are set again only
        // when it has changed.
        if (uscita && c.GetMaskObjAsInteger(IdDebitoNumeroRate) != m_rateEntrate)
            AbilitaCampiSezioneF24();
        return false;
    case IdDebitoScadenza1:
    case IdDebitoCodiceTributo:
    case IdDebitoPeriodo: {
        if (entrata) {
            // Already trimmed and in capitals, so the comparison on leaving the field does not
            // take a change of case for a new code.
            if (IdMask == IdDebitoCodiceTributo)
                m_codiceEntrato = codice;
            if (IdMask == IdDebitoPeriodo) {
                c.DisplayInfoMask(true, QString());
                // The hint depends on the section and, in section 1, on the format of the tax
                // code. With 00T0, region 09 and year 2024 are written 092024; in section 2,
                // January to June 2024 is 01062024. Section 5 has no hint.
                const QString formato = testoCampo(c, IdDebitoFormato);
                QStringList righe;
                if (sezione == 1) {
                    if (formato == QLatin1String("00T0"))
                        righe << QStringLiteral("INDICARE il formato RRAAAA dove RR = Codice Regione, AAAA = anno di riferimento");
                    else if (formato == QLatin1String("00T1"))
                        righe << QStringLiteral("INDICARE il formato EEAAAA dove  EE = Codice Ente Locale, AAAA = anno di riferimento");
                    else if (formato == QLatin1String("00T2"))
                        righe << QStringLiteral("INDICARE il formato PPAAAA dove  PP = Provincia, AAAA = anno di riferimento");
                    else if (formato == QLatin1String("00T3"))
                        righe << QStringLiteral("INDICARE il formato TTAAAA dove  TT = Ente territoriale es. F704, AAAA = anno di riferimento");
                    else
                        righe << QStringLiteral("INDICARE il formato MMAAAA ovvero AAAA a seconda della modalità di compilazione del tributo");
                } else if (sezione == 3 || sezione == 4) {
                    righe << QStringLiteral("INDICARE il formato MMAAAA nei casi previsti");
                } else if (sezione == 2) {
                    righe << QStringLiteral("INPS: indicare XXYYAAAA dove XX=mese da - YY=mese a - AAAA=anno") << QString()
                          << QStringLiteral("Inoltre nella sezione INPS nei casi previsti indicare XXYYAAA1AAA2 (es. dove AAA1 = 2010 - dove AAA2 = 2011)");
                } else if (sezione == 6 && (tra(codice, "E075", "E082") || tra(codice, "E100", "E103"))) {
                    righe << QStringLiteral("indicare XXYYAAAA dove XX=mese da - YY=mese a - AAAA=anno");
                } else if (sezione == 7) {
                    righe << QStringLiteral("Indicare l'anno nel formato AAAA");
                }
                for (const QString &r : righe)
                    c.DisplayInfoMask(false, r);
            }
            // Closed for debts passed by the programs and when the form of the first instalment is
            // blocked; the block is asked for afresh here instead of being read from m_bloccati.
            return provenienza >= 1 || formBloccato(CampiRataDebito(1).IdF24);
        }
        // Only for debts managed by the user. Leaving the field looks up the typed code, while the
        // button passes an empty one; the last argument is true only when the code differs from
        // the one found on entry.
        if (IdMask == IdDebitoCodiceTributo && provenienza <= 0 && ((uscita && !codice.isEmpty()) || bottone)) {
            const QString digitato = uscita ? codice : QString();
            m_selezione.Tabella_CT_versamenti(c, digitato, false, IdDebitoCodiceTributo, IdDebitoSezione, IdDebitoFormato,
                                              uscita && codice != m_codiceEntrato);
            // The lookup is given the section and format fields to fill, so the groups follow it.
            // If the section is still empty after a typed code, the focus goes back to the code.
            AbilitaCampiSezioneF24();
            if (uscita && testoCampo(c, IdDebitoSezione).isEmpty())
                c.SetFocusMaskObj(IdDebitoCodiceTributo);
        }
        return false;
    }
    case IdDebitoFormato:
        if (entrata) {
            const QString formato = testoCampo(c, IdDebitoFormato);
            // With these two formats the field is closed; with any other the user may write in it.
            return formato == QLatin1String("NNRR") || formato == QLatin1String("0000");
        }
        return false;
    default: return false;
    }
}

namespace {

// The callback holds the module by shared pointer, so its state lasts from one message to the next
// and for as long as the callback exists. The fields are set again at each message because they
// belong to the mask form current at that moment.
bool apriDebiti(const TPrgConfCurrDich &Dichiarazione, bool Ricalcolo)
{
    auto modulo = std::make_shared<TModuloDebiti>();
    const THandleEventCallBack callback = [modulo](quint32 Msg, int wParam, int lParam, THandleEventParams &) {
        modulo->ImpostaCampi(CampiMaskFormCorrente());
        return modulo->HandleEventDebiti(Msg, wParam, lParam);
    };
    return CreateMaskForm(Dichiarazione, IdResQuadroDebiti, {}, QString(), callback, {}, 0, true, Ricalcolo, QString(), false, 0);
}

} // namespace

bool ApriQuadroDebiti(const TPrgConfCurrDich &Dichiarazione)
{
    return apriDebiti(Dichiarazione, false);
}

// Differs from ApriQuadroDebiti only in the recalculation flag, which makes AggiornaStatoDebito
// read the debt type and plan itself.
bool RicalcolaQuadroDebiti(const TPrgConfCurrDich &Dichiarazione)
{
    return apriDebiti(Dichiarazione, true);
}
