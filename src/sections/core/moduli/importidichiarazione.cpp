/*
 * Reads a declaration's rows from a section's table and converts their columns to amounts, texts
 * and dates. RigheDichiarazione makes the query and copies its values into TRigaDichiarazione
 * objects; the first-row and sum functions all rest on it. The key is bound as a parameter, while
 * column names and Condizione become part of the statement, which is why the names are checked
 * first.
 */
#include "sections/core/moduli/importidichiarazione.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dataset.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/valori/datetesto.h"

QVariant TRigaDichiarazione::valore(const QString &Colonna) const
{
    // Names match whatever their case, and the first match wins. A row holding fewer values than
    // columns yields an invalid QVariant.
    for (qsizetype i = 0; i < m_colonne.size(); ++i)
        if (m_colonne[i].compare(Colonna, Qt::CaseInsensitive) == 0)
            return m_valori.value(i);
    return {};
}

TDecimale TRigaDichiarazione::Importo(const QString &Colonna) const
{
    return TDecimale::DaVariant(valore(Colonna));
}

QString TRigaDichiarazione::Testo(const QString &Colonna) const
{
    const QVariant v = valore(Colonna);
    return v.isNull() ? QString() : v.toString().trimmed();
}

QDate TRigaDichiarazione::Data(const QString &Colonna) const
{
    const QVariant v = valore(Colonna);
    // A date-time loses its time here; other types are parsed from their trimmed text, so
    // "31/12/2020" in a text column also gives a date.
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return v.toDate();
    QDate data;
    return LeggiData(Testo(Colonna), data) ? data : QDate();
}

void VerificaColonneDefinite(int IdRes, const QStringList &Colonne)
{
    const TResInfo *res = GetResInfo(IdRes, 0);
    if (!res)
        GeneraEccezione(QStringLiteral("IdRes non definita: ") + QString::number(IdRes));
    // section 0 is "globale"
    for (const QString &c : Colonne)
        if (res->IndexOfSection(c) < 1)
            GeneraEccezione(QStringLiteral("Campo non definito: ") + c + QStringLiteral(" (IdRes: ") + QString::number(IdRes) + u')');
}

QList<TRigaDichiarazione> RigheDichiarazione(const QString &Chiave, int IdRes, const QStringList &Colonne, const QString &Condizione)
{
    QList<TRigaDichiarazione> righe;
    const QString tabella = GetNomeTabellaRes(IdRes);
    if (tabella.isEmpty() || Colonne.isEmpty())
        return righe;
    try {
        // The error stops here: callers get an empty list, the same answer as for a declaration
        // without rows.
        VerificaColonneDefinite(IdRes, Colonne);
    } catch (...) {
        ViewEccezione(QStringLiteral("RigheDichiarazione"), {QStringLiteral("Nome tabella: ") + tabella});
        return righe;
    }
    QString sql = QStringLiteral("select ") + Colonne.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabella +
                  QStringLiteral(" where key1 = ?");
    // The parentheses keep an "or" inside Condizione under the key1 filter. Without them "key1 = ?
    // and A = 1 or B = 2" would also read other declarations' rows.
    if (!Condizione.isEmpty())
        sql += QStringLiteral(" and (") + Condizione + u')';
    if (IsTabellaElementi(IdRes))
        sql += QStringLiteral(" order by key2");
    TUniQuery *q = EseguiQueryValori(sql, {Chiave});
    if (!q)
        return righe;
    for (q->First(); !q->Eof(); q->Next()) {
        QVariantList valori;
        // Values are taken by position, which matches Colonne because the select list was joined
        // in that order.
        for (int i = 0; i < q->FieldCount(); ++i)
            valori << q->Valore(i);
        righe.append(TRigaDichiarazione(Colonne, valori));
    }
    ChiudiQuery(q);
    return righe;
}

TRigaDichiarazione PrimaRigaDichiarazione(const QString &Chiave, int IdRes, const QStringList &Colonne, const QString &Condizione)
{
    // Reads all matching rows and keeps the first; key2 decides which one only in element tables.
    const QList<TRigaDichiarazione> righe = RigheDichiarazione(Chiave, IdRes, Colonne, Condizione);
    return righe.isEmpty() ? TRigaDichiarazione() : righe.first();
}

QList<TDecimale> SommeDichiarazione(const QString &Chiave, int IdRes, const QStringList &Colonne, const QString &Condizione)
{
    // Sized beforehand, so there is one entry per column even without rows. Rows of 10.10 and 0.20
    // add up to 10.30.
    QList<TDecimale> somme(Colonne.size());
    for (const TRigaDichiarazione &r : RigheDichiarazione(Chiave, IdRes, Colonne, Condizione))
        for (qsizetype i = 0; i < Colonne.size(); ++i)
            somme[i] += r.Importo(Colonne[i]);
    return somme;
}

QString LetteraleQuadro(const QString &Valore)
{
    return LetteraleSQL(Valore);
}

QString LetteraleQuadro(int Valore)
{
    return QString::number(Valore);
}

QString LetteraleQuadro(const TDecimale &Valore)
{
    // SQL needs a point as decimal separator; a comma would split the number in two.
    return Valore.TestoPunto();
}

TDecimale SommaDichiarazione(const QString &Chiave, int IdRes, const QString &Colonna, const QString &Condizione)
{
    return SommeDichiarazione(Chiave, IdRes, {Colonna}, Condizione).value(0);
}
