/*
 * Decides whether a declaration gets an instalment page and draws it. StampaRiepilogoRate drives
 * the rest: it asks DaStampareRiepilogo first, opens the page, fills the boxes from the registry
 * and the declaration's tables, adds what CampiRiepilogoRX and ScadenzeRiepilogo return, then
 * closes the page as kept or dropped. Single rows are read through primaRiga, which throws on an
 * unreadable table and so leads to the handler that drops the page. Dates pass through testoRata
 * as one text form, and the matching of debts to due dates depends on it.
 */
#include "print/core/riepilogorate.h"

#include "app/core/dichiarante/statoquadri.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/queryaperta.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/valori/decimale.h"
#include "foundation/core/valori/testi.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "masks/core/dichiarazione/utilitadichiarazione.h"
#include "print/core/importistampa.h"
#include "print/core/riempimentopdf.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The edition year is joined to its neighbours as adjacent string literals, so EDIZIONE_ANNO must
// be a quoted literal, not a number.
constexpr const char *TemplateRiepilogo = "kqw-" EDIZIONE_ANNO "-riepilogo.pdf";
constexpr const char *TabellaPiani = "tbgen_f24_" EDIZIONE_ANNO "_rtkqw";
// A number for GetNomeTabellaRes, not a table name; the test for debts and the due dates both read
// this table.
constexpr int TabellaDebiti = 86;
// Rows drawn on the page: a plan carries up to nine due dates, and those after the seventh are not
// printed.
constexpr int RigheScadenze = 7;

// A table of the declaration that cannot be read: the page is dropped.
class EQuadroNonLetto : public EEccezione {
public:
    using EEccezione::EEccezione;
};

// Gives dates and date-times the same dd/MM/yyyy text, dropping the time, so a date read from the
// plan and one read from a debt compare equal even when their columns differ in type. An invalid
// date gives an empty text; any other value is returned as trimmed text.
QString testoRata(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return VariantToStrDef(v, QString()).trimmed();
}

// An amount as every printed output shows it, blank when 0.
QString importoRata(const QVariant &v)
{
    return ImportoStampato(v, 2);
}

// The first row of a table of the declaration ("select *"), empty when it has none.
QHash<QString, QVariant> primaRiga(const QString &Tabella, const QString &Chiave, const QString &Campo = QStringLiteral("key1"))
{
    // Only Chiave is bound. Tabella and Campo are joined into the statement as they are, so they
    // must be names set by the program, not typed values.
    TQueryAperta q(EseguiQueryValori(QStringLiteral("select * from ") + Tabella + QStringLiteral(" where ") + Campo +
                                         QStringLiteral(" = ?"),
                                     {Chiave}));
    // Unreadable and empty are kept apart: a failed query throws, while a table without the key
    // gives an empty hash that callers treat as "no data".
    if (!q)
        throw EQuadroNonLetto(QStringLiteral("Tabella non leggibile: ") + Tabella);
    QHash<QString, QVariant> riga;
    if (q->IsEmpty())
        return riga;
    q->First();
    // Names are stored in lower case, so every lookup on the result must use lower case, whatever
    // case the database reports.
    for (int i = 0; i < q->FieldCount(); ++i)
        riga.insert(q->Campo(i).Nome.toLower(), q->Valore(i));
    return riga;
}

} // namespace

// Picks the columns by the shape of their name, "rx" and exactly six digits, so key1 and the other
// columns of the row drop out. SulModello is asked with the upper-case name, the form the boxes
// have: "rx001001" is looked up and returned as "RX001001".
QList<std::pair<QString, QString>> CampiRiepilogoRX(const QHash<QString, QVariant> &RigaRX,
                                                    const std::function<bool(const QString &Campo)> &SulModello)
{
    static const QRegularExpression codice(QStringLiteral("^rx\\d{6}$"));
    QList<std::pair<QString, QString>> campi;
    for (auto it = RigaRX.cbegin(); it != RigaRX.cend(); ++it) {
        const QString campo = it.key().toUpper();
        if (codice.match(it.key()).hasMatch() && SulModello(campo))
            campi.append({campo, importoRata(it.value())});
    }
    // QHash gives its entries in no fixed order. The names have the same length, so sorting them
    // as text is sorting them by code.
    std::sort(campi.begin(), campi.end());
    return campi;
}

