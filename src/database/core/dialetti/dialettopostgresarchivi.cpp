// Copies between the archives (schemas) of the office database, on a connection of their own.
// A table is created in the destination from the source's catalogue: column types, defaults and
// indexes as they are, the collation "ci" taken from the destination's own schema, so that no
// column of an archive depends on another archive.

#include "database/core/connessione/connessioneprivata.h"
#include "database/core/dialetti/dialettopostgres.h"

namespace {

// The table of a schema, bound as (schema, table).
const QString OidTabellaSchema = QStringLiteral("(select c.oid from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                                          "where n.nspname = ? and c.relname = lower(?) and c.relkind in ('r', 'p'))");

// The match is exact, so callers pass a name already folded by NomeSchema; "Prova" as typed would
// not find the schema "prova".
bool esisteSchema(QSqlDatabase &db, const QString &schema)
{
    return !LeggiRighe(db, QStringLiteral("select 1 from pg_namespace where nspname = ?"), {schema}).isEmpty();
}

// One column as the catalogue describes it. Numero is attnum, which keeps gaps where columns were
// dropped, so it is not a position in the list. Collazione is the bare collation name without its
// schema, empty for types that have none; Predefinito is the default as SQL text, empty when there
// is none.
struct TColonnaCatalogo {
    int Numero = 0;
    QString Nome, Tipo, Collazione, Predefinito;
    bool NonNullo = false;
};

// Gives the live columns in table order. When the schema or the table is missing, the subquery
// yields null and no row matches, so an empty list is how callers learn that the table is not
// there.
QList<TColonnaCatalogo> colonne(QSqlDatabase &db, const QString &schema, const QString &tabella)
{
    QList<TColonnaCatalogo> lista;
    const auto righe = LeggiRighe(
        db,
        QStringLiteral("select a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), coalesce(co.collname, ''), "
                       "coalesce(pg_get_expr(d.adbin, d.adrelid), ''), a.attnotnull from pg_attribute a "
                       "left join pg_collation co on co.oid = a.attcollation "
                       "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum where a.attrelid = ") +
            OidTabellaSchema + QStringLiteral(" and a.attnum > 0 and not a.attisdropped order by a.attnum"),
        {schema, tabella});
    for (const QVariantList &r : righe)
        lista << TColonnaCatalogo{r[0].toInt(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(), r[5].toBool()};
    return lista;
}

// Here sorgente and destinazione are schema names, already folded, and lista holds the source's
// columns. The table is created first and its indexes after it, each rebuilt from the column
// numbers in pg_index.
void creaTabella(const TDialettoPostgres &dialetto, QSqlDatabase &db, const QString &sorgente, const QString &destinazione, const QString &tabella,
                 const QList<TColonnaCatalogo> &lista)
{
    QStringList definizioni;
    QHash<int, QString> perNumero;
    for (const TColonnaCatalogo &c : lista) {
        // Filled before the row key is skipped below, because the index loop needs the key's
        // number too. With column 2 dropped, the keys are 1 and 3, just as indkey names them.
        perNumero.insert(c.Numero, IdentificatoreQuotato(c.Nome));
        if (c.Nome.compare(NomeChiaveRiga, Qt::CaseInsensitive) == 0) {
            // The row key starts again in the new table: its rows are given keys of their own.
            definizioni << dialetto.DefinizioneChiaveRiga(1);
            continue;
        }
        QString d = IdentificatoreQuotato(c.Nome) + QLatin1Char(' ') + c.Tipo;
        // Only the name is compared, whichever schema the collation sits in, and the clause then
        // names the destination's own. Keeping the source's would tie this table to the other
        // archive's schema.
        if (c.Collazione == QLatin1String("ci"))
            d += QStringLiteral(" collate ") + IdentificatoreQuotato(destinazione) + QStringLiteral(".ci");
        if (!c.Predefinito.isEmpty())
            d += QStringLiteral(" default ") + c.Predefinito;
        if (c.NonNullo)
            d += QStringLiteral(" not null");
        definizioni << d;
    }
    const QString nome = IdentificatoreQuotato(destinazione) + QLatin1Char('.') + IdentificatoreQuotato(tabella.toLower());
    EseguiDiretto(db, QStringLiteral("create table ") + nome + QStringLiteral(" (") + definizioni.join(QStringLiteral(", ")) +
                          QLatin1Char(')'));
    // The list includes the indexes behind primary keys and unique constraints. Apart from the row
    // key's, they arrive as plain unique indexes, not as constraints.
    const auto indici = LeggiRighe(db,
                                   QStringLiteral("select i.relname, x.indisunique, cast(x.indkey as text) from pg_index x "
                                                  "join pg_class i on i.oid = x.indexrelid where x.indrelid = ") +
                                       OidTabellaSchema + QStringLiteral(" order by i.oid"),
                                   {sorgente, tabella});
    for (const QVariantList &r : indici) {
        QStringList campi;
        // indkey reads as numbers parted by spaces in index order: "3 1" is an index on column 3,
        // then column 1.
        const QStringList numeri = r[2].toString().split(u' ', Qt::SkipEmptyParts);
        if (numeri.size() == 1 && perNumero.value(numeri[0].toInt()) == IdentificatoreQuotato(NomeChiaveRiga))
            continue;  // the row key's own index, made with the key
        for (const QString &numero : numeri) {
            const QString campo = perNumero.value(numero.toInt());
            // An expression appears in indkey as 0, a number the map never holds since only
            // columns above 0 are read, so the lookup gives an empty string.
            if (campo.isEmpty())  // an index on an expression: not one of ours
                throw EErroreDatabase(QStringLiteral("Indice non copiabile: ") + r[0].toString());
            campi << campo;
        }
        // The index name carries no schema: PostgreSQL puts an index in its table's schema, so
        // both archives can hold an index of the same name.
        EseguiDiretto(db, (r[1].toBool() ? QStringLiteral("create unique index ") : QStringLiteral("create index ")) +
                              IdentificatoreQuotato(r[0].toString()) + QStringLiteral(" on ") + nome + QStringLiteral(" (") +
                              campi.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
}

// The connection of a copy between two archives, both there and not the same.
void apriTraArchivi(const TDialettoPostgres &dialetto, QSqlDatabase &db, const TDBParams &params, const QString &sorgente,
                    const QString &destinazione)
{
    // Compared after folding, since "Prova" and "PROVA" are one schema. This comes before the
    // connection is opened.
    if (TDialettoPostgres::NomeSchema(sorgente) == TDialettoPostgres::NomeSchema(destinazione))
        throw EErroreDatabase(QStringLiteral("Database di origine e di destinazione coincidenti: ") + sorgente);
    dialetto.ApriServer(db, params);
    for (const QString &archivio : {sorgente, destinazione})
        if (!esisteSchema(db, TDialettoPostgres::NomeSchema(archivio)))
            throw EErroreDatabase(QStringLiteral("Database inesistente: ") + archivio);
}

} // namespace

// Without chiave the source's rows are added to those already there; with it, destination rows
// having a key present in the source are replaced. A missing destination table is created, a
// missing source table is an error.
void TDialettoPostgres::CopiaTabellaArchivio(const TDBParams &params, const QString &sorgente, const QString &destinazione,
                                            const QString &tabella, const QString &chiave) const
{
    const QString da = NomeSchema(sorgente), a = NomeSchema(destinazione);
    TConnessionePrivata connessione(NomeDriver(), QStringLiteral("copia-"));
    QSqlDatabase &db = connessione.Db();
    apriTraArchivi(*this, db, params, sorgente, destinazione);
    const QList<TColonnaCatalogo> origine = colonne(db, da, tabella);
    if (origine.isEmpty())
        throw EErroreDatabase(QStringLiteral("Tabella inesistente: ") + sorgente + QLatin1Char('.') + tabella);
    InTransazionePrivata(db, [&] {
        QList<TColonnaCatalogo> arrivo = colonne(db, a, tabella);
        if (arrivo.isEmpty()) {
            creaTabella(*this, db, da, a, tabella, origine);
            // The new table was built from these columns, so the catalogue is not read again.
            arrivo = origine;
        }
        QStringList lista;
        // Only columns found on both sides are copied, in the destination's order. With a, b, c
        // there and c, a, d in the source, the list is a, c: b takes its default and d is left
        // behind.
        for (const TColonnaCatalogo &c : arrivo)
            for (const TColonnaCatalogo &o : origine)
                if (o.Nome == c.Nome && !IsColonnaNascosta(c.Nome))
                    lista << IdentificatoreQuotato(c.Nome);
        // Leaves before the delete, so a table with no column in common keeps its rows.
        if (lista.isEmpty())
            return;
        const QString nomeA = IdentificatoreQuotato(a) + QLatin1Char('.') + IdentificatoreQuotato(tabella.toLower());
        const QString nomeDa = IdentificatoreQuotato(da) + QLatin1Char('.') + IdentificatoreQuotato(tabella.toLower());
        if (!chiave.isEmpty()) {
            // The two columns have the collations of two schemas: the destination's is named.
            const QString k = IdentificatoreQuotato(chiave.toLower());
            // Must run before the insert, or it would remove the rows just copied. With keys A, B
            // in the destination and b, C in the source, B goes and the result is A, b, C. Without
            // an explicit collation PostgreSQL refuses to compare two columns of different
            // collations; for the same reason the key must be a text column, as other types accept
            // no collate clause. Null keys match nothing and stay.
            EseguiDiretto(db, QStringLiteral("delete from ") + nomeA + QStringLiteral(" d where exists (select 1 from ") + nomeDa +
                                  QStringLiteral(" s where d.") + k + QStringLiteral(" = s.") + k + QStringLiteral(" collate ") +
                                  IdentificatoreQuotato(a) + QStringLiteral(".ci)"));
        }
        const QString campi = lista.join(QStringLiteral(", "));
        // The same list serves both sides, since insert pairs columns by position and the two
        // tables may order them differently.
        EseguiDiretto(db, QStringLiteral("insert into ") + nomeA + QStringLiteral(" (") + campi + QStringLiteral(") select ") + campi +
                              QStringLiteral(" from ") + nomeDa);
    });
}

// The replacing itself is done by SostituisciRighe, which knows nothing of schemas: the two
// functions passed to it describe a table's columns and give its full name, for the source when
// daSorgente is true and otherwise for the destination.
QStringList TDialettoPostgres::SostituisciRigheArchivio(const TDBParams &params, const QString &sorgente, const QString &destinazione,
                                                        const QStringList &tabelle) const
{
    TConnessionePrivata connessione(NomeDriver(), QStringLiteral("sostituisci-"));
    QSqlDatabase &db = connessione.Db();
    apriTraArchivi(*this, db, params, sorgente, destinazione);
    const auto schema = [&](bool daSorgente) { return NomeSchema(daSorgente ? sorgente : destinazione); };
    QStringList diverse;
    InTransazionePrivata(db, [&] {
        diverse = SostituisciRighe(
            db, sorgente, tabelle,
            [&](bool daSorgente, const QString &tabella) {
                // the collation by its name: each archive has its own "ci"
                QList<std::pair<QString, QString>> lista;
                // A "ci" text column reads "text ci" in both archives and so compares equal,
                // though the two collations are distinct objects.
                for (const TColonnaCatalogo &c : colonne(db, schema(daSorgente), tabella))
                    lista.append({c.Nome, c.Tipo + QLatin1Char(' ') + c.Collazione});
                return lista;
            },
            [&](bool daSorgente, const QString &tabella) {
                return IdentificatoreQuotato(schema(daSorgente)) + QLatin1Char('.') + IdentificatoreQuotato(tabella.toLower());
            });
    });
    return diverse;
}

// A missing table is not an error, a missing archive is.
void TDialettoPostgres::EliminaTabellaArchivio(const TDBParams &params, const QString &archivio, const QString &tabella) const
{
    TConnessionePrivata connessione(NomeDriver(), QStringLiteral("elimina-"));
    QSqlDatabase &db = connessione.Db();
    ApriServer(db, params);
    // Needed because "drop table if exists" also passes quietly over a missing schema, which would
    // hide a wrong archive name.
    if (!esisteSchema(db, NomeSchema(archivio)))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + archivio);
    // There is no cascade, so PostgreSQL refuses the drop while another object, such as a view,
    // depends on the table.
    EseguiDiretto(db, QStringLiteral("drop table if exists ") + IdentificatoreQuotato(NomeSchema(archivio)) + QLatin1Char('.') +
                          IdentificatoreQuotato(tabella.toLower()));
}

// The result is a null QDateTime, given without opening a connection; callers must be ready for an
// invalid date.
QDateTime TDialettoPostgres::DataCreazioneArchivio(const TDBParams &, const QString &) const
{
    // A schema keeps no creation time.
    return {};
}
