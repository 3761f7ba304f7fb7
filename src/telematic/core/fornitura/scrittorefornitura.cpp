/*
 * Builds record B of a declaration from its cover-page row and two registry cards, driven by a
 * table of fields, and adds the header of detail records and the counters of record Z.
 * ScrivoRecordB first decides whether the declaration may enter the file, and only then fills the
 * buffer: zeros, header, table fields. A refusal goes through escludi, which blanks the buffer and
 * leaves the declaration marked as excluded. The tax codes already written are remembered across
 * calls, so the same writer object has to serve the whole run for duplicates to be noticed.
 */
#include "telematic/core/fornitura/scrittorefornitura.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "telematic/core/fornitura/controllidichiarazione.h"
#include "telematic/core/fornitura/conversionitelematico.h"
#include "sections/core/quadri/frontespizio.h"

#include <QSettings>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using G = TGenereCampoB;
using C = TCondizioneB;

// Table 3 is the cover page.
constexpr int IdResFrontespizio = 3;

// Holds the producer code set by the program, shared by the getter and the setter through the
// returned reference. The optional tells "never set" from "set to an empty text", which a plain
// string could not.
std::optional<QString> &produttoreImpostato()
{
    static std::optional<QString> codice;
    return codice;
}

} // namespace

// Each row gives position, length, kind, source column, column name and condition. A row with
// column 0 must name a card member, because ScrivoRecordB then reads through that pointer without
// testing it. Lengths must keep a field clear of the next one: 151 with length 60 ends at 210, and
// the next field starts at 211. One column may feed two positions, as column 68 does at 90 and
// 1779.
const std::vector<TCampoRecordB> &TracciatoRecordB()
{
    static const std::vector<TCampoRecordB> tracciato = {
        {90, 1, G::Casella, 68, "fr_b0090", C::Sempre},
        {91, 1, G::Casella, 69, "fr_b0091", C::Sempre},
        {93, 1, G::Barrata, 83, "fr_b0093", C::Sempre},
        {94, 1, G::Barrata, 4, "fr_109", C::Sempre},
        {95, 1, G::Barrata, 5, "fr_110", C::Sempre},
        {96, 1, G::Barrata, 6, "fr_111", C::Sempre},
        {97, 1, G::Barrata, 7, "fr_112", C::Sempre},
        {103, 1, G::Casella, 9, "fr_1114", C::Sempre},
        {104, 1, G::Numero, 10, "fr_b0104", C::Sempre},
        {105, 1, G::Casella, 11, "fr_b0105", C::Sempre},
        {106, 1, G::Casella, 75, "fr_b0106", C::Sempre},
        {107, 2, G::Numero, 18, "fr_134", C::Sempre},
        {151, 60, G::Testo, 0, nullptr, C::DichiaranteTrovato, &TAUdati::Cognome_denominazione},
        {211, 11, G::Numero, 0, nullptr, C::DichiaranteTrovato, &TAUdati::Part_iva},
        {222, 12, G::Telefono, 0, nullptr, C::DichiaranteTrovato, &TAUdati::Telefono},
        {234, 12, G::Testo, 0, nullptr, C::DichiaranteTrovato, &TAUdati::Fax},
        {246, 50, G::Testo, 0, nullptr, C::DichiaranteTrovato, &TAUdati::Email},
        {693, 8, G::Data, 12, "fr_1116", C::DichiaranteTrovato},
        {709, 8, G::Data, 13, "daperiodoi", C::DichiaranteTrovato},
        {717, 8, G::Data, 14, "aperiodoim", C::DichiaranteTrovato},
        {725, 1, G::Numero, 15, "statosocie", C::DichiaranteTrovato},
        {726, 2, G::Numero, 0, nullptr, C::DichiaranteTrovato, &TAUdati::Cod_natura_giuridica},
        {728, 1, G::Numero, 16, "fr_132", C::DichiaranteTrovato},
        {729, 11, G::CodiceNumerico, 17, "fr_135", C::DichiaranteTrovato},
        {740, 1, G::Casella, 20, "fr_b0740", C::Sempre},
        {741, 1, G::Numero, 21, "fr_1107", C::Sempre},
        {745, 1, G::Casella, 22, "fr_b0745", C::Sempre},
        {746, 1, G::Casella, 77, "fr_b0746", C::Sempre},
        {987, 1, G::Barrata, 37, "fr_5108", C::Sempre},
        {988, 1, G::Barrata, 38, "fr_5109", C::Sempre},
        {990, 1, G::Barrata, 40, "fr_5111", C::Sempre},
        {991, 1, G::Barrata, 41, "fr_5112", C::Sempre},
        {992, 1, G::Barrata, 42, "fr_5113", C::Sempre},
        {993, 1, G::Barrata, 43, "fr_5114", C::Sempre},
        {994, 1, G::Barrata, 44, "fr_5115", C::Sempre},
        {997, 1, G::Barrata, 47, "fr_5119", C::Sempre},
        {998, 1, G::Barrata, 48, "fr_5120", C::Sempre},
        {999, 1, G::Barrata, 49, "fr_5121", C::Sempre},
        {1000, 1, G::Barrata, 50, "fr_5122", C::Sempre},
        {1001, 1, G::Barrata, 51, "fr_5123", C::Sempre},
        {1002, 1, G::Barrata, 52, "fr_5124", C::Sempre},
        {1004, 1, G::Barrata, 54, "fr_5126", C::Sempre},
        {1005, 1, G::Barrata, 55, "fr_5127", C::Sempre},
        {1006, 1, G::Barrata, 56, "fr_5128", C::Sempre},
        {1007, 1, G::Barrata, 57, "fr_5129", C::Sempre},
        {1008, 1, G::Barrata, 58, "fr_5130", C::Sempre},
        {1009, 1, G::Barrata, 45, "fr_5116", C::Sempre},
        {1015, 1, G::Barrata, 46, "fr_5118", C::Sempre},
        {1016, 1, G::Barrata, 59, "fr_7131", C::Sempre},
        {1020, 1, G::Barrata, 60, "fr_7133", C::Sempre},
        {1021, 1, G::Barrata, 61, "fr_7134", C::Sempre},
        {1022, 1, G::Barrata, 62, "fr_b1022", C::Sempre},
        {1038, 1, G::Casella, 63, "fr_701", C::Sempre},
        {1039, 1, G::Casella, 64, "fr_702", C::Sempre},
        {1040, 1, G::Casella, 65, "fr_703", C::Sempre},
        {1063, 1, G::Casella, 79, "fr_b1063", C::Sempre},
        {1209, 2, G::Numero, 23, "fr_b1209", C::Sempre},
        {1213, 1, G::Casella, 78, "fr_b1213", C::Sempre},
        {1428, 1, G::Casella, 71, "key16", C::Sempre},
        {1429, 1, G::Casella, 72, "fr_b1429", C::Sempre},
        {1430, 16, G::CodiceFiscale, 0, nullptr, C::FirmatarioTrovato, &TAUdati::Codice_Fiscale},
        {1446, 2, G::Numero, 25, "fr_144", C::FirmatarioTrovato},
        {1448, 8, G::Data, 26, "fr_b1448", C::FirmatarioTrovato},
        {1456, 11, G::CodiceNumerico, 74, "fr_b1456", C::FirmatarioTrovato},
        {1467, 24, G::Testo, 0, nullptr, C::FirmatarioTrovato, &TAUdati::Cognome_denominazione},
        {1491, 20, G::Testo, 0, nullptr, C::FirmatarioTrovato, &TAUdati::Nome},
        {1511, 1, G::Testo, 0, nullptr, C::FirmatarioTrovato, &TAUdati::Sesso},
        {1512, 8, G::Data, 0, nullptr, C::FirmatarioTrovato, &TAUdati::Datanascita},
        {1520, 40, G::Testo, 0, nullptr, C::FirmatarioTrovato, &TAUdati::Luogonascita},
        {1560, 2, G::Testo, 0, nullptr, C::FirmatarioTrovato, &TAUdati::Prov_nascita},
        {1648, 12, G::Telefono, 0, nullptr, C::FirmatarioTrovato, &TAUdati::Telefono},
        {1674, 16, G::CodiceFiscale, 27, "key4", C::Sempre},
        {1690, 1, G::Numero, 29, "key6", C::Sempre},
        {1691, 1, G::Casella, 30, "fr_b1691", C::Sempre},
        {1692, 1, G::Casella, 31, "fr_b1692", C::Sempre},
        {1693, 8, G::Data, 28, "key5", C::Sempre},
        {1701, 1, G::Casella, 66, "key17", C::Sempre},
        {1703, 16, G::Testo, 32, "fr_b1703", C::Sempre},
        {1719, 11, G::CodiceNumerico, 33, "fr_b1719", C::Sempre},
        {1730, 16, G::Testo, 34, "fr_b1730", C::Sempre},
        {1746, 1, G::Casella, 67, "fr_b1746", C::Sempre},
        {1747, 16, G::Testo, 35, "fr_b1747", C::Sempre},
        {1763, 16, G::Testo, 36, "fr_b1763", C::Sempre},
        {1779, 1, G::Casella, 68, "fr_b0090", C::Sempre},
    };
    return tracciato;
}