// Three tests, and the first that succeeds ends the search: more than one instalment chosen, at
// least one debt of origin "2", a positive RX amount. With nrate 1 or missing the answer depends
// on the other two. Read errors are not caught here, so the caller must be ready for the
// exception.
bool DaStampareRiepilogo(const QString &Chiave)
{
    const QHash<QString, QVariant> opzioni = primaRiga(GetNomeTabellaRes(38), Chiave);
    if (VariantToIntDef(opzioni.value(QStringLiteral("nrate")), 0) > 1)
        return true;
    TQueryAperta debiti(EseguiQueryValori(QStringLiteral("select count(*) from ") + GetNomeTabellaRes(TabellaDebiti) +
                                              QStringLiteral(" where key1 = ? and provenienz = ?"),
                                          {Chiave, QStringLiteral("2")}));
    if (!debiti)
        throw EQuadroNonLetto(QStringLiteral("Tabella non leggibile: ") + GetNomeTabellaRes(TabellaDebiti));
    if (!debiti->IsEmpty() && VariantToIntDef(debiti->Valore(0), 0) > 0)
        return true;
    // Narrower than the pattern of CampiRiepilogoRX: the last three digits must be 001. A positive
    // rx004001 counts, while rx004002 is ignored whatever its amount.
    static const QRegularExpression debito(QStringLiteral("^rx\\d{3}001$"));
    const QHash<QString, QVariant> rx = primaRiga(GetNomeTabellaRes(25), Chiave);
    for (auto it = rx.cbegin(); it != rx.cend(); ++it)
        if (debito.match(it.key()).hasMatch() && TDecimale::DaVariant(it.value()) > TDecimale())
            return true;
    return false;
}

