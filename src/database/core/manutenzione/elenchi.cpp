/*
 * Reads codes, elements and registry data into plain lists or text, closing each query before the
 * result is handed back. The declarant and registry lists differ only in table and columns and
 * share one reader, elenco. For a single code, QuadriElementiDiCodice counts its rows in each
 * element table and ElementiDiCodice lists the rows of one table. Where a result is optional,
 * nullopt means it could not be read, while an empty list means there was nothing to list.
 */
#include "database/core/manutenzione/elenchi.h"

#include "database/core/definizioni/nometabellares.h"
#include "database/core/manutenzione/elaborazioni.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"

namespace {

// The stored change stamp (yyyyMMddhhmm) as the user reads it; other texts as they are.
QString dataModifica(const QString &v)
{
    // "202403151430" becomes "15/03/2024 14:30". A text of another length, or one that is no real
    // date, fails to parse and is returned trimmed.
    const QDateTime d = QDateTime::fromString(v.trimmed(), QStringLiteral("yyyyMMddhhmm"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : v.trimmed();
}

// Rows of Tabella as codes: key1 and up to two more columns (empty names give empty texts).
std::optional<QList<TVoceCodice>> elenco(const QString &Tabella, const QString &Cognome, const QString &Nome,
                                         const TAvanzamento &Avanzamento)
{
    if (Tabella.isEmpty() || !IsIdentificatoreValido(Tabella))
        return std::nullopt;
    QStringList colonne{QStringLiteral("key1")};
    // An empty name adds no column to the select, so the positions of the columns after it shift;
    // the reading loop below has to follow the same order.
    for (const QString &c : {Cognome, Nome})
        if (!c.isEmpty()) {
            if (!IsIdentificatoreValido(c))
                return std::nullopt;
            colonne << c;
        }
    TUniQuery *q = EseguiQuery(QStringLiteral("select ") + colonne.join(u',') + QStringLiteral(" from ") + Tabella +
                                   QStringLiteral(" order by key1"),
                               false, {}, true);
    if (!q)
        return std::nullopt;
    QList<TVoceCodice> r;
    try {
        const int n = q->RecordCount();
        int i = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            TVoceCodice v;
            v.Codice = q->Valore(0).toString();
            // c is the next column to read: Nome is column 2 when Cognome was selected, and column
            // 1 when it was not.
            int c = 1;
            if (!Cognome.isEmpty())
                v.Cognome = q->Valore(c++).toString();
            if (!Nome.isEmpty())
                v.Nome = q->Valore(c).toString();
            r << v;
            // 120 rows report progress at 50 and at 100; a list of fewer than 50 rows reports
            // none.
            if (++i % 50 == 0)
                Avanzamento.Passo(QStringLiteral("Codice fiscale: ") + v.Codice, i, n);
        }
    } catch (...) {
        // The query is closed on this path too, and the rows read so far are dropped, so a caller
        // never takes a partial list for a full one.
        ChiudiQuery(q);
        ViewEccezione(QStringLiteral("BuildForm"), {QStringLiteral("Nome tabella: ") + Tabella});
        return std::nullopt;
    }
    ChiudiQuery(q);
    return r;
}

} // namespace

std::optional<QList<TVoceCodice>> ElencoDichiaranti(const TAvanzamento &Avanzamento)
{
    return elenco(NomeTabellaDaIdRes(PrgConf.SelDich.IdRes, false), PrgConf.SelDich.NomeCampoCognome,
                  PrgConf.SelDich.NomeCampoNome, Avanzamento);
}

std::optional<QList<TVoceCodice>> ElencoAnagraficaUnica(const TAvanzamento &Avanzamento)
{
    const QString tabella = NomeTabellaDaIdRes(0, false);
    // With no registry table named, the result is an empty list and not nullopt, which elenco
    // would return for an empty name.
    if (tabella.isEmpty())
        return QList<TVoceCodice>{};
    return elenco(tabella, QStringLiteral("cogn_rag_s"), QStringLiteral("nome"), Avanzamento);
}

QString DescrizioneAnagrafica(const QString &Codice)
{
    const QString tabella = NomeTabellaDaIdRes(0, false);
    if (Codice.trimmed().isEmpty() || tabella.isEmpty() || !IsIdentificatoreValido(tabella))
        return {};
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select part_iva, cogn_rag_s, nome from ") + tabella +
                                         QStringLiteral(" where key1 = ?"),
                                     {Codice.trimmed()}, false, {}, true);
    QString r;
    if (q) {
        q->First();
        // Only the ends are trimmed: an empty first value leaves no leading blank, but an empty
        // middle one leaves two blanks between the others.
        if (!q->Eof())
            r = (q->Valore(0).toString() + u' ' + q->Valore(1).toString() + u' ' + q->Valore(2).toString()).trimmed();
    }
    ChiudiQuery(q);
    // Empty also when the query could not be opened, so an empty text alone does not prove that
    // the card is missing.
    return r;
}

QList<TQuadroElementi> QuadriElementiDiCodice(const QString &Codice)
{
    QList<TQuadroElementi> r;
    if (Codice.trimmed().isEmpty())
        return r;
    for (const TTabellaElementi &t : TabelleElementi()) {
        if (!EsisteTabella(t.NomeTabella, false))
            continue;
        // The stamps run from year down to minute, so the greatest one is also the latest. The
        // count comes back as 0 for a code without rows, and such a table is left out.
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select count(*), max(ultmoddate) from ") + t.NomeTabella +
                                             QStringLiteral(" where key1 = ?"),
                                         {Codice}, false, {}, true);
        if (q) {
            q->First();
            if (!q->Eof() && q->Valore(0).toInt() > 0)
                r.append({t.Descrizione, t.NomeTabella, q->Valore(0).toInt(), dataModifica(q->Valore(1).toString())});
        }
        ChiudiQuery(q);
    }
    return r;
}

std::optional<QList<TElementoCodice>> ElementiDiCodice(const QString &NomeTabella, const QString &Codice)
{
    if (!IsIdentificatoreValido(NomeTabella))
        return std::nullopt;
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select key2, ultmoddate, username from ") + NomeTabella +
                                         QStringLiteral(" where key1 = ? order by key2"),
                                     {Codice}, false, {}, true);
    // A failed query gives nullopt; a code without elements goes on and gives an empty list.
    if (!q)
        return std::nullopt;
    QList<TElementoCodice> r;
    for (q->First(); !q->Eof(); q->Next())
        r.append({q->Valore(0).toInt(), dataModifica(q->Valore(1).toString()), q->Valore(2).toString()});
    ChiudiQuery(q);
    return r;
}
