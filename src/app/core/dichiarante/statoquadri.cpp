/*
 * Keeps two 100-character strings in the declaration's cover-page row, with section n at index n -
 * 1: the compilation state and the recalculation marks. State characters come from counting the
 * rows that the section tables hold under the declaration's key; they are merged into the strings
 * as read, and written back when something differs or no state was stored yet. Failed reads travel
 * as nullopt or false, so the updates do not store a failed count as an empty section. Removing
 * review flags edits the section rows first and then recomputes the state from them. The verified
 * mark is separate: it sits in its own columns of the table chosen by PrgConf.SelDich.IdRes.
 */
#include "app/core/dichiarante/statoquadri.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/scorriquery.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/utilita.h"

#include <QDateTime>
#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace {

// The function-local static is built on first use, so registering a callback does not depend on
// the initialization order of other globals.
std::function<void()> &notificaStato()
{
    static std::function<void()> n;
    return n;
}

const QString CampoChiave = QStringLiteral("key1");

// A stored string padded to 100 characters with "V", so that a short one never loses positions.
QString completa(QString s)
{
    // Cutting first matters as much as padding: the callers index the result by section number, so
    // it must have the full length. A stored "CCR" becomes those three characters followed by 97
    // "V".
    s = s.left(LunghezzaStatoSQ);
    if (s.size() < LunghezzaStatoSQ)
        s += QString(LunghezzaStatoSQ - s.size(), QLatin1Char('V'));
    return s;
}

// A column of the declaration's cover-page row, trimmed (empty without the row); nullopt when it
// could not be read (reported): a state is never taken from what could not be read.
std::optional<QString> leggi(const QString &tabella, const QString &codFisc, const QString &campo)
{
    QString valore;
    // The key travels as a bound value, while the table and column names are joined into the text
    // and must come from the program itself. The callback keeps the first row's value and returns
    // false, since one row is enough.
    if (!ScorriQueryValori(SQLSelect({campo}) + SQLFrom(tabella) + SQLWhere(CampoChiave + QStringLiteral(" = ?")), {codFisc},
                           [&valore](const TRigaQuery &r) {
                               valore = r.Valore(0).toString();
                               return false;
                           }))
        return std::nullopt;
    return valore.trimmed();
}

// The rows of a table that meet the condition; nullopt when they could not be counted (reported).
std::optional<qint64> conta(const QString &tabella, const QString &condizione)
{
    qint64 n = 0;
    if (!ScorriQuery(QStringLiteral("select count(*) from ") + tabella + QLatin1Char(' ') + SQLWhere(condizione), [&n](const TRigaQuery &r) {
            n = r.Valore(0).toLongLong();
            return false;
        }))
        return std::nullopt;
    return n;
}

// A section's character from its rows: "R" when a row is to review, "C" with rows, "V" without;
// nullopt when they could not be counted (reported).
std::optional<QChar> statoCompilazione(int idRes, const QString &codFisc)
{
    // Without a code or a table there is nothing to count, and that is an answer ("V"), not an
    // error.
    if (codFisc.isEmpty())
        return QLatin1Char('V');
    const QString tabella = GetNomeTabellaRes(idRes, 1);
    if (tabella.isEmpty())
        return QLatin1Char('V');
    const QString chiave = SQLCondizioneStringa(CampoChiave, osUguale, codFisc);
    // The rows to review are counted first because "R" wins over "C": with 5 rows of which 1
    // contains "R" in newstatus the section is "R", and the second count is not run.
    const std::optional<qint64> daRivedere =
        conta(tabella, chiave + SQLAnd(SQLCondizioneLike(QStringLiteral("newstatus"), tlContiene, QStringLiteral("R"))));
    if (!daRivedere)
        return std::nullopt;
    if (*daRivedere > 0)
        return QLatin1Char('R');
    const std::optional<qint64> righe = conta(tabella, chiave);
    if (!righe)
        return std::nullopt;
    return *righe > 0 ? QLatin1Char('C') : QLatin1Char('V');
}

