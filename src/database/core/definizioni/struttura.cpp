/*
 * Compares the physical tables with their loaded definitions and rebuilds those that differ.
 * VerificaStruttura gives the verdict from the catalogue; RistrutturaTabella opens a query on the
 * old rows, drops the table, creates it again under the same name and has CopiaRigheInTabella put
 * the rows back by column name. Before the drop, columns about to vanish with data in them are
 * copied to a table of their own. The whole rebuild sits in one transaction level and under the
 * table lock, and counts only once the level is consolidated. VerificaChiaviRiga is a lighter path
 * that only adds a missing row key.
 */
#include "database/core/definizioni/struttura.h"

#include "database/core/sql/accessodati.h"
#include "database/core/lock/locks.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/sistema/tracelog.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/sistema/utilita.h"

#include <QDateTime>

namespace {

// The column as the definition wants it: kind and, for texts, the length, for decimals the scale.
bool colonnaConforme(const TColonnaDb &c, QChar lettera, int lunghezza)
{
    // The length matters only for 'A'; the decimal letters differ by scale alone, so a decimal of
    // scale 3 fits '$' but not 'N', which wants 5. Any other letter passes here, and the remaining
    // tests in VerificaStruttura decide.
    switch (lettera.unicode()) {
    case 'A': return c.Genere == TGenereCampo::gcTesto && c.Size == lunghezza;
    case 'N': return c.Genere == TGenereCampo::gcDecimale && c.Size == 5;
    case 'S': return c.Genere == TGenereCampo::gcDecimale && c.Size == 0;
    case '$': return c.Genere == TGenereCampo::gcDecimale && c.Size == 3;
    case 'D': return c.Genere == TGenereCampo::gcData;
    case 'M': return c.Genere == TGenereCampo::gcMemo;
    case 'E': return c.Genere == TGenereCampo::gcDecimale && c.Size == 6;
    default: return true;
    }
}

// Whether a value holds data: not null, not an empty text, not zero.
bool conDati(const QVariant &v)
{
    if (v.isNull())
        return false;
    // A number whose text is "0" counts as no data, so a dropped column filled only with zeros is
    // not kept.
    if (IsVarianteNumerica(v))
        return VariantToStrDef(v, QString()) != QLatin1String("0");
    return !VariantToStrDef(v, QString()).isEmpty();
}

// The columns that the new definition of IdRes drops and that hold data in some row are kept in
// a table of their own ("<table>_tolte_<date and time>") with the keys of their rows, and the
// trace log says what was kept where: a definition that arrives damaged never destroys them.
bool conservaColonneTolte(int IdRes, const QString &nome, TDataSet &righe)
{
    const TListaCampiDef nuove = GetListaCampiTabella(IdRes);
    // The list is taken from the open query because its index i is also used as the field index in
    // righe.Valore(i): both must have the same order.
    const TListaCampiDef vecchie = UniDB->GetListaCampiTabella(&righe);
    TListaCampiDef chiavi, tolte;
    for (int i = 0; i < vecchie.size(); ++i) {
        const TCampoDef &c = vecchie[i];
        if (EsisteCampoLista(nuove, {c.Nome})) {
            // Only keys that survive in the new definition are gathered here. A key that is itself
            // dropped goes through the data test below like any other column, so it can't appear
            // twice in the copy.
            if (c.Nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0 ||
                c.Nome.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
                chiavi << c;
            continue;
        }
        bool dati = false;
        // The scan restarts for each dropped column and stops at the first row with data. The
        // cursor is left wherever that happens, which is harmless to CopiaRigheInTabella because
        // it starts again from First.
        for (righe.First(); !righe.Eof() && !dati; righe.Next())
            dati = conDati(righe.Valore(i));
        if (dati)
            tolte << c;
    }
    // Nothing worth keeping is a success: no extra table is made and the rebuild goes on.
    if (tolte.isEmpty())
        return true;
    // The time to the second in the name keeps a later rebuild of the same table from meeting an
    // earlier copy.
    const QString copia = nome + QStringLiteral("_tolte_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QStringList nomi;
    for (const TCampoDef &c : chiavi + tolte)
        nomi << c.Nome;
    // The insert reads from the old table, so this must run before EliminaTabella. Keys and
    // dropped columns are listed in the same order on both sides, and every row is copied, even
    // those where the dropped columns are empty. False stops the caller before the old table is
    // touched.
    if (!CreaTabella(copia, chiavi + tolte) ||
        !EseguiSQL(QStringLiteral("insert into ") + copia + QStringLiteral(" (") + nomi.join(QStringLiteral(", ")) +
                   QStringLiteral(") select ") + nomi.join(QStringLiteral(", ")) + QStringLiteral(" from ") + nome))
        return false;
    QStringList colonne;
    for (const TCampoDef &c : tolte)
        colonne << c.Nome;
    const QString descrizione = QStringLiteral("Ristrutturazione tabella ") + nome + QStringLiteral(": colonne tolte con dati (") +
                                colonne.join(QStringLiteral(", ")) + QStringLiteral(") conservate nella tabella ") + copia;
    qCWarning(lcSQL).noquote() << descrizione;
    ScriviTraceLog(copia, descrizione);
    return true;
}

} // namespace

int VerificaStruttura(int IdRes)
{
    if (!UniDBConnesso())
        return -1;
    const QString nome = GetNomeTabellaRes(IdRes, 1);
    if (nome.isEmpty())
        return -1;
    try {
        if (!EsisteTabella(nome, false)) {
            ViewMessaggio({QStringLiteral("Funzione: VerificaStruttura"), QStringLiteral("Tabella non trovata: ") + nome,
                           QStringLiteral("IdRes: ") + QString::number(IdRes)},
                          QString(), tmInformazione);
            return -1;
        }
        const TResInfo *res = GetResInfo(IdRes, 1);
        if (!res)
            return -1;
        // The columns as the catalogue describes them (read once for the whole walk at start-up).
        const QList<TColonnaDb> colonne = UniDB->ColonneTabella(nome);
        // where the definition puts it first: a table as defined is read in one pass
        const auto trova = [&](const QString &campo, int atteso) {
            if (atteso >= 0 && atteso < colonne.size() && colonne[atteso].Nome.compare(campo, Qt::CaseInsensitive) == 0)
                return atteso;
            for (int i = 0; i < colonne.size(); ++i)
                if (colonne[i].Nome.compare(campo, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        // A table without the row key (made by an older version) is made again with it.
        int esito = UniDB->HaChiaveRiga(nome) ? 0 : 1;
        // One section more than the columns is expected, because section 0 describes no column:
        // three columns need four sections. Once esito is 1 the loop below doesn't run.
        if (res->SectionCount() != colonne.size() + 1)
            esito = 1;
        const TMemIniFile &ini = res->MemIniFile();
        for (int i = 1; esito == 0 && i < res->SectionCount(); ++i) {
            const QString &s = res->GetSection(i);
            // The expected index is only a shortcut for the search; the order itself is judged
            // against Posizione below.
            const int campo = trova(s, i - 1);
            const QString tipo = ini.ReadString(s, QStringLiteral("TipoCampo"), QStringLiteral(" ")).toUpper();
            // A missing TipoCampo reads as a blank, but a key present with no value may give an
            // empty text, on which front() must not be called.
            const QChar lettera = tipo.isEmpty() ? QChar(u' ') : tipo.front();
            // The test for campo < 0 comes first because the later ones index colonne with it.
            // Posizione counts from 1, so the column at index 2 must have Posizione 3; a missing
            // Posizione reads as -1 and always counts as a difference.
            if (campo < 0 || campo + 1 != ini.ReadInteger(s, QStringLiteral("Posizione"), -1) ||
                !colonnaConforme(colonne[campo], lettera, ini.ReadInteger(s, QStringLiteral("LenCampo"), -1)) ||
                !UniDB->Dialetto().ColonnaComeDefinita(colonne[campo], ParadoxToTipoCampo(lettera)))
                esito = 1;
        }
        return esito;
    } catch (...) {
        // A failed reading answers -1, not 1, so that CreaTabellaDiPartenza doesn't rebuild a
        // table it couldn't examine.
        ViewEccezione(QStringLiteral("VerificaStruttura"), {QStringLiteral("IdRes: ") + QString::number(IdRes),
                                                           QStringLiteral("Nome tabella: ") + nome});
        return -1;
    }
}

bool CopiaRigheInTabella(TDataSet &Sorgente, const QString &NomeTabella, const TProgressCallBack &CallBack)
{
    if (!UniDBConnesso())
        return false;
    TUniQuery *dest = nullptr;
    try {
        // The condition is never true: the query brings no rows, only the fields to append to.
        dest = EseguiQuery(QStringLiteral("select * from ") + NomeTabella + QStringLiteral(" where 1 = 0"));
        if (!dest)
            return false;
        // Pairs (source field, destination field) of the columns both have.
        QList<std::pair<int, int>> coppie;
        // Names are matched once, before the rows, so the copy loop works on indexes alone.
        for (int i = 0; i < Sorgente.FieldCount(); ++i) {
            const int d = dest->FindField(Sorgente.Campo(i).Nome);
            if (d >= 0)
                coppie.append({i, d});
        }
        const int totale = Sorgente.RecordCount();
        int n = 0;
        for (Sorgente.First(); !Sorgente.Eof(); Sorgente.Next()) {
            dest->Append();
            for (const auto &[s, d] : coppie)
                dest->SetValore(d, Sorgente.Valore(s));
            dest->Post();
            // Counts after each posted row: a table of 120 rows reports at 50 and at 100.
            if (++n % 50 == 0)
                ChiamaProgresso(CallBack, QStringLiteral("Copia tabella ") + NomeTabella, n, totale);
        }
        ChiudiQuery(dest);
        return true;
    } catch (...) {
        // The row being filled is abandoned before the query is closed. Rows already posted are
        // not removed here; undoing them is up to the caller's transaction.
        if (dest)
            dest->Cancel();
        ChiudiQuery(dest);
        ViewEccezione(QStringLiteral("ImportaTabella"), {QStringLiteral("Nome tabella dest: ") + NomeTabella});
        return false;
    }
}

bool RistrutturaTabella(int IdRes, bool Eventi, const TProgressCallBack &CallBack)
{
    if (!UniDBConnesso())
        return false;
    const QString nome = GetNomeTabellaRes(IdRes, 1);
    if (nome.isEmpty())
        return false;
    bool esito = false;
    bool bloccata = false;
    TUniQuery *q = nullptr;
    std::optional<TLivelloTransazione> livello;
    try {
        // Raised before the transaction starts, so its handlers run outside it, and they run even
        // when the rebuild then fails.
        if (Eventi)
            RaiseHandleEventApp(MSG_BEFORE_RESTRUCTURE_FILE_DBF, IdRes, 0);
        // Built inside the try so that an exception from its constructor is reported too; the
        // optional lets it end at a chosen point further down.
        livello.emplace();
        if (livello->Iniziato()) {
            ChiamaProgresso(CallBack, QStringLiteral("Ristrutturazione tabella ") + nome + QStringLiteral(" in corso..."), 0, 0);
            // While this workstation holds the table lock, the reopenings below ask for no lock.
            bloccata = StartLockNomeTabella(nome, QStringLiteral("Ristrutturazione tabella"), false);
            if (bloccata) {
                // Switched off only when the lock was obtained, and switched on again after the
                // catch under the same flag, so no exit leaves locks disabled.
                SetLocksActive(false);
                q = EseguiQuery(QStringLiteral("select * from ") + nome, false, QString(), true);
            }
            if (q) {
                ChiamaProgresso(CallBack, QStringLiteral("Backup tabella ") + nome, 0, 0);
                // The order of this chain matters: save the dropped columns, drop the table,
                // create it, copy the rows. The first false skips Consolida. The query q must stay
                // open across the drop, since it is the source of the copy.
                if (conservaColonneTolte(IdRes, nome, *q) && EliminaTabella(nome) &&
                    CreaTabellaDaIdRes(IdRes, QString(), QString(), false, false) &&
                    CopiaRigheInTabella(*q, nome, CallBack)) {
                    CreaIndice(nome);
                    ChiamaProgresso(CallBack, QStringLiteral("Ristrutturazione tabella ") + nome + QStringLiteral(" completata"), 100, 100);
                    // Handlers of this event run before Consolida, so still inside the
                    // transaction.
                    if (Eventi)
                        RaiseHandleEventApp(MSG_AFTER_RESTRUCTURE_FILE_DBF, IdRes, 0);
                    esito = livello->Consolida();
                }
            }
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("RistrutturaTabella"),
                      {QStringLiteral("IdRes: ") + QString::number(IdRes), QStringLiteral("Nome tabella: ") + nome});
        esito = false;
    }
    // From here on the steps serve success and failure alike: the query is closed, the locks come
    // back, the table lock ends, and the transaction level goes last.
    ChiudiQuery(q);
    if (bloccata) {
        SetLocksActive(true);
        EndLockNomeTabella(nome);
    }
    livello.reset();
    ChiamaProgresso(CallBack, QString(), 0, 0);
    return esito;
}

bool ConfrontaListaCampi(const TListaCampiDef &A, const TListaCampiDef &B)
{
    // Equal lengths also keep B[i] within range in the loop.
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (A[i].Nome.compare(B[i].Nome, Qt::CaseInsensitive) != 0 || A[i].Tipo != B[i].Tipo || A[i].Size != B[i].Size)
            return false;
    return true;
}

bool VerificaChiaviRiga(const TProgressCallBack &CallBack)
{
    if (!UniDBConnesso())
        return false;
    const std::optional<QStringList> tabelle = UniDB->GetListaTabelle(QString(), false);
    if (!tabelle)
        return false;
    bool fatto = false;
    for (const QString &t : *tabelle) {
        // Tables whose names are not valid identifiers are left as they are, as in
        // TabelleDaAggiornare.
        if (!IsIdentificatoreValido(t) || UniDB->HaChiaveRiga(t))
            continue;
        fatto = true;
        ChiamaProgresso(CallBack, QStringLiteral("Ristrutturazione tabella ") + t + QStringLiteral(" in corso..."), 0, 0);
        // A table whose lock is refused is passed over and still lacks its key; the result stays
        // true, because it only says that the list was read.
        if (!StartLockNomeTabella(t, QStringLiteral("Ristrutturazione tabella"), false))
            continue;
        UniDB->AggiungiChiaveRiga(t);
        EndLockNomeTabella(t);
    }
    // The progress text is cleared only if some table had set it.
    if (fatto)
        ChiamaProgresso(CallBack, QString(), 0, 0);
    return true;
}
