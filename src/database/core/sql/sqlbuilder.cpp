#include "database/core/sql/sqlbuilder.h"

#include <QDate>

#include <array>
#include <cmath>

namespace {

const std::array<QString, 6> TestoOperatore = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                               QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};

QString operatore(TOperatoreSQL o)
{
    return o < TestoOperatore.size() ? TestoOperatore[o] : QString();
}

// A value between double quotes; a double quote inside it is doubled, so that the value stays a
// value whatever it holds.
QString q(const QString &valore)
{
    if (valore.contains(u'"'))
        return QLatin1Char('"') + QString(valore).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return QLatin1Char('"') + valore + QLatin1Char('"');
}

QString condizione(const QString &campo, TOperatoreSQL o, const QString &valore)
{
    return QStringLiteral("( ") + campo + QLatin1Char(' ') + operatore(o) + QLatin1Char(' ') + valore + QStringLiteral(" ) ");
}

void togliZeri(QString &s)
{
    if (!s.contains(u'.'))
        return;
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
}

} // namespace

QString SQLSelect(const QStringList &Campi)
{
    if (Campi.isEmpty())
        return QStringLiteral("select * ");
    return QStringLiteral("select ") + Campi.join(QLatin1Char(',')) + QLatin1Char(' ');
}

QString SQLFrom(const QString &NomeTabella)
{
    return QStringLiteral("from ") + NomeTabella + QLatin1Char(' ');
}

QString SQLWhere(const QString &Condizioni)
{
    return QStringLiteral("where ") + Condizioni + QLatin1Char(' ');
}

QString SQLOrderBy(const QStringList &Campi, bool Ascendente)
{
    if (Campi.isEmpty())
        return QString();
    return QStringLiteral("order by ") + Campi.join(QLatin1Char(',')) + (Ascendente ? QStringLiteral(" asc ") : QStringLiteral(" desc "));
}

QString SQLAnd(const QString &Condizione)
{
    return Condizione.isEmpty() ? QStringLiteral("and ") : QStringLiteral("and ( ") + Condizione + QStringLiteral(") ");
}

QString SQLOr(const QString &Condizione)
{
    return Condizione.isEmpty() ? QStringLiteral("or ") : QStringLiteral("or ( ") + Condizione + QStringLiteral(") ");
}

QString SQLCondizioneIntero(const QString &Campo, TOperatoreSQL Operatore, int Valore)
{
    return condizione(Campo, Operatore, QString::number(Valore));
}

QString TestoNumeroSQL(double Valore)
{
    if (Valore == 0 || !std::isfinite(Valore))
        return QStringLiteral("0");
    // 15 significant digits decide both the exponent and the digits written.
    const QString scientifico = QString::number(Valore, 'e', 14);
    const qsizetype e = scientifico.indexOf(u'e');
    const int esponente = scientifico.mid(e + 1).toInt();
    if (esponente < -5 || esponente >= 15) {
        QString mantissa = scientifico.left(e);
        togliZeri(mantissa);
        return mantissa + QLatin1Char('E') + QString::number(esponente);
    }
    QString fisso = QString::number(Valore, 'f', qMax(0, 14 - esponente));
    togliZeri(fisso);
    return fisso;
}

QString SQLCondizioneFloat(const QString &Campo, TOperatoreSQL Operatore, double Valore)
{
    return condizione(Campo, Operatore, TestoNumeroSQL(Valore));
}

QString SQLCondizioneStringa(const QString &Campo, TOperatoreSQL Operatore, const QString &Valore)
{
    return condizione(Campo, Operatore, q(Valore));
}

QString SQLCondizioneData(const QString &Campo, TOperatoreSQL Operatore, const QString &Data)
{
    const QDate data = QDate::fromString(Data.trimmed(), QStringLiteral("d/M/yyyy"));
    if (!data.isValid())
        throw EConversioneData(QLatin1Char('\'') + Data + QStringLiteral("' is not a valid date"));
    return condizione(Campo, Operatore, q(data.toString(QStringLiteral("yyyy/MM/dd"))));
}

QString SQLCondizioneLike(const QString &Campo, TTipoLike TipoLike, const QString &Valore)
{
    QString modello;
    switch (TipoLike) {
    case tlInizia: modello = Valore + QLatin1Char('%'); break;
    case tlContiene: modello = QLatin1Char('%') + Valore + QLatin1Char('%'); break;
    case tlUguale: modello = Valore; break;
    case tlFinisce: modello = QLatin1Char('%') + Valore; break;
    default: break;
    }
    return QStringLiteral("( ") + Campo + QStringLiteral(" LIKE ") + QLatin1Char(' ') + q(modello) + QStringLiteral(" ) ");
}
