#pragma once
// The SQL text builder: each routine returns one clause or condition ending in a blank, to be
// concatenated as select + from + where (conditions joined by SQLAnd/SQLOr) + order by. Values are
// written between double quotes (dates as "yyyy/mm/dd"), numbers bare with a decimal point; at
// execution every quoted value is bound as a parameter. Pure text: nothing here touches the
// database.

#include "foundation/core/messaggi/eccezioni.h"

#include <QString>
#include <QStringList>

// Comparison operators: 0 "=", 1 "<>", 2 "<", 3 ">", 4 "<=", 5 ">=".
using TOperatoreSQL = quint8;
enum : TOperatoreSQL { osUguale = 0, osDiverso = 1, osMinore = 2, osMaggiore = 3, osMinoreUguale = 4, osMaggioreUguale = 5 };

// LIKE patterns: 0 starts with, 1 contains, 2 equal, 3 ends with.
using TTipoLike = quint8;
enum : TTipoLike { tlInizia = 0, tlContiene = 1, tlUguale = 2, tlFinisce = 3 };

// A text that is not a date in the program's format "dd/mm/yyyy".
class EConversioneData : public EEccezione {
public:
    using EEccezione::EEccezione;
    QString NomeClasse() const override { return QStringLiteral("EConvertError"); }
};

QString SQLSelect(const QStringList &Campi);
QString SQLFrom(const QString &NomeTabella);
QString SQLWhere(const QString &Condizioni);
QString SQLOrderBy(const QStringList &Campi, bool Ascendente);
QString SQLAnd(const QString &Condizione);
QString SQLOr(const QString &Condizione);
QString SQLCondizioneIntero(const QString &Campo, TOperatoreSQL Operatore, int Valore);
QString SQLCondizioneFloat(const QString &Campo, TOperatoreSQL Operatore, double Valore);
QString SQLCondizioneStringa(const QString &Campo, TOperatoreSQL Operatore, const QString &Valore);
// Raises EConversioneData when Data is not a date.
QString SQLCondizioneData(const QString &Campo, TOperatoreSQL Operatore, const QString &Data);
QString SQLCondizioneLike(const QString &Campo, TTipoLike TipoLike, const QString &Valore);

// The number text of SQLCondizioneFloat: shortest general form with up to 15 significant digits,
// exponent form below 1E-5 and from 1E15, decimal point.
QString TestoNumeroSQL(double Valore);