// Each position listed here is also the start of a row of TracciatoRecordB, so CampoRecordB finds
// its length and kind; moving a field in one table means moving it in the other. The Intermediario
// rows form one group, required together.
const std::vector<TCampoObbligatorioB> &CampiObbligatoriRecordB()
{
    using O = TObbligoB;
    static const std::vector<TCampoObbligatorioB> campi = {
        {151, O::Sempre, "denominazione"},
        {725, O::Sempre, "stato della società"},
        {726, O::Sempre, "natura giuridica"},
        {1428, O::Sempre, "firma della dichiarazione"},
        {1430, O::Sempre, "codice fiscale del firmatario"},
        {1446, O::Sempre, "codice carica del firmatario"},
        {1467, O::FirmatarioPersona, "cognome del firmatario"},
        {1491, O::FirmatarioPersona, "nome del firmatario"},
        {1674, O::Intermediario, "codice fiscale dell'intermediario"},
        {1690, O::Intermediario, "impegno alla presentazione telematica"},
        {1693, O::Intermediario, "data dell'impegno"},
        {1701, O::Intermediario, "firma dell'intermediario"},
    };
    return campi;
}

// Matches the first position of a field only: 151 finds the name, 152 gives nullptr although it
// lies inside the same field. The pointer stays valid for the whole run because the table is
// static.
const TCampoRecordB *CampoRecordB(int Posizione)
{
    for (const TCampoRecordB &c : TracciatoRecordB())
        if (c.Posizione == Posizione)
            return &c;
    return nullptr;
}