// Every write of the two strings passes here when a single declaration is handled, so each also
// stamps the date and the user. An empty code succeeds without writing; a missing table name
// fails. The mode msModificaOAggiunta lets the write add the row, so callers that must not create
// one have to check beforehand.
bool scriviStato(const QString &codFisc, const QStringList &campi, QVariantList valori)
{
    if (codFisc.isEmpty())
        return true;
    const QString tabella = GetNomeTabellaRes(IdResFrontespizio);
    if (tabella.isEmpty())
        return false;
    QStringList nomi = campi;
    nomi << QStringLiteral("ultmoddate") << QStringLiteral("username");
    // Local time to the minute, year first, so that the text sorts by date: 5 March 2024 at 14:07
    // gives 202403051407. The values must stay in the order of the names added above.
    valori << QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm")) << PrgConf.AppInfo.UserName;
    return SetValoreCampoChiave(tabella, {CampoChiave}, {codFisc}, nomi, valori, msModificaOAggiunta);
}

// Falls back to the section number when the definition has no title, so the progress text is not
// left blank.
QString descrizioneQuadro(int idRes)
{
    const QString d = ReadStringRes(idRes, QStringLiteral("globale"), QStringLiteral("Titolo"));
    return d.isEmpty() ? QString::number(idRes) : d;
}

// This range guards the indexing of the strings: ids 1 to 99 map to indexes 0 to 98, inside the
// 100 characters. Ids outside it have no position.
bool quadroInSequenza(int idRes)
{
    return idRes >= 1 && idRes <= 99;
}

// One section's character (and its recalculation mark) from its rows; false when they could not
// be counted (reported), the strings untouched.
bool applicaStatoQuadro(int idRes, const QString &codFisc, QString &stato, QString &relaz)
{
    const std::optional<QChar> s = statoCompilazione(idRes, codFisc);
    if (!s)
        return false;
    const int p = idRes - 1;
    // An "O" survives only while the section has no rows; "C" or "R" replaces it. For section 5,
    // index 4: a stored "O" with no rows stays "O", with 2 rows and none to review it becomes "C".
    if (!(*s == QLatin1Char('V') && stato.at(p) == QLatin1Char('O')))
        stato[p] = *s;
    // A section without rows has nothing to recalculate, so its mark is dropped even when the
    // state keeps its "O".
    if (*s == QLatin1Char('V'))
        relaz[p] = QLatin1Char('V');
    return true;
}

// nullopt when it could not be told (reported).
std::optional<bool> esisteQuadroFrontespizio(const QString &codFisc)
{
    const QString tabella = GetNomeTabellaRes(IdResFrontespizio);
    if (tabella.isEmpty())
        return false;
    const std::optional<qint64> righe = conta(tabella, SQLCondizioneStringa(CampoChiave, osUguale, codFisc));
    if (!righe)
        return std::nullopt;
    return *righe > 0;
}

} // namespace

// Replaces the callback registered before, as there is one slot. An empty function turns the
// notification off, because it is tested before each call.
void ImpostaNotificaStatoQuadri(std::function<void()> notifica)
{
    notificaStato() = std::move(notifica);
}

// The same string stands for "nothing stored" and for "all sections empty"; code that must tell
// them apart has to look at the stored column.
QString StatoSQVuoto()
{
    return QString(LunghezzaStatoSQ, QLatin1Char('V'));
}

// Testo is usable on every return, since it is set to all "V" before anything can fail; only the
// return value tells a failed read from an empty declaration. An empty code counts as read, while
// a missing table name with a code given is a failure.
bool ReadStatusSQ(const QString &CodFisc, const QString &NomeFileInf, QString &Testo)
{
    Testo = StatoSQVuoto();
    try {
        const QString tabella = GetNomeTabellaRes(IdResFrontespizio, 1, NomeFileInf);
        if (tabella.isEmpty() || CodFisc.isEmpty())
            return CodFisc.isEmpty();
        const std::optional<QString> s = leggi(tabella, CodFisc, QStringLiteral("statosq"));
        if (!s)
            return false;
        // A missing row and an empty column both leave the all "V" string, and the read still
        // succeeds.
        if (!s->isEmpty())
            Testo = completa(*s);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ReadStatusSQ"),
                      {QStringLiteral("CodFisc: ") + CodFisc, QStringLiteral("NomeFileInf: ") + NomeFileInf});
        return false;
    }
}

