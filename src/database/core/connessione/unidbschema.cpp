// Schema operations of the database object: column lists, tables, indexes, defaults, databases.

#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/unidb.h"

#include <QDateTime>
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/testi.h"

#include <QSqlDatabase>

namespace {

// Optional hook shared by every TUniDB object in the process. While it is empty, or when it
// answers std::nullopt for a table, CreaIndice works out the index from the table's own columns.
std::function<std::optional<bool>(const QString &)> indiceDaDefinizione;

QString nomeTipoCampo(const TColonnaDb &c)
{
    // The placeholder keeps the report of an unknown type readable when the column carries no
    // declared type name.
    return c.Dichiarato.isEmpty() ? QStringLiteral("ftUnknown") : c.Dichiarato;
}

// The table's own columns that have a default (the row key's are not the table's).
QStringList colonneConDefault(const TDialetto &dialetto, QSqlDatabase &db, const QString &tabella)
{
    QStringList colonne = dialetto.ColonneConDefault(db, NomeTabellaSuServer(tabella));
    // Without this filter a table whose only default belongs to the row key would look as if it
    // had defaults to count or remove.
    colonne.removeIf([](const QString &c) { return IsColonnaNascosta(c); });
    return colonne;
}

// Names are joined into the SQL text as they are, so callers check them before running a
// statement. The throw is meant for the caller's own catch, which reports it and returns false;
// call it inside the try block.
void richiediNomeValido(const QString &nome)
{
    if (!IsIdentificatoreValido(nome))
        throw EErroreDatabase(QStringLiteral("Nome non valido: ") + nome);
}

bool isSoloCifre(const QString &nome)
{
    // Only the ASCII digits count, whereas QChar::isDigit would also accept digits of other
    // scripts. "2024" gives true; "a1" and the empty name give false.
    return !nome.isEmpty() && std::all_of(nome.begin(), nome.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

void ImpostaCreaIndiceDaDefinizione(std::function<std::optional<bool>(const QString &NomeTabella)> funzione)
{
    // Replaces any function set before; passing an empty one turns the hook off again.
    indiceDaDefinizione = std::move(funzione);
}

namespace {

// The definition of the columns, when every one has a known type.
std::optional<TListaCampiDef> listaDaColonne(const QList<TColonnaDb> &colonne)
{
    TListaCampiDef lista;
    for (const TColonnaDb &c : colonne) {
        // The mapping must stay the same as in GetListaCampiTabella(TDataSet *), because the same
        // table may be described through either path. The difference is the unknown type: here it
        // yields no list at all, so the caller falls back to the query, which reports the column.
        switch (c.Genere) {
        case TGenereCampo::gcTesto: lista.append({c.Nome, tcText, c.Size}); break;
        case TGenereCampo::gcMemo: lista.append({c.Nome, tcMemo, 0}); break;
        case TGenereCampo::gcData: lista.append({c.Nome, tcDate, 0}); break;
        // For decimals Size holds the scale, and the scale decides which field type the column
        // becomes.
        case TGenereCampo::gcDecimale: lista.append({c.Nome, TipoCampoDaScala(c.Size), c.Size}); break;
        default:
            // Binary columns have no case of their own in Genere; they are recognised by Tipo.
            if (c.Tipo != tcBinario)
                return std::nullopt;
            lista.append({c.Nome, tcBinario, 0});
        }
    }
    return lista;
}

} // namespace

// Opens the data set if needed and leaves it open, so closing it stays with the caller. An empty
// list stands for a null data set, no connection or an exception, which is reported here.
TListaCampiDef TUniDB::GetListaCampiTabella(TDataSet *DataSet)
{
    TListaCampiDef lista;
    if (!DataSet || !m_connesso)
        return lista;
    try {
        if (!DataSet->Active())
            DataSet->Open();
        const QList<TColonnaDb> &colonne = DataSet->Campi();
        // The list gets its full length at once and is filled by position, so entry i always
        // describes column i of the data set.
        lista.resize(colonne.size());
        for (qsizetype i = 0; i < colonne.size(); ++i) {
            const TColonnaDb &c = colonne[i];
            switch (c.Genere) {
            case TGenereCampo::gcTesto: lista[i] = {c.Nome, tcText, c.Size}; break;
            case TGenereCampo::gcMemo: lista[i] = {c.Nome, tcMemo, 0}; break;
            case TGenereCampo::gcData: lista[i] = {c.Nome, tcDate, 0}; break;
            case TGenereCampo::gcDecimale: lista[i] = {c.Nome, TipoCampoDaScala(c.Size), c.Size}; break;
            default: {
                if (c.Tipo == tcBinario) {
                    lista[i] = {c.Nome, tcBinario, 0};
                    break;
                }
                // The tcUnknown entry marks the column that could not be translated, and reading
                // stops there after the message. CreaVincoliTabella looks for this mark before it
                // touches the table.
                lista[i] = {c.Nome, tcUnknown, c.Size};
                QSqlDatabase db = Connessione();
                ViewMessaggio({QStringLiteral("Nome funzione: GetListaCampiTabella"),
                               QStringLiteral("Nome tabella: ") + GetNomeTabellaFromDataSet(DataSet),
                               QStringLiteral("Tipo non trovato:"), QStringLiteral("Nome campo: ") + c.Nome,
                               QStringLiteral("DataType: ") + nomeTipoCampo(c),
                               QStringLiteral("Precision: ") + QString::number(c.Precisione),
                               QStringLiteral("Size: ") + QString::number(c.Size), QString(),
                               QStringLiteral("Versione di SQL Native Client: ") + m_dialetto->VersioneClient(),
                               QStringLiteral("Versione di SQL Server: ") + m_dialetto->VersioneServer(db)},
                              QString(), tmInformazione);
                return lista;
            }
            }
        }
        return lista;
    } catch (...) {
        ViewEccezione(QStringLiteral("GetListaCampiTabella"), {QStringLiteral("Nome tabella: ") + GetNomeTabellaFromDataSet(DataSet)});
        return TListaCampiDef();
    }
}

TListaCampiDef TUniDB::GetListaCampiTabella(const QString &NomeTabella)
{
    if (NomeTabella.isEmpty() || !m_connesso)
        return TListaCampiDef();
    // While the catalogue is read once (start-up), a table found there needs no query of its own.
    if (m_lettureCatalogo > 0 && !IsTabellaTemporanea(NomeTabella)) {
        try {
            // The catalogue can be unavailable (null pointer), and its keys are lower case, hence
            // toLower() in the lookup. A table missing from it, or one with a column of unknown
            // type, goes on to the query below.
            const QHash<QString, QList<TColonnaDb>> *letto = catalogo();
            if (letto && letto->contains(NomeTabella.toLower()))
                if (const std::optional<TListaCampiDef> lista = listaDaColonne(ColonneTabella(NomeTabella)))
                    return *lista;
        } catch (const EErroreDatabase &) {
            // read below, with the query's own report
        }
    }
    // One row is enough, since only the column descriptions are used. This query is also the path
    // for temporary tables, which the catalogue branch leaves out.
    TUniQuery *q = EseguiQuery(QStringLiteral("select top 1 * from ") + NomeTabella, false, QString(), false);
    if (!q)
        return TListaCampiDef();
    const TListaCampiDef lista = GetListaCampiTabella(q);
    // The list is a separate value by now, so it outlives the query closed here.
    ChiudiDataSet(q);
    return lista;
}

TTipoCampo TUniDB::GetTipoCampo(const QString &NomeTabella, const QString &NomeCampo)
{
    // The leading :: picks the free function that searches a list; without it the name would
    // resolve to this class's own method. The column list is fetched anew on each call, so for
    // several fields of one table it is cheaper to fetch the list once.
    return ::GetTipoCampo(GetListaCampiTabella(NomeTabella), NomeCampo);
}

// True only when every name is found; the first missing one ends the search. An empty list of
// names gives false, not true. A closed data set is opened and stays open.
bool TUniDB::EsisteCampo(TDataSet *DataSet, const QStringList &NomeCampo)
{
    if (!DataSet || NomeCampo.isEmpty())
        return false;
    try {
        if (!DataSet->Active())
            DataSet->Open();
        for (const QString &n : NomeCampo)
            if (DataSet->FindField(n) < 0)
                return false;
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("EsisteCampo"), {QString(), QStringLiteral("Nome tabella: ") + GetNomeTabellaFromDataSet(DataSet),
                                                      QStringLiteral("Nome campo: ") + NomeCampo.join(FineRiga)});
        return false;
    }
}

bool TUniDB::EsisteCampo(const QString &NomeTabella, const QStringList &NomeCampo)
{
    if (!m_connesso)
        return false;
    // Unlike the data set overload, which just returns false, asking about a table without naming
    // a field is reported to the user.
    if (NomeCampo.isEmpty()) {
        ViewMessaggio({QStringLiteral("Nome campo non assegnato"), QStringLiteral("Nome tabella: ") + NomeTabella}, QString(),
                      tmInformazione);
        return false;
    }
    const TListaCampiDef lista = GetListaCampiTabella(NomeTabella);
    // An empty list means the table could not be read, so the answer is false without searching.
    return !lista.isEmpty() && EsisteCampoLista(lista, NomeCampo);
}

// Returns 0 both for a null data set and after a failure, which is reported; a closed data set is
// opened and left open.
int TUniDB::GetNumeroCampi(TDataSet *DataSet)
{
    if (!DataSet)
        return 0;
    try {
        if (!DataSet->Active())
            DataSet->Open();
        return DataSet->FieldCount();
    } catch (...) {
        ViewEccezione(QStringLiteral("GetNumeroCampi"), {QStringLiteral("Nome tabella: ") + GetNomeTabellaFromDataSet(DataSet)});
        return 0;
    }
}

int TUniDB::GetNumeroCampi(const QString &NomeTabella)
{
    // This always queries the table and does not use the catalogue, even while
    // GetListaCampiTabella would.
    TUniQuery *q = EseguiQuery(QStringLiteral("select top 1 * from ") + NomeTabella, false, QString(), false);
    const int n = q ? GetNumeroCampi(q) : 0;
    ChiudiDataSet(q);
    return n;
}

std::optional<QStringList> TUniDB::GetListaNomeCampi(const QString &NomeTabella)
{
    TUniQuery *q = EseguiQuery(QStringLiteral("select top 1 * from ") + NomeTabella, false, QString(), false);
    // A missing value says that the query failed, which a caller can tell apart from a list of
    // names.
    if (!q)
        return std::nullopt;
    // The names are taken before the query is closed, because q must not be used afterwards.
    const QStringList nomi = q->NomiCampi();
    ChiudiDataSet(q);
    return nomi;
}

std::optional<QStringList> TUniDB::GetListaTabelle(const QString &NomeDatabase, bool Sorted)
{
    if (!m_connesso)
        return std::nullopt;
    try {
        // The current archive can be asked for with an empty name or with its own name in any
        // case: with m_archivio "Dati", both "" and "DATI" reach the dialect as an empty name,
        // while "Altro" is passed on as it is.
        const bool corrente = NomeDatabase.isEmpty() || NomeDatabase.compare(m_archivio, Qt::CaseInsensitive) == 0;
        QStringList nomi;
        // The connection is obtained inside the lambda and nomi is assigned whole, not appended
        // to, so running the lambda again would use a fresh handle and leave no duplicates.
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            nomi = m_dialetto->ListaTabelle(db, m_params, corrente ? QString() : NomeDatabase);
        });
        // The order ignores case, so "beta" comes between "Alfa" and "Gamma". Without Sorted the
        // names keep the order the dialect gave.
        if (Sorted)
            std::sort(nomi.begin(), nomi.end(), [](const QString &a, const QString &b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
        return nomi;
    } catch (...) {
        ViewEccezione(QStringLiteral("EseguiQuery"), {QStringLiteral("SQL: ") + NomeDatabase + QStringLiteral(".information_schema.tables")});
        return std::nullopt;
    }
}

bool TUniDB::CreaTabella(const QString &NomeTabella, const TListaCampiDef &ListaCampi)
{
    // An existing table is never replaced: the result is false and its rows stay.
    // CreaTabellaDaDefinizione relies on this when it decides whether to clean up.
    if (!m_connesso || EsisteTabella(NomeTabella, false))
        return false;
    // Declared outside the try block so that the report in the catch can show the statement, or an
    // empty text if the failure came before it was built.
    QString sql;
    try {
        richiediNomeValido(NomeTabella);
        // A definition that yields no columns is refused here; otherwise the table would be
        // created with the row key alone.
        if (ListaCampiToSQL(ListaCampi).isEmpty())
            return false;
        // Every table gets the row key first; its keys start from now in microseconds, beyond any
        // key a table of the same name made before could have given.
        const qint64 inizio = QDateTime::currentMSecsSinceEpoch() * 1000;
        QStringList colonne = {m_dialetto->DefinizioneChiaveRiga(inizio)};
        for (const TCampoDef &c : ListaCampi) {
            richiediNomeValido(c.Nome);
            // The hidden names belong to the row key that is added to each table, so a definition
            // may not use them for a column of its own.
            if (IsColonnaNascosta(c.Nome))
                throw EErroreDatabase(QStringLiteral("Nome di colonna riservato: ") + c.Nome);
            colonne << c.Nome + QLatin1Char(' ') + m_dialetto->DefinizioneColonna(c);
        }
        sql = QStringLiteral("create table ") + NomeTabella + QStringLiteral(" (") + FineRiga + colonne.join(QStringLiteral(",") + FineRiga) +
              QLatin1Char(')');
        // The create statement and the dialect's follow-up statements share one transaction, so
        // the table is not committed without what must accompany it.
        if (!InizioTransazione())
            return false;
        bool esito = EseguiSQL(sql, {NomeTabella}, QStringLiteral("Crea tabella: ") + NomeTabella, QStringLiteral("CreaTabella"), true);
        // The follow-up statements get the same starting key as the column definition above; the
        // two must agree. After a failure the loop still turns, but && keeps the remaining
        // statements from running.
        for (const QString &dopo : m_dialetto->DopoCreazioneSQL(NomeTabellaSuServer(NomeTabella), IsTabellaTemporanea(NomeTabella), inizio))
            esito = esito && EseguiSQL(dopo, QStringLiteral("CreaTabella"), true);
        esito = esito && ConsolidaTransazione();
        // Pairs with InizioTransazione and runs after a failed statement too; only a full success
        // has gone through ConsolidaTransazione before it.
        FineTransazione();
        return esito;
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaTabella"), {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("SQL: ") + sql});
        return false;
    }
}

bool TUniDB::CreaTabella(const QString &NomeTabella, TDataSet *DataSet)
{
    // Only the structure is taken from the data set, no rows. An empty list, which is also the
    // result of a failed read, stops here before any table is created.
    const TListaCampiDef lista = GetListaCampiTabella(DataSet);
    return !lista.isEmpty() && CreaTabella(NomeTabella, lista);
}

bool TUniDB::CreaTabella(const QString &NomeTabellaDest, const QString &NomeTabellaSrc)
{
    TUniQuery *q = EseguiQuery(QStringLiteral("select * from ") + NomeTabellaSrc, false, QString(), true);
    if (!q)
        return false;
    // The new table is built from the columns of the open query, so the source must stay open
    // until CreaTabella returns. Rows are not copied.
    const bool esito = CreaTabella(NomeTabellaDest, q);
    ChiudiDataSet(q);
    return esito;
}

bool TUniDB::CreaTabellaDaDefinizione(int IdRes, const QString &NomeTabella, const TListaCampiDef &ListaCampi,
                                      bool IndiceUnico, bool GeneraMessaggio, bool GeneraIndice)
{
    if (!m_connesso || NomeTabella.isEmpty())
        return false;
    // The limit is inclusive: a name of 28 characters is accepted, one of 29 is refused with a
    // message.
    if (NomeTabella.size() > 28) {
        ViewMessaggio({QStringLiteral("Nome tabella troppo lungo (Max = 28)"), QStringLiteral("Nome tabella: ") + NomeTabella},
                      QString(), tmInformazione);
        return false;
    }
    try {
        // This event is sent before anything is attempted, so a listener can receive it without
        // the matching MSG_AFTER_CREATE_FILE_DBF, which follows only a successful creation.
        if (GeneraMessaggio)
            RaiseHandleEventApp(MSG_BEFORE_CREATE_FILE_DBF, IdRes, 0);
        // Remembered before the attempt because CreaTabella also returns false for a table that
        // was already there. Only a table that appeared during this call may be dropped below;
        // without the check a repeated call would delete existing data.
        const bool esisteva = EsisteTabella(NomeTabella, false);
        if (!CreaTabella(NomeTabella, ListaCampi)) {
            if (!esisteva && EsisteTabella(NomeTabella, false))
                EliminaTabella(NomeTabella);
            return false;
        }
        // The result of the index does not change the outcome: once the table exists the method
        // goes on and returns true, and an index that cannot be created is reported by
        // CreaIndiceDaListaCampi.
        if (GeneraIndice)
            CreaIndiceDaListaCampi(NomeTabella, ListaCampi, IndiceUnico, QStringLiteral("CreaIndiceDaIdRes"));
        if (GeneraMessaggio)
            RaiseHandleEventApp(MSG_AFTER_CREATE_FILE_DBF, IdRes, 0);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaTabella"), {QStringLiteral("IdRes: ") + QString::number(IdRes),
                                                      QStringLiteral("Nome tabella: ") + NomeTabella,
                                                      QStringLiteral("Path alternativa: "), QStringLiteral("Nome alternativo: ")});
        return false;
    }
}

