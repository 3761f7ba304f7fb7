/*
 * Reads the base tables and columns of the connected archive and narrows the lists for the
 * maintenance tools. A table name must pass the identifier check before it is handed out or its
 * columns are looked up, because callers join these names into SQL text. The other functions work
 * only on what they are given and touch no connection.
 */
#include "database/core/manutenzione/catalogo.h"

#include "database/core/connessione/unidb.h"
#include "database/core/sql/testosql.h"
#include "foundation/core/messaggi/eccezioni.h"

#include <QSet>

std::optional<QStringList> ListaTabelleBase(QStringList *Scartate)
{
    if (!UniDB || !UniDB->Connesso())
        return std::nullopt;
    try {
        QSqlDatabase db = UniDB->Connessione();
        QStringList tabelle;
        for (const QString &t : UniDB->Dialetto().ListaTabelleBase(db)) {
            // Temporary tables are turned away here too and land in Scartate beside the malformed
            // names.
            if (IsIdentificatoreValido(t) && !IsTabellaTemporanea(t))
                tabelle << t;
            else if (Scartate)
                *Scartate << t;
        }
        return tabelle;
    } catch (...) {
        ViewEccezione(QStringLiteral("ListaTabelleBase"), {QStringLiteral("Database: ") + UniDB->Database()});
        return std::nullopt;
    }
}

QList<TColonnaDb> ColonneTabellaBase(const QString &NomeTabella)
{
    if (!UniDB || !IsIdentificatoreValido(NomeTabella))
        return {};
    return UniDB->ColonneTabella(NomeTabella);
}

bool IsColonnaTesto(const TColonnaDb &Colonna)
{
    return Colonna.Tipo == tcText && IsIdentificatoreValido(Colonna.Nome);
}

bool HaColonnaTesto(const QList<TColonnaDb> &Colonne, const QString &Nome)
{
    // The first column with that name decides, even when its type makes the answer false.
    for (const TColonnaDb &c : Colonne)
        if (c.Nome.compare(Nome, Qt::CaseInsensitive) == 0)
            return IsColonnaTesto(c);
    return false;
}

QStringList FiltraTabelle(const QStringList &Tabelle, TFiltroTabelle Filtro, const QStringList &TabelleDefinite,
                          const QString &Anno, const QString &Testo)
{
    QSet<QString> definite;
    for (const QString &d : TabelleDefinite)
        definite.insert(d.toLower());
    QStringList r;
    for (const QString &t : Tabelle) {
        if (Filtro == TFiltroTabelle::ProgrammaCorrente && !definite.contains(t.toLower()))
            continue;
        // An empty Anno is contained in any name, so this filter then keeps everything.
        if (Filtro == TFiltroTabelle::AnnoApplicazione && !t.contains(Anno, Qt::CaseInsensitive))
            continue;
        if (!Testo.isEmpty() && !t.contains(Testo, Qt::CaseInsensitive))
            continue;
        r << t;
    }
    return r;
}

QString EscapeLike(const QString &Testo)
{
    QString r;
    r.reserve(Testo.size() + 4);
    for (QChar c : Testo) {
        // "!" must be escaped as well, being the escape sign itself: "a_b!" becomes "a!_b!!".
        if (c == u'!' || c == u'%' || c == u'_')
            r += u'!';
        r += c;
    }
    return r;
}