// Follows ReadStatusSQ on empty codes, missing tables and failures, but also checks the content
// before accepting it.
bool ReadRelazioniQuadri(const QString &CodFisc, QString &Testo)
{
    Testo = StatoSQVuoto();
    try {
        const QString tabella = GetNomeTabellaRes(IdResFrontespizio);
        if (tabella.isEmpty() || CodFisc.isEmpty())
            return CodFisc.isEmpty();
        const std::optional<QString> s = leggi(tabella, CodFisc, QStringLiteral("relazsq"));
        if (!s)
            return false;
        // One character other than "R" or "V" discards the whole string, not just its position:
        // "RVX" reads as all "V". A valid but short string is padded instead.
        const bool valido = !s->isEmpty() && std::all_of(s->cbegin(), s->cend(), [](QChar c) {
            return c == QLatin1Char('R') || c == QLatin1Char('V');
        });
        if (valido)
            Testo = completa(*s);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ReadRelazioniQuadri"), {QStringLiteral("CodFisc: ") + CodFisc});
        return false;
    }
}

// Replaces the state string alone and leaves the marks as stored. It writes without comparing, so
// the date and user change even when the text is the same.
bool ScriviStatusSQ(const QString &CodFisc, const QString &Testo)
{
    return scriviStato(CodFisc, {QStringLiteral("statosq")}, {Testo});
}

bool ScriviRelazioniQuadri(const QString &CodFisc, const QString &Testo)
{
    return scriviStato(CodFisc, {QStringLiteral("relazsq")}, {Testo});
}

// Without a code the answer is true; otherwise one "R" at any position of the marks is enough.
bool EsistonoQuadriDaRicalcolare(const QString &CodFisc)
{
    if (CodFisc.isEmpty())
        return true;
    QString r;
    ReadRelazioniQuadri(CodFisc, r);
    return r.contains(QLatin1Char('R'));
}

// A failed count comes back as "V" here, so the result suits display. The updates call
// statoCompilazione instead, because they must not store a "V" that was never counted.
QString GetStatusCompilazione(int IdRes, const QString &CodFisc)
{
    const QString vuoto = QStringLiteral("V");
    try {
        const std::optional<QChar> s = statoCompilazione(IdRes, CodFisc);
        return s ? QString(*s) : vuoto;
    } catch (...) {
        ViewEccezione(QStringLiteral("GetStatusCompilazione"),
                      {QStringLiteral("IdRes: ") + QString::number(IdRes), QStringLiteral("CodFisc: ") + CodFisc});
        return vuoto;
    }
}