bool TUniDB::EliminaTabella(const QString &NomeTabella)
{
    if (!m_connesso)
        return false;
    // A table that is not there counts as eliminated, so callers can ask without checking first.
    if (!EsisteTabella(NomeTabella, false))
        return true;
    // A name made only of digits would be read as a number in SQL, so it is bracketed: 2024
    // becomes [2024]. The plain name still goes into the table list and the description.
    const QString nome = isSoloCifre(NomeTabella) ? QLatin1Char('[') + NomeTabella + QLatin1Char(']') : NomeTabella;
    return EseguiSQL(QStringLiteral("drop table ") + nome, {NomeTabella}, QStringLiteral("Elimina tabella: ") + NomeTabella,
                     QStringLiteral("EliminaTabella"), true);
}

bool TUniDB::RinominaTabella(const QString &NomeTabellaOld, const QString &NomeTabellaNew)
{
    if (!m_connesso)
        return false;
    const QStringList nomi = {NomeTabellaOld, NomeTabellaNew};
    // Both names are locked together, when a lock service is set, so that neither the old nor the
    // new table is in use during the change. If the lock is refused nothing has been altered.
    if (ServizioLockTabelle() &&
        !ServizioLockTabelle()->StartLockListaTabelle(nomi, QStringLiteral("Rinomina tabella: ") + NomeTabellaOld +
                                                                QStringLiteral(" -> ") + NomeTabellaNew,
                                                      false))
        return false;
    // From here on the locks are held, so the code must not return before EndLockListaTabelle:
    // failures set esito and exceptions are caught, and both paths reach the release below.
    bool esito = false;
    try {
        richiediNomeValido(NomeTabellaOld);
        richiediNomeValido(NomeTabellaNew);
        esito = EseguiSQL(QStringLiteral("alter table ") + NomeTabellaOld + QStringLiteral(" rename to ") + NomeTabellaNew,
                          QStringLiteral("RinominaTabella"), true);
        if (esito) {
            // Index names are unique in the whole archive: the index follows its table's name.
            QSqlDatabase db = Connessione();
            // EliminaIndice and RebuildIndice derive the index name from the table name, so an
            // index still carrying the old name would not be found by them. The triggers are
            // renamed in the same run, and the first failure keeps the later statements from
            // running.
            for (const QString &sql : m_dialetto->RinominaIndiceSQL(db, CreaNomeIndice(NomeTabellaOld),
                                                                    CreaNomeIndice(NomeTabellaNew), NomeTabellaNew) +
                                          m_dialetto->RinominaTriggerSQL(db, NomeTabellaOld, NomeTabellaNew))
                esito = esito && EseguiSQL(sql, QStringLiteral("RinominaTabella"), true);
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("RinominaTabella"), {QStringLiteral("Nome tabella: ") + NomeTabellaOld});
        esito = false;
    }
    if (ServizioLockTabelle())
        ServizioLockTabelle()->EndLockListaTabelle(nomi);
    return esito;
}