// The kind decides what an empty value does. Numero, Casella and Barrata still write, giving zeros
// or "0", while the kinds that go through ScrivoBufferA write nothing for an empty text and leave
// what the buffer held. For that reason the zeros of AzzeraRecordB have to be in place beforehand.
void ScriviCampoRecordB(TTelemBuffer &Buffer, const TCampoRecordB &c, const QString &Valore)
{
    switch (c.Genere) {
    case G::Testo:
    case G::CodiceNumerico:
        ScrivoBufferA(Buffer, c.Posizione, c.Lunghezza, Valore);
        break;
    case G::CodiceFiscale:
        ScrivoBufferA(Buffer, c.Posizione, c.Lunghezza, Valore.trimmed().toUpper());
        break;
    case G::Telefono:
        ScrivoBufferA(Buffer, c.Posizione, c.Lunghezza, TrasformoTel(Valore));
        break;
    case G::Numero:
        ScrivoBufferN(Buffer, c.Posizione, c.Lunghezza, Valore);
        break;
    case G::Casella:
        ScrivoBufferC(Buffer, c.Posizione, Valore);
        break;
    case G::Barrata:
        // Cover-page boxes may hold "X" or a digit; only a capital "X" is translated, and other
        // values go through as numbers.
        ScrivoBufferN(Buffer, c.Posizione, c.Lunghezza, Valore == QLatin1String("X") ? QStringLiteral("1") : Valore);
        break;
    case G::Data:
        ScrivoBufferA(Buffer, c.Posizione, c.Lunghezza, TrasformoData(Valore));
        break;
    }
}

