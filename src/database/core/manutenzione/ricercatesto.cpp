/*
 * Searches the base tables for a text with one counting query per table, and reads server views as
 * text. Cerca walks the table list, takes each count from EsisteTesto, adds the findings to m_memo
 * and closes with one message. A count of -1 marks a table that could not be examined; the search
 * notes it and goes on. The queries run on the shared UniDB connection, which is checked before
 * use.
 */
#include "database/core/manutenzione/ricercatesto.h"

#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QString PatternRicerca(const QString &Testo, TModoRicerca Modo)
{
    // The typed text is escaped before the wildcards are added, since escaping afterwards would
    // take in the added % as well. For "abc" the three modes give "abc%", "%abc" and "%abc%".
    const QString t = EscapeLike(Testo);
    switch (Modo) {
    case TModoRicerca::IniziaPer: return t + u'%';
    case TModoRicerca::FiniscePer: return u'%' + t;
    case TModoRicerca::Contiene: break;
    }
    return u'%' + t + u'%';
}

int TRicercaTesto::EsisteTesto(const QString &NomeTabella, const QString &Testo, TModoRicerca Modo)
{
    if (!UniDB || !UniDB->Connesso() || !IsIdentificatoreValido(NomeTabella))
        return -1;
    // Declared outside the try so that the error report can show it; it is still empty when the
    // failure came before the count was composed.
    QString sql;
    try {
        QSqlDatabase db = UniDB->Connessione();
        const TDialetto &dialetto = UniDB->Dialetto();
        // An empty table is answered here, before its columns are read and a condition is built
        // for each of them.
        if (LeggiRighe(db, QStringLiteral("select 1 from ") + NomeTabella + QStringLiteral(" limit 1")).isEmpty())
            return 0;
        QStringList condizioni;
        QVariantList valori;
        const QString pattern = PatternRicerca(Testo, Modo);
        for (const TColonnaDb &c : ColonneTabellaBase(NomeTabella)) {
            if (!IsIdentificatoreValido(c.Nome))
                continue;
            // Each column is compared as text, so numbers and dates can match too. Conditions and
            // values grow together, one pattern for each condition: 12 columns bind the same
            // pattern 12 times.
            condizioni << dialetto.LikeLetterale(dialetto.ColonnaComeTesto(c.Nome));
            valori << pattern;
        }
        // Without conditions the statement would end in a bare "where" and fail.
        if (condizioni.isEmpty())
            return 0;
        // The conditions are joined by "or", so the result counts rows and not hits: a row
        // matching in three columns counts once.
        sql = QStringLiteral("select count(*) from ") + NomeTabella + QStringLiteral(" where ") + condizioni.join(QStringLiteral(" or "));
        const QList<QVariantList> r = LeggiRighe(db, sql, valori);
        return r.isEmpty() ? 0 : r[0][0].toInt();
    } catch (...) {
        ViewEccezione(QStringLiteral("EsisteTesto"), {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Testo: ") + Testo,
                                                      QStringLiteral("SQL: ") + sql});
        return -1;
    }
}

bool TRicercaTesto::Cerca(const QString &Testo, TModoRicerca Modo)
{
    m_memo << QString() << QStringLiteral("Verifica esistenza testo: ") + Testo;
    const std::optional<QStringList> tabelle = ListaTabelleBase();
    // Without a table list the search ends before any closing message; the line already added to
    // m_memo stays.
    if (!tabelle)
        return false;
    bool trovato = false;
    int errori = 0;
    const int n = static_cast<int>(tabelle->size());
    for (int i = 0; i < n; ++i) {
        const QString &t = tabelle->at(i);
        m_avanzamento.Passo(QStringLiteral("Attendere: ricerca in corso... ") + QString::number(i + 1) + QStringLiteral(" di ") +
                                QString::number(n) + QStringLiteral(" tabella: ") + t,
                            i + 1, n);
        const int righe = EsisteTesto(t, Testo, Modo);
        // A count of 0 leaves no line in m_memo; only tables with matches or errors are named.
        if (righe > 0) {
            trovato = true;
            m_memo << QStringLiteral("Tabella: ") + t + QStringLiteral(" (") + QString::number(righe) + QLatin1Char(')');
        } else if (righe < 0) {
            ++errori;
            m_memo << QStringLiteral("Tabella: ") + t + QStringLiteral(" errore");
        }
        if (i + 1 < n && m_avanzamento.Fermato()) {
            m_memo << QStringLiteral("Ricerca interrotta");
            break;
        }
    }
    m_avanzamento.Passo(QString(), 0, 0);
    QStringList righe;
    if (trovato) {
        righe << QStringLiteral("Testo: <") + Testo + QStringLiteral("> presente in una o più tabella");
    } else {
        m_memo << QStringLiteral("Testo: <") + Testo + QStringLiteral("> non trovato");
        righe << QStringLiteral("Testo: non trovato");
    }
    // Tables that failed may still hold the text, so their number goes with the result and turns
    // the message into a warning.
    if (errori > 0)
        righe << QStringLiteral("Tabelle non esaminate per errore: ") + QString::number(errori);
    ViewMessaggio(righe, QString(), errori > 0 ? tmAttenzione : tmInformazione);
    return trovato;
}

QList<TDialetto::TVistaServer> VisteServer()
{
    return UniDB ? UniDB->Dialetto().VisteServer() : QList<TDialetto::TVistaServer>{};
}

QString NotaStoricoServer()
{
    return QStringLiteral("Lo storico dei backup e dei ripristini del server non è disponibile con questo database: "
                          "i backup dell'archivio sono quelli eseguiti dal programma.");
}

bool LeggiVistaServer(const QString &SQL, QStringList &Colonne, QList<QStringList> &Righe)
{
    if (!UniDB || !UniDB->Connesso())
        return false;
    try {
        QSqlQuery q(UniDB->Connessione());
        q.setForwardOnly(true);
        // exec reports failure by its return value; throwing sends it through the same report as
        // any other exception.
        if (!q.exec(SQL))
            throw EErroreDatabase(q.lastError());
        QStringList colonne;
        // The column names come from the executed query, so they are there even when the view has
        // no rows.
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            colonne << rec.fieldName(i);
        QList<QStringList> righe;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < rec.count(); ++i)
                r << q.value(i).toString();
            righe << r;
        }
        // The caller's lists are replaced only after every row has been read; on failure they keep
        // their former content.
        Colonne = colonne;
        Righe = righe;
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("AggiornaTreeList"), {QStringLiteral("SQL: ") + SQL});
        return false;
    }
}