bool TUniDB::EsisteIndice(const QString &NomeTabella)
{
    if (!m_connesso)
        return false;
    try {
        bool esiste = false;
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            // Any index the dialect lists for the table counts, not just one with the name given
            // by CreaNomeIndice.
            esiste = !m_dialetto->IndiciTabella(db, NomeTabellaSuServer(NomeTabella)).isEmpty();
        });
        return esiste;
    } catch (...) {
        ViewEccezione(QStringLiteral("EsisteIndice"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

bool TUniDB::CreaIndiceDaListaCampi(const QString &NomeTabella, const TListaCampiDef &ListaCampi, bool IndiceUnico,
                                    const QString &NomeFunzioneReport)
{
    if (!m_connesso || NomeTabella.isEmpty())
        return false;
    try {
        richiediNomeValido(NomeTabella);
        // The old index has to go first because the new one takes the same name. This happens
        // before the columns are checked, so a definition that does not start with key1 leaves the
        // table without that index.
        if (!EliminaIndice(NomeTabella))
            return false;
        if (ListaCampi.isEmpty() || ListaCampi[0].Nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) != 0)
            return false;
        QString tipo;
        QStringList colonne;
        const bool conKey2 = ListaCampi.size() > 1 && ListaCampi[1].Nome.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0;
        // A second column named key2 means key1 may repeat, so the index is not unique even if
        // IndiceUnico is set. For (key1, key2, importo) it covers key1 and key2; for (key1,
        // importo) it is unique on key1 alone with IndiceUnico, and otherwise a plain index on
        // key1 and importo.
        if (conKey2 || !IndiceUnico) {
            tipo = QStringLiteral("create index");
            // qMin covers a definition with a single column, where there is no entry 1 to read.
            for (qsizetype i = 0; i < qMin<qsizetype>(2, ListaCampi.size()); ++i)
                colonne << ListaCampi[i].Nome + QStringLiteral(" asc");
        } else {
            tipo = QStringLiteral("create unique index");
            colonne << ListaCampi[0].Nome + QStringLiteral(" asc");
        }
        // Only the first two columns can enter the statement, so only their names are checked, and
        // this must come before the SQL is run. QList::first needs a count no greater than the
        // size, hence qMin again.
        for (const TCampoDef &c : ListaCampi.first(qMin<qsizetype>(2, ListaCampi.size())))
            richiediNomeValido(c.Nome);
        const QString sql = tipo + QLatin1Char(' ') + CreaNomeIndice(NomeTabella) + QStringLiteral(" on ") + NomeTabella +
                            QStringLiteral(" (") + colonne.join(QStringLiteral(", ")) + QStringLiteral(")");
        if (!EseguiSQL(sql, {NomeTabella}, QStringLiteral("Crea indice: ") + NomeTabella, QStringLiteral("CreaIndice"), true)) {
            ViewMessaggioTesto(QStringLiteral("Impossibile creare un indice per la tabella: ") + NomeTabella, QString(), tmInformazione);
            return false;
        }
        return true;
    } catch (...) {
        ViewEccezione(NomeFunzioneReport, {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

bool TUniDB::CreaIndice(const QString &NomeTabella)
{
    if (!m_connesso || !EsisteTabella(NomeTabella, false))
        return false;
    // An answer from the hook is final, whether true or false; only std::nullopt lets the method
    // continue with the table's own columns.
    if (indiceDaDefinizione) {
        if (const std::optional<bool> esito = indiceDaDefinizione(NomeTabella))
            return *esito;
    }
    try {
        TUniQuery *q = EseguiQuery(QStringLiteral("select top 1 * from ") + NomeTabella, false, QString(), false);
        if (!q)
            return false;
        const bool key1 = q->FindField(QStringLiteral("key1")) >= 0;
        const bool key2 = q->FindField(QStringLiteral("key2")) >= 0;
        const QStringList nomi = q->NomiCampi();
        // The query is closed before the index is dropped and rebuilt, so this method does not
        // hold the table open while changing it. What is needed later, the two flags and the
        // names, has already been copied out.
        ChiudiDataSet(q);
        // The test for an empty list protects nomi[0] below, and being first it also leaves the
        // old index alone in that case.
        if (nomi.isEmpty() || !EliminaIndice(NomeTabella))
            return false;
        QString colonne = nomi[0] + QStringLiteral(" asc");
        // The presence of key1 and key2 decides how many columns are indexed, while their position
        // decides which ones. With (key1, key2, importo) the text is "key1 asc, key2 asc"; with
        // (codice, importo) it is "codice asc". The index made here is not unique.
        if (key1 && key2 && nomi.size() > 1)
            colonne += QStringLiteral(", ") + nomi[1] + QStringLiteral(" asc");
        const QString sql = QStringLiteral("create index ") + CreaNomeIndice(NomeTabella) + QStringLiteral(" on ") + NomeTabella +
                            QStringLiteral(" (") + colonne + QStringLiteral(")");
        if (!EseguiSQL(sql, {NomeTabella}, QStringLiteral("Crea indice: ") + NomeTabella, QStringLiteral("CreaIndice"), true)) {
            ViewMessaggioTesto(QStringLiteral("Impossibile creare un indice per la tabella: ") + NomeTabella, QString(), tmInformazione);
            return false;
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaIndice"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

bool TUniDB::EliminaIndice(const QString &NomeTabella)
{
    // Having nothing to drop is a success; the two methods that create an index depend on this for
    // a table that has none yet.
    if (!EsisteIndice(NomeTabella))
        return true;
    if (!IsIdentificatoreValido(NomeTabella))
        return false;
    return EseguiSQL(QStringLiteral("drop index ") + NomeTabellaSuServer(CreaNomeIndice(NomeTabella)),
                     QStringLiteral("EliminaIndice"), true);
}

bool TUniDB::RebuildIndice(const QString &NomeTabella)
{
    // As with EliminaIndice, a table without an index needs no work and gives true.
    if (!EsisteIndice(NomeTabella))
        return true;
    if (!IsIdentificatoreValido(NomeTabella))
        return false;
    return EseguiSQL(m_dialetto->RebuildIndiceSQL(NomeTabellaSuServer(CreaNomeIndice(NomeTabella))),
                     QStringLiteral("Rebuild indice"), true);
}

bool TUniDB::GetNumeroVincoliTabella(const QString &NomeTabella, int &NumeroVincoli)
{
    // Reset first so that the caller reads 0 after a failure; the return value tells a failed read
    // from a table without defaults.
    NumeroVincoli = 0;
    if (!m_connesso)
        return false;
    try {
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            NumeroVincoli = static_cast<int>(colonneConDefault(*m_dialetto, db, NomeTabella).size());
        });
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("GetNumeroVincoliTabella"), {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("SQL: ")});
        return false;
    }
}

// Common part of EliminaVincoliTabella and CreaVincoliTabella; conDefault selects whether the
// dialect's statements add the defaults or remove them. It has no try block and does not check the
// name: both are left to those callers.
bool TUniDB::ricostruisciTabella(const QString &NomeTabella, bool conDefault)
{
    const TListaCampiDef colonne = GetListaCampiTabella(NomeTabella);
    if (colonne.isEmpty())
        return false;
    QSqlDatabase db = Connessione();
    const QStringList istruzioni = m_dialetto->DefaultSQL(db, NomeTabella, colonne, conDefault);
    // With no statements from the dialect there is nothing to carry out, and the result is false,
    // not true.
    if (istruzioni.isEmpty())
        return false;
    if (!InizioTransazione())
        return false;
    bool esito = true;
    // The assignment inside the condition is intended: it stores the outcome and stops at the
    // first failure, so later steps never run on a half-changed table.
    for (const QString &sql : istruzioni)
        if (!(esito = EseguiSQL(sql, conDefault ? QStringLiteral("CreaVincoliTabella") : QStringLiteral("EliminaVincoliTabella"), true)))
            break;
    // Only a complete run is committed; FineTransazione then closes the transaction in either
    // case.
    if (esito)
        esito = ConsolidaTransazione();
    FineTransazione();
    return esito;
}

bool TUniDB::EliminaVincoliTabella(const QString &NomeTabella)
{
    if (!m_connesso)
        return false;
    try {
        richiediNomeValido(NomeTabella);
        QSqlDatabase db = Connessione();
        // A table without defaults of its own gives false, so here false does not necessarily mean
        // an error.
        if (colonneConDefault(*m_dialetto, db, NomeTabella).isEmpty())
            return false;
        return ricostruisciTabella(NomeTabella, false);
    } catch (...) {
        ViewEccezione(QStringLiteral("EliminaVincoliTabella"), {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("SQL: ")});
        return false;
    }
}

bool TUniDB::CreaVincoliTabella(const QString &NomeTabella)
{
    if (!m_connesso)
        return false;
    try {
        richiediNomeValido(NomeTabella);
        const TListaCampiDef colonne = GetListaCampiTabella(NomeTabella);
        if (colonne.isEmpty())
            return false;
        // The table is refused before any statement runs, since a default cannot be chosen for a
        // column whose type is unknown. ricostruisciTabella then reads the column list again for
        // itself.
        for (const TCampoDef &c : colonne)
            if (c.Tipo == tcUnknown) {
                ViewMessaggio({QStringLiteral("Nome funzione: CreaVincoliTabella"), QStringLiteral("Nome tabella: ") + NomeTabella,
                               QStringLiteral("Nome campo : ") + c.Nome, QStringLiteral("Tipo campo non trovato")},
                              QString(), tmInformazione);
                return false;
            }
        return ricostruisciTabella(NomeTabella, true);
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaVincoliTabella"), {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("SQL: ")});
        return false;
    }
}

bool TUniDB::EsisteDatabase(const QString &NomeDatabase)
{
    try {
        // An unsuitable name simply does not exist: no message is shown, while CreaDatabase and
        // EliminaDatabase treat the same name as an error.
        if (!IsIdentificatoreValido(NomeDatabase) || IsTabellaTemporanea(NomeDatabase))
            return false;
        bool esiste = false;
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            esiste = m_dialetto->EsisteArchivio(db, m_params, NomeDatabase);
        });
        return esiste;
    } catch (...) {
        ViewEccezione(QStringLiteral("EsisteDatabase"), {QStringLiteral("SQL: ") + NomeDatabase});
        return false;
    }
}

std::optional<bool> TUniDB::StrutturaModificabile(const QString &NomeDatabase)
{
    try {
        bool modificabile = false;
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            modificabile = m_dialetto->StrutturaModificabile(db, m_params, NomeDatabase);
        });
        return modificabile;
    } catch (...) {
        ViewEccezione(QStringLiteral("StrutturaModificabile"), {QStringLiteral("Database: ") + NomeDatabase});
        // No value means that the question could not be answered, which callers must keep apart
        // from false, the answer that the structure cannot be changed.
        return std::nullopt;
    }
}

bool TUniDB::CreaDatabase(const QString &NomeDatabase)
{
    // Surrounding spaces are dropped before every check, so " Dati " creates "Dati" and a name of
    // spaces alone counts as not assigned.
    const QString nome = NomeDatabase.trimmed();
    if (nome.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nome database non assegnato"), QString(), tmInformazione);
        return false;
    }
    try {
        if (!IsIdentificatoreValido(nome) || IsTabellaTemporanea(nome))
            throw EErroreDatabase(QStringLiteral("Nome database non valido: ") + nome);
        // An archive that already exists is a success and is left as it is, so the call can be
        // repeated.
        if (EsisteDatabase(nome))
            return true;
        QSqlDatabase db = Connessione();
        m_dialetto->CreaArchivio(db, m_params, nome);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaDatabase"), {QStringLiteral("SQL: create database ") + nome});
        return false;
    }
}

bool TUniDB::EliminaDatabase(const QString &NomeDatabase)
{
    try {
        if (!IsIdentificatoreValido(NomeDatabase) || IsTabellaTemporanea(NomeDatabase))
            throw EErroreDatabase(QStringLiteral("Nome database non valido: ") + NomeDatabase);
        QSqlDatabase db = Connessione();
        // Existence is not checked first, unlike in EliminaTabella; whatever the dialect throws is
        // reported below and gives false.
        m_dialetto->EliminaArchivio(db, m_params, NomeDatabase);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("EliminaDatabase"), {QStringLiteral("Database: ") + NomeDatabase});
        return false;
    }
}

bool TUniDB::SvuotaDatabase(const QString &NomeDatabase)
{
    // Only the archive currently in use can be emptied, and the caller must name it: with "Dati"
    // open, "dati" is accepted and any other name gives false before a table is touched.
    if (m_archivio.isEmpty() || NomeDatabase.compare(m_archivio, Qt::CaseInsensitive) != 0)
        return false;
    QString tabella;
    try {
        // The empty name asks for the tables of the current archive, the one just compared. Their
        // order does not matter here, so they are not sorted.
        const std::optional<QStringList> tabelle = GetListaTabelle(QString(), false);
        if (!tabelle)
            return false;
        for (const QString &t : *tabelle) {
            tabella = t;
            // The first table that cannot be dropped ends the work. There is no transaction around
            // the loop, so the tables dropped before it stay dropped.
            if (!EliminaTabella(t))
                return false;
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("SvuotaDatabase"), {QStringLiteral("Database: ") + NomeDatabase,
                                                         QStringLiteral("Nome tabella: ") + tabella});
        return false;
    }
}
