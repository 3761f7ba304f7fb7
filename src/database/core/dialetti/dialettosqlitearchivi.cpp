// Copies between embedded archives: a connection of its own opens the destination file and
// attaches the source, so the source's table and index statements (with their collation and
// checks) create the same table in the destination.

#include "database/core/connessione/connessioneprivata.h"
#include "database/core/dialetti/dialettosqlite.h"

#include <QFileInfo>

namespace {

// Name under which the source archive is attached. It is joined into the SQL without quotes, so it
// has to stay a plain identifier.
const QString Sorgente = QStringLiteral("redditi_sorgente");

// Column 1 of each table_info row is the column's name. A table that the schema lacks yields no
// rows, hence an empty list rather than an error.
QStringList nomiColonne(QSqlDatabase &db, const QString &schema, const QString &tabella)
{
    QStringList nomi;
    for (const QVariantList &r :
         LeggiRighe(db, QStringLiteral("pragma ") + schema + QStringLiteral(".table_info(") + IdentificatoreQuotato(tabella) + QLatin1Char(')')))
        nomi << r.value(1).toString();
    return nomi;
}

// The connection of a copy: the destination's file, the source's attached as Sorgente; two
// archives, the source there.
void apriTraArchivi(const TDialettoSQLite &dialetto, QSqlDatabase &db, const TDBParams &params, const QString &sorgente,
                    const QString &destinazione)
{
    // Names differing only in case count as the same archive: "Redditi" and "REDDITI" are refused.
    if (sorgente.compare(destinazione, Qt::CaseInsensitive) == 0)
        throw EErroreDatabase(QStringLiteral("Database di origine e di destinazione coincidenti: ") + sorgente);
    const QString fileSorgente = TDialettoSQLite::FileArchivio(params, sorgente);
    if (!QFileInfo::exists(fileSorgente))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + sorgente);
    // The destination is opened first and so becomes the schema main; the statements below rely on
    // that.
    dialetto.SelezionaArchivio(db, params, destinazione);
    // The path is bound as a value, so a quote or space in it needs no escaping.
    EseguiDiretto(db, QStringLiteral("attach database ? as ") + Sorgente, {TDialettoSQLite::FileDaAprire(fileSorgente, sorgente)});
}

} // namespace

// Appends the source's rows to the destination table, creating it if missing. With chiave, which
// must be a column of both tables, rows whose key also occurs in the source are replaced.
void TDialettoSQLite::CopiaTabellaArchivio(const TDBParams &params, const QString &sorgente, const QString &destinazione,
                                          const QString &tabella, const QString &chiave) const
{
    TConnessionePrivata connessione(NomeDriver(), QStringLiteral("copia-"));
    QSqlDatabase &db = connessione.Db();
    apriTraArchivi(*this, db, params, sorgente, destinazione);
    const auto definizione =
        LeggiRighe(db, QStringLiteral("select name, sql from ") + Sorgente +
                           QStringLiteral(".sqlite_master where type = 'table' and name = ? collate nocase"),
                   {tabella});
    if (definizione.isEmpty())
        throw EErroreDatabase(QStringLiteral("Tabella inesistente: ") + sorgente + QLatin1Char('.') + tabella);
    // From here on the spelling stored in the source is used, since the caller's may differ in
    // case.
    const QString nome = definizione[0][0].toString();
    InTransazionePrivata(db, [&] {
        const bool esiste = !LeggiRighe(db, QStringLiteral("select 1 from main.sqlite_master where type = 'table' and name = ? "
                                                           "collate nocase"),
                                        {nome})
                                 .isEmpty();
        // A table already in the destination keeps its own columns, indexes and triggers; only
        // rows are copied into it.
        if (!esiste) {
            // The stored statements name no schema: they create the table and its indexes in main.
            EseguiDiretto(db, definizione[0][1].toString());
            // Indexes that SQLite makes itself for primary key and unique constraints have a null
            // sql, and the create table above has already made them. Triggers are in place before
            // the rows arrive, so insert triggers fire for the copied rows.
            for (const QVariantList &r :
                 LeggiRighe(db, QStringLiteral("select sql from ") + Sorgente +
                                    QStringLiteral(".sqlite_master where type in ('index', 'trigger') and tbl_name = ? collate nocase "
                                                   "and sql is not null order by rowid"),
                            {nome}))
                EseguiDiretto(db, r[0].toString());
        }
        const QStringList origine = nomiColonne(db, Sorgente, nome);
        QStringList colonne;
        // Keeps the columns both tables have, in the destination's order: source A, B, C and
        // destination C, A, D give C, A. D and the hidden columns are not named in the insert, so
        // the destination fills them itself.
        for (const QString &c : nomiColonne(db, QStringLiteral("main"), nome))
            if (origine.contains(c, Qt::CaseInsensitive) && !IsColonnaNascosta(c))
                colonne << IdentificatoreQuotato(c);
        // Leaves only the lambda.
        if (colonne.isEmpty())
            return;
        const QString destinazioneSql = QStringLiteral("main.") + IdentificatoreQuotato(nome);
        const QString sorgenteSql = Sorgente + QLatin1Char('.') + IdentificatoreQuotato(nome);
        // Must precede the insert, or a unique key would collide. With keys 1, 2 in the source and
        // 2, 3 in the destination, row 2 is deleted, 3 stays, then 1 and 2 are inserted. A null
        // key never matches, so such destination rows stay.
        if (!chiave.isEmpty())
            // The comparison takes the destination column's collation (case ignored).
            EseguiDiretto(db, QStringLiteral("delete from ") + destinazioneSql + QStringLiteral(" where ") + IdentificatoreQuotato(chiave) +
                                  QStringLiteral(" in (select ") + IdentificatoreQuotato(chiave) + QStringLiteral(" from ") +
                                  sorgenteSql + QLatin1Char(')'));
        // One list serves both sides, so values are paired by name even where the tables order
        // their columns differently.
        const QString lista = colonne.join(QStringLiteral(", "));
        EseguiDiretto(db, QStringLiteral("insert into ") + destinazioneSql + QStringLiteral(" (") + lista + QStringLiteral(") select ") +
                              lista + QStringLiteral(" from ") + sorgenteSql);
    });
}