// IdRes selects one section, or with 0 the full pass over ids 3 to 99. Both strings are read,
// changed in memory and stored together at the end, so each early return leaves the row as it was.
// An empty code succeeds with nothing done.
bool UpdateStatusSQ(int IdRes, const QString &CodFisc)
{
    if (CodFisc.isEmpty())
        return true;
    try {
        QString stato, relaz;
        if (!ReadStatusSQ(CodFisc, {}, stato) || !ReadRelazioniQuadri(CodFisc, relaz))
            return false;
        const QString statoLetto = stato, relazLetta = relaz;
        const QString tabella = GetNomeTabellaRes(IdResFrontespizio);
        bool giaScritto = false;
        if (!tabella.isEmpty()) {
            // The raw column is read again because ReadStatusSQ gives all "V" both for an empty
            // column and for a stored string of "V"; only the empty one counts as not yet written.
            const std::optional<QString> scritto = leggi(tabella, CodFisc, QStringLiteral("statosq"));
            if (!scritto)
                return false;
            giaScritto = !scritto->isEmpty();
        }
        // a section whose rows could not be counted fails the update: nothing is written
        if (IdRes != 0) {
            // An id without a definition fails the update here, whereas the full pass skips it.
            if (!EsisteResInfo(IdRes))
                return false;
            // the string written for the first time: the registry cards saved before it count too
            const bool primaVolta = stato == StatoSQVuoto() && !tabella.isEmpty() && !giaScritto;
            // An id outside 1 to 99 changes no character, yet the code goes on: the first write
            // and the notification still take place.
            if (quadroInSequenza(IdRes) && !applicaStatoQuadro(IdRes, CodFisc, stato, relaz))
                return false;
            // The section asked for was already applied above, so it is left out of this round.
            if (primaVolta)
                for (int scheda : IdResSchedeAnagrafiche)
                    if (scheda != IdRes && EsisteResInfo(scheda) && !applicaStatoQuadro(scheda, CodFisc, stato, relaz))
                        return false;
        } else {
            auto progress = CreateProgressForm(QStringLiteral("Aggiornamento stato compilazione"));
            // The guard frees the progress form on every way out, including the return in the
            // middle of the loop and an exception.
            const auto fine = qScopeGuard([&progress] { FreeProgressForm(progress); });
            // Positions 1 and 2 are not recomputed by this pass and keep what was read.
            for (int id = 3; id <= 99; ++id) {
                if (!EsisteResInfo(id))
                    continue;
                if (progress)
                    progress->ImpostaDescrizione(QStringLiteral(" Quadro: ") + descrizioneQuadro(id), id);
                const std::optional<QChar> s = statoCompilazione(id, CodFisc);
                if (!s)
                    return false;
                // The full pass assigns the counted character directly, so an "O" on a section
                // without rows turns into "V" here, unlike in applicaStatoQuadro.
                stato[id - 1] = *s;
                if (*s == QLatin1Char('V'))
                    relaz[id - 1] = QLatin1Char('V');
            }
        }
        // one write for both strings: a failure leaves the previous pair in place. States that did
        // not change are not written: a visit (a mask opened and closed, a declarant opened on
        // another workstation) does not make its user the last to change the declaration.
        const bool cambiato = !giaScritto || stato != statoLetto || relaz != relazLetta;
        // When no state was stored the pair is written even if it is all "V". From then on
        // giaScritto is true and the registry cards are not gathered again.
        if (cambiato && !scriviStato(CodFisc, {QStringLiteral("statosq"), QStringLiteral("relazsq")}, {stato, relaz}))
            return false;
        // Called after the write, so a listener that reads the row finds the new strings, and
        // called even when nothing changed. The test is needed because invoking an empty
        // std::function throws.
        if (notificaStato())
            notificaStato()();
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("UpdateStatusSQ"), {QStringLiteral("CodFisc: ") + CodFisc});
        return false;
    }
}

// Checks that the cover-page row exists before updating, because UpdateStatusSQ would otherwise
// add it: saving a registry card must not create a declaration. The card is picked up later, when
// the first state is written.
bool AggiornaStatoSchedaAnagrafica(int IdRes, const QString &CodFisc)
{
    if (CodFisc.isEmpty())
        return true;
    try {
        const std::optional<bool> esiste = esisteQuadroFrontespizio(CodFisc);
        if (!esiste)
            return false;
        if (!*esiste)
            return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("AggiornaStatoSchedaAnagrafica"),
                      {QStringLiteral("IdRes: ") + QString::number(IdRes), QStringLiteral("CodFisc: ") + CodFisc});
        return false;
    }
    return UpdateStatusSQ(IdRes, CodFisc);
}

// Raises the notification without reading or writing anything. AggiornaStatoQuadriInsieme does not
// raise it, so code that runs the batch and wants the listener refreshed calls this afterwards.
void NotificaStatoQuadri()
{
    if (notificaStato())
        notificaStato()();
}