// Lays out the plan's nine due dates first, then adds each debt's instalments to the date they
// fall on, and formats the sums last. On success the list is either empty or nine entries long.
bool ScadenzeRiepilogo(const QString &Chiave, const QString &Provenienza, const QString &CodicePiano,
                       QList<TScadenzaRiepilogo> &Scadenze)
{
    Scadenze.clear();
    try {
        const QHash<QString, QVariant> piano = primaRiga(QLatin1String(TabellaPiani), CodicePiano);
        // A plan code without a row is no failure: the result is true with an empty list.
        if (piano.isEmpty())
            return true;
        // Runs parallel to Scadenze, position p - 1 for due date p, so an index found here serves
        // for the dates and for both lists of sums.
        QStringList date;
        for (int p = 1; p <= 9; ++p) {
            TScadenzaRiepilogo s;
            s.Data = testoRata(piano.value(QStringLiteral("scadenza%1").arg(p)));
            // Due date p carries the plan's interest "interessi<p>"; the first instalment bears none.
            const QVariant percentuale = piano.value(QStringLiteral("interessi%1").arg(p));
            // A null percentage stays an empty text, as does that of the first due date even if
            // the plan has a value for it.
            if (p >= 2 && !s.Data.isEmpty() && !percentuale.isNull())
                s.Percentuale = ImportoStampato(percentuale, 2);
            Scadenze << s;
            date << s.Data;
        }
        QList<TDecimale> rate(9), interessi(9);
        TQueryAperta q(EseguiQueryValori(QStringLiteral("select * from ") + GetNomeTabellaRes(TabellaDebiti) +
                                             QStringLiteral(" where key1 = ? and provenienz = ?"),
                                         {Chiave, Provenienza}));
        if (!q)
            return false;
        for (q->First(); !q->Eof(); q->Next()) {
            for (int i = 1; i <= 9; ++i) {
                // Instalments are matched by date, not by number. If a debt's scad2 equals the
                // plan's scadenza3, p is 2, and rata2 and int_2n are added to the third due date.
                const QString scadenza = testoRata(q->Valore(QStringLiteral("scad%1").arg(i)));
                const qsizetype p = scadenza.isEmpty() ? -1 : date.indexOf(scadenza);
                // An empty date must not reach indexOf, where it would match an unused due date of
                // the plan. An instalment on a date the plan lacks is left out of the sums.
                if (p < 0)
                    continue;
                rate[p] += TDecimale::DaVariant(q->Valore(QStringLiteral("rata%1").arg(i)));
                // Interest is read from the debt's second instalment on; the test is on the debt's
                // own number i, not on the plan's position p.
                if (i >= 2)
                    interessi[p] += TDecimale::DaVariant(q->Valore(QStringLiteral("int_%1n").arg(i)));
            }
        }
        for (int p = 0; p < 9; ++p) {
            Scadenze[p].Rate = ImportoStampato(rate[p], 2);
            Scadenze[p].Interessi = ImportoStampato(interessi[p], 2);
            // The total is made from the exact sums, not from the two printed texts.
            Scadenze[p].Totale = ImportoStampato(rate[p] + interessi[p], 2);
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ScriviScadenzeRate"), {QStringLiteral("Chiave: ") + Chiave, QStringLiteral("Piano: ") + CodicePiano});
        // Rows already filled are removed, so the caller does not get dates with partial sums.
        Scadenze.clear();
        return false;
    }
}

int StampaRiepilogoRate(const TPrgConfCurrDich &Dichiarazione, int NumeroPagina)
{
    const QString chiave = Dichiarazione.CodFiscEsteso;
    bool aperta = false;
    try {
        // Asked before the page is opened: a declaration with nothing to pay returns without
        // touching the document.
        if (!DaStampareRiepilogo(chiave))
            return 0;
        QString footer;
        GetElaboratoDa(true, footer);
        // The instalments of a declaration not yet verified may still change: the page says so, as
        // the others of the document do.
        fastInitpagepdf(QLatin1String(TemplateRiepilogo), footer, NumeroPagina, IsDichiarazioneVerificata(chiave));
        // Set only once the page is open, so the handler closes a page only if there is one.
        aperta = true;
        // Centred in the height of its box; a value wider than its box is shrunk into it.
        const auto scrivi = [](const QString &Campo, const QString &Valore, quint8 Allineamento, int Dimensione = 10) {
            FastScrivodatopdf(Campo, Valore, false, Allineamento, Dimensione, true, 1);
        };
        const TSchedaAnagrafica scheda = GetAnagraficaUnica(Dichiarazione.CodFiscReale);
        if (scheda.Trovata) {
            const TAUdati &a = scheda.Dati;
            scrivi(QStringLiteral("1"), a.Codice_Fiscale, 0);
            scrivi(QStringLiteral("2"), a.Cognome_denominazione, 0);
            scrivi(QStringLiteral("3"), a.Comune_sede_Legale, 0);
            scrivi(QStringLiteral("4"), a.Prov_sede_Legale, 1);
            scrivi(QStringLiteral("5"), a.Ind_sede_Legale, 0);
            scrivi(QStringLiteral("6"), a.Cap_sede_Legale, 1);
            // The tax domicile is printed only when its street differs from that of the registered
            // office, ignoring case and outer blanks: "Via Roma 1" and "VIA ROMA 1 " count as
            // equal and leave boxes 7 to 10 blank.
            if (a.Ind_domicilio_fiscale.trimmed().compare(a.Ind_sede_Legale.trimmed(), Qt::CaseInsensitive) != 0) {
                scrivi(QStringLiteral("7"), a.Comune_domicilio_fiscale, 0);
                scrivi(QStringLiteral("8"), a.Prov_domicilio_fiscale, 1);
                scrivi(QStringLiteral("9"), a.Ind_domicilio_fiscale, 0);
                scrivi(QStringLiteral("10"), a.Cap_domicilio_fiscale, 1);
            }
            scrivi(QStringLiteral("11"), a.Telefono, 0);
        }
        const QHash<QString, QVariant> fr = primaRiga(GetNomeTabellaRes(3), chiave);
        const auto colonna = [](const QHash<QString, QVariant> &Riga, const char *Nome) { return testoRata(Riga.value(QLatin1String(Nome))); };
        scrivi(QStringLiteral("12"), colonna(fr, "key4"), 0);
        scrivi(QStringLiteral("13"), colonna(fr, "key99"), 0, 8);
        // The commitment to file: who prepared the return and the date of the commitment.
        scrivi(QStringLiteral("14"), colonna(fr, "key6"), 1);
        scrivi(QStringLiteral("15"), colonna(fr, "key5"), 1);
        scrivi(QStringLiteral("16"), colonna(fr, "key11"), 0);
        scrivi(QStringLiteral("17"), colonna(fr, "key14"), 0);

        const QHash<QString, QVariant> opzioni = primaRiga(GetNomeTabellaRes(38), chiave);
        // Without an options row the due dates are those of plan "1", though box 18 stays blank.
        QString piano = opzioni.isEmpty() ? QStringLiteral("1") : colonna(opzioni, "flag");
        scrivi(QStringLiteral("18"), colonna(opzioni, "flag"), 2);
        scrivi(QStringLiteral("19"), colonna(opzioni, "descflag"), 0);
        scrivi(QStringLiteral("20"), colonna(opzioni, "nratemax"), 2);
        scrivi(QStringLiteral("21"), colonna(opzioni, "nrate"), 2);

        // the lines of RX the page has, that is this edition's
        const auto sulModello = [](const QString &Campo) { return !PagineCampoPdf(Campo).isEmpty(); };
        // PagineCampoPdf answers for the current template, so this must come after
        // fastInitpagepdf.
        for (const auto &[campo, valore] : CampiRiepilogoRX(primaRiga(GetNomeTabellaRes(25), chiave), sulModello))
            scrivi(campo, valore, 2);
        // The three tables feed the same boxes, 93 to 96; one without a row for this declaration
        // is passed over.
        for (const int idRes : {6, 4, 5}) {
            const QHash<QString, QVariant> r = primaRiga(GetNomeTabellaRes(idRes), chiave);
            if (r.isEmpty())
                continue;
            scrivi(QStringLiteral("93"), importoRata(r.value(QStringLiteral("key81"))), 2);
            scrivi(QStringLiteral("94"), importoRata(r.value(QStringLiteral("key84"))), 2);
            scrivi(QStringLiteral("95"), colonna(r, "key85"), 1);
            scrivi(QStringLiteral("96"), importoRata(r.value(QStringLiteral("key86"))), 2);
        }

        QList<TScadenzaRiepilogo> scadenze;
        // On false the due date rows stay blank and the page is still kept, unlike a failure in
        // primaRiga, which drops it.
        if (ScadenzeRiepilogo(chiave, QStringLiteral("2"), piano, scadenze)) {
            static const char *const totali[] = {"125", "136", "127", "128", "129", "130", "131"};
            // Each column is a run of seven box names. For p = 2 the row uses boxes 99, 106, 113,
            // 120 and totali[2], "127". The totals array has one entry per row, so raising
            // RigheScadenze means extending it too.
            for (int p = 0; p < RigheScadenze && p < scadenze.size(); ++p) {
                const TScadenzaRiepilogo &s = scadenze[p];
                scrivi(QString::number(97 + p), s.Data, 1, 8);
                scrivi(QString::number(104 + p), s.Rate, 2, 8);
                // Keeps a lone "%" off the page when the due date has no percentage.
                if (!s.Percentuale.isEmpty())
                    scrivi(QString::number(111 + p), s.Percentuale + QLatin1Char('%'), 1, 8);
                scrivi(QString::number(118 + p), s.Interessi, 2, 8);
                scrivi(QLatin1String(totali[p]), s.Totale, 2, 8);
            }
        }
        FastDonePagePdf(QString(), NumeroPagina, false);
        return 1;
    } catch (...) {
        ViewEccezione(QStringLiteral("StampaRiepilogoRate"), {QStringLiteral("Chiave: ") + chiave});
        // A page left open would be merged into the next one: it is dropped.
        if (aperta)
            FastDonePagePdf(QString(), NumeroPagina, true);
        return 0;
    }
}
