/*
 * Produces a list in two levels: the principals that have continuations, and the continuations of
 * one chosen principal. The columns to show come from the edition's definitions, with a fallback
 * when none are given, and each requested list is filtered again before it enters a statement.
 * Both queries go through one reader that copies the rows into memory and closes the query, so the
 * result does not depend on it. Database failures are left to the caller as exceptions.
 */
#include "property/core/elencovariazioni.h"

#include "app/core/servizi/serviziimmobili.h"
#include "app/core/edizione/proceduraimmobili.h"
#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/definizioni/resesterne.h"
#include "property/core/elementiimmobili.h"

namespace {

// Splits a comma-separated list into lower-case names, keeping the first of each and the order
// given: "Key2,,key2 , Comune" becomes key2, comune. Names that are not valid identifiers are
// dropped, because the result is written into the statement's text.
QStringList colonneValide(const QString &Lista)
{
    QStringList colonne;
    for (const QString &c : Lista.split(u',', Qt::SkipEmptyParts)) {
        const QString nome = c.trimmed().toLower();
        if (IsIdentificatoreValido(nome) && !colonne.contains(nome))
            colonne << nome;
    }
    return colonne;
}

TRigheElencoVariazioni leggiRighe(const QString &SQL, const QVariantList &Valori)
{
    TRigheElencoVariazioni esito;
    TUniQuery *q = EseguiQueryValori(SQL, Valori, false, {}, false);
    // A null query becomes an exception, so that a failure is not taken for an empty list.
    if (!q)
        throw EErroreDatabase(QStringLiteral("Interrogazione non riuscita: ") + SQL);
    try {
        esito.Colonne = q->NomiCampi();
        for (q->First(); !q->Eof(); q->Next()) {
            QVariantList riga;
            for (int i = 0; i < q->FieldCount(); ++i)
                riga << q->Valore(i);
            esito.Righe << riga;
        }
    } catch (...) {
        // Closes the query before the exception goes on, since the normal close below is then
        // skipped.
        ChiudiQuery(q);
        throw;
    }
    ChiudiQuery(q);
    return esito;
}

bool immobili(int IdRes)
{
    return IdRes == IdResQuadroTerreni || IdRes == IdResQuadroFabbricati;
}

} // namespace

TColonneElencoVariazioni ColonneElencoVariazioni(int IdRes)
{
    TColonneElencoVariazioni c;
    if (!immobili(IdRes))
        return c;
    const auto chiave = [IdRes](const char *Nome) {
        return ReadStringResEsterna(NomeFileInfImmobili, 0, IdRes, QStringLiteral("globale"), QString::fromLatin1(Nome));
    };
    c.Principali = colonneValide(chiave("ViewListaNomeCampi"));
    if (c.Principali.isEmpty())
        for (const TCampoDef &d : GetListaCampiTabella(NomeTabellaImmobili(IdRes)))
            if (!IsColonnaNascosta(d.Nome))
                c.Principali << d.Nome.toLower();
    c.Continuazioni = colonneValide(chiave("ViewListaDetail"));
    // Must follow the choice of the principals' columns, because it copies the final list,
    // fallback included.
    if (c.Continuazioni.isEmpty())
        c.Continuazioni = c.Principali;
    return c;
}

QString EtichettaColonnaVariazioni(int IdRes, const QString &Colonna)
{
    QString testo = Colonna.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0   ? QStringLiteral("Codice")
                    : Colonna.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Elemento")
                                                                                        : ReadStringResEsterna(NomeFileInfImmobili, 0, IdRes, Colonna,
                                                                                                               QStringLiteral("Descrizione"), Colonna);
    testo = testo.trimmed();
    // Covers a description made only of spaces, which the default passed to the definitions may
    // not replace.
    if (testo.isEmpty())
        testo = Colonna;
    // Only the first letter stays a capital: "RENDITA CATASTALE" becomes "Rendita catastale".
    return testo.left(1).toUpper() + testo.mid(1).toLower();
}

TRigheElencoVariazioni PrincipaliConContinuazioni(int IdRes, const QString &Dichiarazione, const QStringList &Colonne)
{
    const QString tabella = NomeTabellaImmobili(IdRes);
    const QStringList colonne = colonneValide(Colonne.join(u','));
    if (tabella.isEmpty() || colonne.isEmpty())
        return {};
    const QString id = CampoIdUnivoco(IdRes);
    QStringList elenco;
    // The statement reads the same table twice, as A for the principal and as B for the
    // continuations counted, so the columns shown are tied to A. The coalesce calls treat a null
    // link or identifier like an empty one.
    for (const QString &c : colonne)
        elenco << QStringLiteral("A.") + c;
    // a continuation is counted only within the declarant, and an element without identifier
    // continues nothing
    const QString sql = QStringLiteral("select %1 from %2 A where A.key1 = ? and coalesce(A.idcontinua, '') = '' "
                                       "and coalesce(A.%3, '') <> '' and (select count(*) from %2 B where B.key1 = A.key1 "
                                       "and B.idcontinua = A.%3) > 0 order by A.key2")
                            .arg(elenco.join(u','), tabella, id);
    return leggiRighe(sql, {Dichiarazione});
}

TRigheElencoVariazioni ContinuazioniDi(int IdRes, const QString &Dichiarazione, const QString &Identificativo,
                                       const QStringList &Colonne)
{
    const QString tabella = NomeTabellaImmobili(IdRes);
    const QStringList colonne = colonneValide(Colonne.join(u','));
    // An empty identifier would match the rows whose link is empty, which continue nothing. The
    // columns are still returned, so the caller has its headings without rows.
    if (tabella.isEmpty() || colonne.isEmpty() || Identificativo.trimmed().isEmpty())
        return {colonne, {}};
    return leggiRighe(QStringLiteral("select %1 from %2 where key1 = ? and idcontinua = ? order by key2").arg(colonne.join(u','), tabella),
                 {Dichiarazione, Identificativo.trimmed()});
}