namespace {

// The declarations of a group, as bound values of "key1 in (...)".
constexpr qsizetype DichiarazioniPerLettura = 200;

// Placeholders for an "in" list: 3 gives "?,?,?". Zero would give an empty list, so callers pass
// at least one code, and the same list must feed valori to keep the counts equal.
QString segni(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

QVariantList valori(const QStringList &Codici)
{
    QVariantList v;
    v.reserve(Codici.size());
    for (const QString &c : Codici)
        v << c;
    return v;
}

// The character of a section for each declaration of the group that has rows there (the others
// are "V"), as GetStatusCompilazione gives it: "R" when a row is to review, else "C".
QHash<QString, QChar> statiQuadro(const QString &Tabella, const QStringList &Codici)
{
    QHash<QString, QChar> stati;
    // The condition goes inside a "case" without "else": rows that fail it yield null, which
    // count() ignores. One query thus returns both totals per declaration, so 5 rows with 2 to
    // review give 5 and 2, hence "R".
    const QString daRivedere = SQLCondizioneLike(QStringLiteral("newstatus"), tlContiene, QStringLiteral("R"));
    // (no number in the text: it would be bound as a value of unknown type)
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select key1, count(*), count(case when ") + daRivedere +
                                         QStringLiteral(" then key1 end) from ") + Tabella + QStringLiteral(" where key1 in (") +
                                         segni(Codici.size()) + QStringLiteral(") group by key1"),
                                     valori(Codici));
    // An exception rather than an empty result: an empty map would make every declaration of the
    // group look "V". The catch in AggiornaStatoQuadriInsieme reports it and returns false.
    if (!q)
        throw EEccezione(QStringLiteral("Lettura della tabella ") + Tabella + QStringLiteral(" non riuscita"));
    for (q->First(); !q->Eof(); q->Next())
        if (q->Valore(1).toLongLong() > 0)
            stati.insert(q->Valore(0).toString().trimmed().toUpper(),
                         q->Valore(2).toLongLong() > 0 ? QLatin1Char('R') : QLatin1Char('C'));
    ChiudiQuery(q);
    return stati;
}

} // namespace

// Does for many declarations what UpdateStatusSQ does for one section at a time, reading in groups
// to save queries. Rows are written one by one, so a false return can come after some were already
// stored; a caller that needs all or none must hold a transaction around the call. No notification
// is raised.
bool AggiornaStatoQuadriInsieme(const QList<QPair<QString, QList<int>>> &Dichiarazioni)
{
    try {
        // only sections with a definition count (as UpdateStatusSQ); an archive without the
        // definitions keeps no state
        QList<QPair<QString, QList<int>>> definite;
        // Undefined sections are dropped quietly, and a declaration left with no section is
        // dropped too, so it gets no cover-page row.
        for (const auto &[codice, quadri] : Dichiarazioni) {
            QList<int> q;
            for (int id : quadri)
                if (EsisteResInfo(id))
                    q << id;
            if (!codice.isEmpty() && !q.isEmpty())
                definite.append({codice, q});
        }
        const QString frontespizio = GetNomeTabellaRes(IdResFrontespizio);
        if (definite.isEmpty() || frontespizio.isEmpty())
            return true;
        // Taken once, so all rows written by one call carry the same date and user.
        const QString quando = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm"));
        const QString utente = PrgConf.AppInfo.UserName;
        QHash<int, QString> tabelle;  // the sections' tables, asked once
        // An empty table name is cached as well, so a section without a table is not asked for
        // again.
        const auto tabella = [&](int IdRes) {
            auto it = tabelle.constFind(IdRes);
            if (it == tabelle.cend())
                it = tabelle.insert(IdRes, GetNomeTabellaRes(IdRes, 1));
            return *it;
        };
        // With 450 declarations the groups hold 200, 200 and 50; mid() stops at the end of the
        // list. This keeps the number of bound values in a query limited.
        for (qsizetype da = 0; da < definite.size(); da += DichiarazioniPerLettura) {
            const auto gruppo = definite.mid(da, DichiarazioniPerLettura);
            QStringList codici;
            for (const auto &d : gruppo)
                if (!codici.contains(d.first))
                    codici << d.first;
            // the strings as stored (as ReadStatusSQ and ReadRelazioniQuadri read them)
            struct TStringhe {
                QString Stato, Relazioni;
                bool Vuota = true;  // no state written yet
            };
            QHash<QString, TStringhe> lette;
            TUniQuery *q = EseguiQueryValori(QStringLiteral("select key1, statosq, relazsq from ") + frontespizio +
                                                 QStringLiteral(" where key1 in (") + segni(codici.size()) + QLatin1Char(')'),
                                             valori(codici));
            if (!q)
                return false;
            for (q->First(); !q->Eof(); q->Next()) {
                TStringhe s;
                const QString stato = q->Valore(1).toString().trimmed(), relaz = q->Valore(2).toString().trimmed();
                // Must be recorded before padding, since afterwards an empty column and a stored
                // all "V" string look the same.
                s.Vuota = stato.isEmpty();
                s.Stato = s.Vuota ? StatoSQVuoto() : completa(stato);
                s.Relazioni = !relaz.isEmpty() && std::all_of(relaz.cbegin(), relaz.cend(), [](QChar c) {
                    return c == QLatin1Char('R') || c == QLatin1Char('V');
                }) ? completa(relaz) : StatoSQVuoto();
                // Keys are trimmed and uppercased here and in statiQuadro; the lookups below
                // uppercase their code too, so the case in which a key was stored does not matter.
                lette.insert(q->Valore(0).toString().trimmed().toUpper(), s);
            }
            ChiudiQuery(q);
            // each section's rows counted once for the group
            QHash<int, QHash<QString, QChar>> contati;
            // Counts a section the first time some declaration asks for it, then answers the rest
            // of the group from the map. A group of 200 declarations sharing the same 10 sections
            // costs 10 count queries for them, not one or two per declaration and section.
            const auto stato = [&](int IdRes, const QString &Codice) {
                auto it = contati.find(IdRes);
                if (it == contati.end()) {
                    // The result is cached for the whole group, so the query must cover whoever
                    // may ask later. For an ordinary section those are the declarations that list
                    // it; for a registry card all of them, because a first write asks for the
                    // cards even when they are not listed. A declaration left out would read as
                    // "V".
                    QStringList chi;
                    for (const auto &d : gruppo)
                        if (!chi.contains(d.first) &&
                            (d.second.contains(IdRes) || std::find(std::begin(IdResSchedeAnagrafiche), std::end(IdResSchedeAnagrafiche),
                                                                   IdRes) != std::end(IdResSchedeAnagrafiche)))
                            chi << d.first;
                    const QString t = tabella(IdRes);
                    it = contati.insert(IdRes, t.isEmpty() ? QHash<QString, QChar>() : statiQuadro(t, chi));
                }
                // statiQuadro returns only declarations that have rows, so absence from the map
                // means "V".
                return it->value(Codice.toUpper(), QLatin1Char('V'));
            };
            // The same merge as applicaStatoQuadro: "O" stays on a section without rows, and a "V"
            // clears the recalculation mark. The two must change together.
            const auto applica = [&](int IdRes, const QString &Codice, QString &s, QString &r) {
                const QChar c = stato(IdRes, Codice);
                const int p = IdRes - 1;
                if (!(c == QLatin1Char('V') && s.at(p) == QLatin1Char('O')))
                    s[p] = c;
                if (c == QLatin1Char('V'))
                    r[p] = QLatin1Char('V');
            };
            for (const auto &d : gruppo) {
                const auto trovata = lette.constFind(d.first.toUpper());
                TStringhe s = trovata == lette.cend() ? TStringhe{StatoSQVuoto(), StatoSQVuoto(), true} : *trovata;
                const bool primaVolta = s.Vuota;
                // The copy taken before the changes is what decides below whether the row needs
                // writing.
                const TStringhe lettaPrima = s;
                for (int id : d.second)
                    if (quadroInSequenza(id))
                        applica(id, d.first, s.Stato, s.Relazioni);
                // the first state written takes the registry cards saved before the declaration
                if (primaVolta)
                    for (int scheda : IdResSchedeAnagrafiche)
                        if (EsisteResInfo(scheda))
                            applica(scheda, d.first, s.Stato, s.Relazioni);
                // unchanged states are not written (no new date and user for a mere visit)
                if (trovata != lette.cend() && !primaVolta && s.Stato == lettaPrima.Stato && s.Relazioni == lettaPrima.Relazioni)
                    continue;
                // A row that was read is updated and a missing one inserted. The iterator trovata
                // must not be used after the insertion into lette further down, which may
                // invalidate it.
                const bool ok = trovata != lette.cend()
                                    ? EseguiSQLValori(QStringLiteral("update ") + frontespizio +
                                                          QStringLiteral(" set statosq = ?, relazsq = ?, ultmoddate = ?, username = ? "
                                                                         "where key1 = ?"),
                                                      {s.Stato, s.Relazioni, quando, utente, d.first})
                                    : EseguiSQLValori(QStringLiteral("insert into ") + frontespizio +
                                                          QStringLiteral(" (key1, statosq, relazsq, ultmoddate, username) "
                                                                         "values (?, ?, ?, ?, ?)"),
                                                      {d.first, s.Stato, s.Relazioni, quando, utente});
                if (!ok)
                    return false;
                // a declaration named twice reads what was just written
                lette.insert(d.first.toUpper(), TStringhe{s.Stato, s.Relazioni, false});
            }
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("AggiornaStatoQuadriInsieme"), {QStringLiteral("Dichiarazioni: ") + QString::number(Dichiarazioni.size())});
        return false;
    }
}

// The sign of each number gives the action: {5, -7} marks section 5 at index 4 for recalculation,
// provided its state is not "V", and clears section 7 at index 6. Numbers apply in list order, so
// for a repeated section the last one prevails.
bool AggiornaRelazioniQuadri(const QString &CodFisc, const QList<int> &Quadri)
{
    if (CodFisc.isEmpty())
        return true;
    QString relaz, stato;
    if (!ReadRelazioniQuadri(CodFisc, relaz) || !ReadStatusSQ(CodFisc, {}, stato) || relaz.isEmpty() || stato.isEmpty())
        return false;
    const QString tabella = GetNomeTabellaRes(IdResFrontespizio);
    // The column is read again as stored, because relaz is already padded or replaced. An empty or
    // short stored string therefore differs from the 100-character result and gets written.
    const std::optional<QString> scritta = tabella.isEmpty() ? QString() : leggi(tabella, CodFisc, QStringLiteral("relazsq"));
    if (!scritta)
        return false;
    // Runs before the list is applied, so marks left on sections that have since been emptied go
    // away even if the list does not name them.
    for (int p = 0; p < LunghezzaStatoSQ; ++p)
        if (stato.at(p) == QLatin1Char('V'))
            relaz[p] = QLatin1Char('V');
    for (int n : Quadri) {
        const int p = std::abs(n);
        // Zero has no sign to act on, and numbers beyond the string length would index outside it;
        // both are skipped.
        if (n == 0 || p > LunghezzaStatoSQ)
            continue;
        if (n < 0)
            relaz[p - 1] = QLatin1Char('V');
        else if (stato.at(p - 1) != QLatin1Char('V'))
            relaz[p - 1] = QLatin1Char('R');
    }
    // the same marks are not written again: opening a declarant does not make its reader the last
    // to change it
    if (relaz == *scritta)
        return true;
    return ScriviRelazioniQuadri(CodFisc, relaz);
}

// Takes an "R" out of newstatus in the rows of one section, all of them for a table of elements
// and only the first otherwise, then recomputes the section's state. Ids outside 1 to 99 succeed
// with nothing done, since they have no state.
bool RimuoviFlagDaRivedereQuadro(const QString &CodFisc, int IdRes, TProgressForm *Progress)
{
    if (!quadroInSequenza(IdRes))
        return true;
    const QString tabella = GetNomeTabellaRes(IdRes);
    if (tabella.isEmpty())
        return false;
    const bool elementi = IsTabellaElementi(IdRes);
    const QString descrizione = descrizioneQuadro(IdRes);
    QString sql = QStringLiteral("select * from ") + tabella + QStringLiteral(" where ") +
                  SQLCondizioneStringa(CampoChiave, osUguale, CodFisc);
    if (elementi)
        sql += QStringLiteral("order by key2");
    // Declared outside the try so that the catch can still cancel and close it.
    TUniQuery *q = nullptr;
    try {
        q = EseguiQuery(sql, true);
        if (!q)
            return false;
        const int totale = q->RecordCount();
        int fatte = 0;
        bool ok = true;
        for (q->First(); !q->Eof() && ok; q->Next()) {
            ++fatte;
            // Row 3 of 12 shows 25. A total of zero shows 100 and avoids the division.
            if (Progress)
                Progress->ImpostaDescrizione(QStringLiteral("Quadro: ") + descrizione, totale ? fatte * 100 / totale : 100);
            QString stato = q->Valore(QStringLiteral("newstatus")).toString();
            const int r = stato.indexOf(QLatin1Char('R'));
            if (r >= 0) {
                // Only the first "R" is removed; the other characters of the field keep their
                // order. Rows without one are not edited.
                stato.remove(r, 1);
                q->Edit();
                q->SetValore(QStringLiteral("newstatus"), stato);
                q->Post();
            }
            if (!elementi)
                break;
        }
        // The query is closed before the state is recomputed. UpdateStatusSQ counts the rows
        // again, so it has to run after the last Post to see the flags gone.
        ChiudiQuery(q);
        return ok && UpdateStatusSQ(IdRes, CodFisc);
    } catch (...) {
        // Drops an edit begun but not posted before the query is closed.
        if (q)
            q->Cancel();
        ChiudiQuery(q);
        ViewEccezione(elementi ? QStringLiteral("RimuoviFlagDaRivedereQuadroAdElementi") : QStringLiteral("RimuoviFlagDaRivedereQuadroSingolo"),
                      {QStringLiteral("NomeTabella: ") + tabella, QStringLiteral("CodFisc: ") + CodFisc,
                       QStringLiteral("IdRes: ") + QString::number(IdRes)});
        return false;
    }
}

bool RimuoviFlagDaRivedere(const QString &CodFisc)
{
    if (CodFisc.isEmpty())
        return true;
    auto progress = CreateProgressForm(QStringLiteral("Rimozione flag \"da rivedere\" in corso"));
    // every section or none: a section that cannot be written leaves the others as they were
    bool ok = false;
    {
        // The enclosing braces end the transaction level before the progress form is freed and the
        // message is shown. The loop stops at the first section that fails, and Consolida is then
        // not reached.
        TLivelloTransazione livello;
        ok = livello.Iniziato();
        for (int id = 3; id <= 99 && ok; ++id)
            if (EsisteResInfo(id))
                ok = RimuoviFlagDaRivedereQuadro(CodFisc, id, progress.get());
        ok = ok && livello.Consolida();
    }
    FreeProgressForm(progress);
    if (!ok)
        ViewMessaggio({QStringLiteral("Rimozione dei flag \"da rivedere\" non eseguita: i quadri sono rimasti come prima.")},
                      QString(), tmAttenzione);
    return ok;
}

// The three results are cleared first, so after a false return they hold "not verified" and empty
// texts instead of the caller's old values. False means that nothing was read, not that the mark
// is absent.
bool GetInfoDichiarazioneVerificata(const QString &CodFisc, bool &Verificata, QString &Data, QString &Utente)
{
    Verificata = false;
    Data.clear();
    Utente.clear();
    const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
    if (tabella.isEmpty() || CodFisc.isEmpty())
        return false;
    QVariantList v{QVariant(), QVariant(), QVariant()};
    if (!GetValoreCampi(tabella, CampoChiave, CodFisc, {QStringLiteral("key20"), QStringLiteral("key21"), QStringLiteral("key22")}, v, false))
        return false;
    // Only a capital "X" counts as verified; any other content, or none, reads as not verified.
    Verificata = v.at(0).toString().trimmed() == QLatin1String("X");
    Data = v.at(1).toString().trimmed();
    Utente = v.at(2).toString().trimmed();
    return true;
}

// False covers both an unverified declaration and one that could not be read; callers that need
// the difference use GetInfoDichiarazioneVerificata.
bool IsDichiarazioneVerificata(const QString &CodFisc)
{
    bool verificata = false;
    QString data, utente;
    return GetInfoDichiarazioneVerificata(CodFisc, verificata, data, utente) && verificata;
}

// Removing the mark empties key20, and with AggiornaDataUtente also the date and user. Without
// that flag key21 and key22 keep their earlier content, whichever way the mark goes.
bool SetDichiarazioneVerificata(const QString &CodFisc, bool Valore, bool AggiornaDataUtente)
{
    const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
    try {
        if (tabella.isEmpty() || !EsisteTabella(tabella, false))
            return false;
        QStringList campi{QStringLiteral("key20")};
        QVariantList valori{Valore ? QStringLiteral("X") : QString()};
        if (AggiornaDataUtente) {
            campi << QStringLiteral("key21") << QStringLiteral("key22");
            valori << (Valore ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString())
                   << (Valore ? PrgConf.AppInfo.UserName : QString());
        }
        // no row: nothing to mark, not an error
        if (SQLGetValoreCampo(tabella, CampoChiave, CodFisc, CampoChiave, QString(), false).toString().isEmpty())
            return true;
        // The mode msSoloModifica keeps this from adding a row: verification marks an existing
        // declaration and does not create one.
        return SetValoreCampoChiave(tabella, {CampoChiave}, {CodFisc}, campi, valori, msSoloModifica);
    } catch (...) {
        ViewEccezione(QStringLiteral("SetDichiarazioneVerificata"), {QStringLiteral("Nome tabella: ") + tabella});
        return false;
    }
}