// SostituisciRighe does the replacement; this method supplies the connection, the transaction and
// two callbacks that hide where each archive sits. The list it returns is handed back unchanged.
QStringList TDialettoSQLite::SostituisciRigheArchivio(const TDBParams &params, const QString &sorgente, const QString &destinazione,
                                                      const QStringList &tabelle) const
{
    TConnessionePrivata connessione(NomeDriver(), QStringLiteral("sostituisci-"));
    QSqlDatabase &db = connessione.Db();
    apriTraArchivi(*this, db, params, sorgente, destinazione);
    const auto schema = [](bool daSorgente) { return daSorgente ? Sorgente : QStringLiteral("main"); };
    // Declared outside the lambda so that the result outlives the transaction.
    QStringList diverse;
    InTransazionePrivata(db, [&] {
        diverse = SostituisciRighe(
            db, sorgente, tabelle,
            [&](bool daSorgente, const QString &tabella) {
                // Pairs of column name and declared type, taken from fields 1 and 2 of table_info.
                QList<std::pair<QString, QString>> lista;
                for (const QVariantList &r : LeggiRighe(db, QStringLiteral("pragma ") + schema(daSorgente) + QStringLiteral(".table_info(") +
                                                                IdentificatoreQuotato(tabella) + QLatin1Char(')')))
                    lista.append({r.value(1).toString(), r.value(2).toString()});
                return lista;
            },
            [&](bool daSorgente, const QString &tabella) { return schema(daSorgente) + QLatin1Char('.') + IdentificatoreQuotato(tabella); });
    });
    return diverse;
}

// A missing table is not an error. SQLite drops the table's indexes and triggers along with it.
void TDialettoSQLite::EliminaTabellaArchivio(const TDBParams &params, const QString &archivio, const QString &tabella) const
{
    TConnessionePrivata connessione(NomeDriver(), QStringLiteral("elimina-"));
    QSqlDatabase &db = connessione.Db();
    SelezionaArchivio(db, params, archivio);
    EseguiDiretto(db, QStringLiteral("drop table if exists ") + IdentificatoreQuotato(tabella));
}

// Read from the file system without opening the archive; the result is an invalid QDateTime where
// no birth time is available.
QDateTime TDialettoSQLite::DataCreazioneArchivio(const TDBParams &params, const QString &archivio) const
{
    return QFileInfo(FileArchivio(params, archivio)).birthTime();
}
