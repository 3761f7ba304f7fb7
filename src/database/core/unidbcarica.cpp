// Bulk appends of the database object.

#include "database/core/conversioni.h"
#include "database/core/erroredb.h"
#include "database/core/unidb.h"

// Appends the rows with one parameterised insert, executed once per row. Each row lists its values
// in the order of Colonne. All failures surface as exceptions; an empty row list still has its
// table and columns checked.
void TUniDB::InserisciRighe(const QString &NomeTabella, const QStringList &Colonne, const std::vector<QVariantList> &Righe,
                            const std::function<void(int)> &Avanzamento)
{
    if (!m_connesso)
        throw EErroreDatabase(QStringLiteral("Connessione al server non attiva"));
    if (!IsIdentificatoreValido(NomeTabella))
        throw EErroreDatabase(QStringLiteral("Nome tabella non valido: ") + NomeTabella);
    const QHash<QString, TColonnaDb> &tutte = colonneTabella(NomeTabella);
    QList<TColonnaDb> colonne;
    // Columns are resolved before any transaction starts, ignoring case. The identifier check
    // matters too, since the names are joined into the SQL text.
    for (const QString &c : Colonne) {
        const auto it = tutte.constFind(c.toLower());
        if (!IsIdentificatoreValido(c) || it == tutte.cend())
            throw EErroreDatabase(QStringLiteral("Campo non trovato: ") + c + QStringLiteral(" (") + NomeTabella + QLatin1Char(')'));
        colonne << it.value();
    }
    // For table t with columns a and b this gives "insert into t (a, b) values (?, ?)".
    const QString sql = QStringLiteral("insert into ") + NomeTabellaSuServer(NomeTabella) + QStringLiteral(" (") +
                        Colonne.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                        QStringList(Colonne.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    // These are the class's own transaction methods, not the free routines that track nested
    // levels.
    const bool propria = !m_inTransazione;
    if (propria && !InizioTransazione())
        throw EErroreDatabase(QStringLiteral("Impossibile iniziare la transazione"));
    try {
        int scritte = 0;
        for (const QVariantList &riga : Righe) {
            QVariantList valori;
            valori.reserve(colonne.size());
            // value(i) yields an invalid QVariant past the end, so a short row is padded and
            // surplus values are ignored.
            for (qsizetype i = 0; i < colonne.size(); ++i)
                valori << ValorePerColonna(colonne[i], riga.value(i));
            esegui(sql, &valori, nullptr, nullptr, {QStringLiteral("TUniTable"), QStringLiteral("Apply")});
            // Progress comes every 50 rows: 120 rows report 50 and 100.
            if (Avanzamento && ++scritte % 50 == 0)
                Avanzamento(scritte);
        }
        if (propria && !ConsolidaTransazione())
            throw EErroreDatabase(QStringLiteral("Impossibile consolidare la transazione"));
    } catch (...) {
        // A transaction opened by the caller is left for the caller to end after the rethrow.
        if (propria)
            FineTransazione();
        throw;
    }
    if (propria)
        FineTransazione();
}