// Works on the characters taken from the record, not on the source value, so padding must not
// count as data: 00000000000 in a number field is absent, 00000000012 is present. An empty Scritto
// is absent too.
bool PresenteInRecordB(const TCampoRecordB &Campo, QStringView Scritto)
{
    if (Campo.Genere == G::Casella)
        return Scritto == u"1";
    return !std::all_of(Scritto.begin(), Scritto.end(), [](QChar c) { return c == u' ' || c == u'0'; });
}

// A code set by ImpostaIdProduttoreSoftware wins over the stored setting, even an empty one, and
// is returned as given; only the stored setting is trimmed.
QString IdProduttoreSoftware()
{
    if (produttoreImpostato())
        return *produttoreImpostato();
    return QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali"))
        .value(QStringLiteral("Telematico/IdProduttoreSoftware"))
        .toString()
        .trimmed();
}

// Affects writers created afterwards. An existing TScrittoreFornitura keeps the code it copied in
// its constructor.
void ImpostaIdProduttoreSoftware(const QString &Codice)
{
    produttoreImpostato() = Codice;
}

TScrittoreFornitura::TScrittoreFornitura(const QString &NomeRisultato, const QString &NomeFile, bool CancelloRisultato,
                           TargetTelematico ATarget)
    : TCreaTelematico(NomeRisultato, NomeFile, CancelloRisultato, ATarget), m_produttore(IdProduttoreSoftware())
{
}

// Must run before the table fields are written, since it would otherwise wipe them. The dates and
// number codes listed here are written as text, and text that is empty or skipped for want of a
// card leaves the field alone: without this step 693 to 700 would hold blanks instead of 00000000.
void TScrittoreFornitura::AzzeraRecordB()
{
    for (const auto &[posizione, lunghezza] : {std::pair{693, 8}, {709, 8}, {717, 8}, {729, 11}, {1448, 8}, {1456, 11},
                                                {1693, 8}, {1719, 11}})
        ScrivoBufferN(posizione, lunghezza, QStringLiteral("0"));
}

// Returns false in every case so that ScrivoRecordB can return its result directly. The message
// appears only when producing the supply file; a print run drops the declaration silently. Callers
// close their query first, as nothing here does it.
bool TScrittoreFornitura::escludi(const QString &Motivo, const QString &DaFare)
{
    m_dichiarazioneEsclusa = true;
    PulisciBuffer();
    if (Target == TELEMATICO) {
        QStringList righe{Motivo, QStringLiteral("La dichiarazione ") + Dichiarazione().CodFiscEsteso +
                                      QStringLiteral(" non viene inserita nel file telematico.")};
        if (!DaFare.isEmpty())
            righe << DaFare;
        ViewMessaggio(righe, QStringLiteral("Attenzione"), tmAttenzione);
    }
    return false;
}

// Runs in a fixed order: cover page, tax code, duplicate check, cards, content checks, then the
// writing. Each exit after the query has opened must close it, and each refusal comes before the
// first field is written.
bool TScrittoreFornitura::ScrivoRecordB(const TPrgConfCurrDich &Dichiarazione)
{
    // Takes the list and empties it in one step, so the cards asked for with this declaration do
    // not carry over to the next, even if this one is refused.
    const QStringList altreSchede = std::exchange(SchedeConRecordB, {});
    TCreaTelematico::ScrivoRecordB(Dichiarazione);
    // The declaration counts as excluded until all its fields are written. Every early return
    // below, and the exception for an unusable character, can then leave without setting the flag
    // again.
    m_dichiarazioneEsclusa = true;
    const QString dichiarazione = Dichiarazione.CodFiscEsteso;
    TUniQuery *q = EseguiQuery(SQLSelect({}) + SQLFrom(NomeTabellaDaIdRes(IdResFrontespizio)) +
                               SQLWhere(SQLCondizioneStringa(QStringLiteral("key1"), osUguale, dichiarazione)));
    if (!q) {
        PulisciBuffer();
        return false;
    }
    if (q->IsEmpty()) {
        ChiudiQuery(q);
        return escludi(QStringLiteral("Il frontespizio della dichiarazione non è stato trovato."));
    }
    q->First();
    // Keeps the row by lower-case column name, so its values outlive the query. Field names are
    // indexed from 0 and values from 1, hence i and i + 1.
    for (int i = 0; i < q->FieldCount(); ++i)
        RigaFrontespizio.insert(q->Campo(i).Nome.toLower(), GetValoreCampoNumero(q, -1, i + 1));
    // Reads from the open query, so it must not be called after ChiudiQuery.
    const auto colonna = [q](int n) { return VariantToStrDef(GetValoreCampoNumero(q, -1, n), QString()); };
    // Trimming and capitals matter beyond the record: this text is also the key of
    // m_dichiarazioniScritte, and two spellings of one code would pass as two taxpayers.
    const QString codice = GetCodFiscReale(colonna(1)).trimmed().toUpper();
    if (codice.isEmpty() || !EsitoVerificaCodiceFiscale(codice, QString(), QString()).Valido) {
        ChiudiQuery(q);
        return escludi(QStringLiteral("Il frontespizio della dichiarazione ") + dichiarazione +
                       QStringLiteral(" non riporta un codice fiscale valido del dichiarante."));
    }
    // One declaration per taxpayer in a supply file; a print run prints each declaration on its own.
    if (const auto gia = m_dichiarazioniScritte.constFind(codice); Target == TELEMATICO && gia != m_dichiarazioniScritte.cend()) {
        ChiudiQuery(q);
        return escludi(QStringLiteral("Il file contiene già la dichiarazione ") + *gia + QStringLiteral(" del codice fiscale ") +
                           codice +
                           QStringLiteral(": una dichiarazione e le sue dichiarazioni ulteriori vanno inviate in file "
                                          "telematici distinti."),
                       QStringLiteral("Inviare prima questo file e acquisirne la ricevuta: la dichiarazione ") + dichiarazione +
                           QStringLiteral(" entrerà nel file della generazione successiva."));
    }
    const QString codiceFirmatario = VariantToStrDef(GetValoreCampo(q, QStringLiteral("codicefis2"), {}, false), QString());
    // Both cards, and those the sections name, in one read; when it fails (reported) each is read
    // on its own as before.
    CaricaSchede(QStringList{codice, codiceFirmatario} + altreSchede);
    const TSchedaAnagrafica dichiarante = Scheda(codice);
    const TSchedaAnagrafica firmatario = Scheda(codiceFirmatario);
    // What the Agency would refuse the declaration for leaves it out, named: a datum of the cover page
    // (the user is offered its field after the run), a partner without codice fiscale.
    const auto controlloEdizione = std::exchange(ControlloPrimaDelRecordB, {});
    // A print run skips these checks and goes on to write the record with whatever data it has.
    if (Target == TELEMATICO) {
        // the list that marking the declaration verified refuses it by
        if (const QList<TDatoMancante> difetti = DifettiDichiarazione(dichiarazione); !difetti.isEmpty()) {
            ChiudiQuery(q);
            // The message lists all the faults, but only the first is kept, so DatiMancanti has
            // one entry for each declaration refused here.
            m_datiMancanti.append({Dichiarazione, difetti.first()});
            QStringList righe;
            for (const TDatoMancante &d : difetti)
                righe << d.Motivo.join(u' ') + QStringLiteral(" (") + DoveDatoMancante(d) + u')';
            return escludi(righe.join(QStringLiteral("\r\n")),
                           QStringLiteral("Correggere i dati indicati e generare di nuovo il file."));
        }
        // Reached only when the cover page has no faults. With no check set the list is empty and
        // the record goes on.
        if (const QStringList righe = controlloEdizione ? controlloEdizione() : QStringList(); !righe.isEmpty()) {
            ChiudiQuery(q);
            return escludi(righe.join(QStringLiteral("\r\n")),
                           QStringLiteral("Indicare il codice fiscale e inserirne la scheda anagrafica, poi generare di nuovo il file."));
        }
    }
    // From here on the buffer is being filled. The header below runs up to position 89 (74 plus 16
    // characters), just before the first table field at 90.
    AzzeraRecordB();
    ScrivoBufferA(2, 16, codice);
    ScrivoBufferN(18, 8, QStringLiteral("1"));
    ScrivoBufferN(26, 3, QStringLiteral("1"));
    ScrivoBufferA(54, 20, VersioneTelematico());
    ScrivoBufferA(74, 16, m_produttore);
    for (const TCampoRecordB &c : TracciatoRecordB()) {
        // A missing card does not stop the record: its fields are passed over and keep the blanks
        // or zeros already there. This also covers cover-page columns tied to the card, such as
        // the date at 693.
        if ((c.Condizione == C::DichiaranteTrovato && !dichiarante.Trovata) ||
            (c.Condizione == C::FirmatarioTrovato && !firmatario.Trovata))
            continue;
        // With a column number the value comes from the cover page, otherwise from a card.
        // Positions 151 and 1467 name the same card member, Cognome_denominazione; the condition
        // makes the first read the declarant's card and the second the signer's.
        const QString valore = c.Colonna > 0 ? colonna(c.Colonna)
                                             : (c.Condizione == C::FirmatarioTrovato ? firmatario : dichiarante).Dati.*c.Scheda;
        // A character that is not text (a tab pasted into the name) stops the run, naming where it is.
        if (const auto carattere = Target == TELEMATICO ? CarattereNonTrasmissibile(valore) : std::nullopt) {
            // The exception skips the ChiudiQuery after the loop, so the query is closed here.
            ChiudiQuery(q);
            QString dove = c.Colonna > 0 ? QStringLiteral("Frontespizio di %1, campo %2").arg(dichiarazione, QLatin1String(c.NomeColonna))
                           : c.Condizione == C::FirmatarioTrovato ? QStringLiteral("Anagrafica del firmatario ") + codiceFirmatario
                                                                  : QStringLiteral("Anagrafica del dichiarante ") + codice;
            // The last position is inclusive: 151 with length 60 is reported as 151-210.
            dove += QStringLiteral(" (posizioni %1-%2 del record B)").arg(c.Posizione).arg(c.Posizione + c.Lunghezza - 1);
            throw EValoreNonValido(dove, valore, *carattere);
        }
        ScriviCampoRecordB(BufRec, c, valore);
    }
    ChiudiQuery(q);
    // Reached only once every field has gone through, which makes this the one place that lets the
    // declaration in.
    m_dichiarazioneEsclusa = false;
    // In a print run a second declaration of the same taxpayer replaces the entry here, while
    // m_ordineScritte keeps both keys.
    m_dichiarazioniScritte.insert(codice, dichiarazione);
    m_ordineScritte << dichiarazione;
    ScrivoRecordHd();
    return true;
}

// The counters follow the order of the letters in TipiContatiRecordZ, so changing that order moves
// them to other positions in the record.
void TScrittoreFornitura::ScrivoRecordZ()
{
    TCreaTelematico::ScrivoRecordZ();
    ScrivoContatoriZ(TipiContatiRecordZ);
}

// Fills only the header of a detail record, in the same positions as record B from 2 to 28 and
// from 54 to 89; the section's own fields are left to others. N_Quadro is padded to 8 digits, so 3
// becomes 00000003.
void TScrittoreFornitura::ScrivoGenerico_Posizionale(const QString &N_Quadro)
{
    ScrivoBufferA(1, 1, Tipo_Record);
    ScrivoBufferA(2, 16, CodiceFiscaleRecord());
    ScrivoBufferN(18, 8, N_Quadro);
    // Three characters fill the field exactly, so no zeros are added in front.
    ScrivoBufferN(26, 3, QStringLiteral("???"));
    ScrivoBufferA(54, 20, VersioneTelematico());
    ScrivoBufferA(74, 16, m_produttore);
}
