#include "print/core/importistampa.h"

QString ImportoStampato(const TDecimale &Valore, int Decimali)
{
    const TDecimale v = Valore.Arrotonda(Decimali);
    if (v.IsZero())
        return {};
    QString t = v.Abs().Testo();
    if (Decimali > 0) {
        qsizetype virgola = t.indexOf(QLatin1Char(','));
        if (virgola < 0) {
            virgola = t.size();
            t += QLatin1Char(',');
        }
        t += QString(Decimali - (t.size() - virgola - 1), QLatin1Char('0'));
    }
    // the separators for every length, not only those a mask field holds
    const qsizetype virgola = t.contains(QLatin1Char(',')) ? t.indexOf(QLatin1Char(',')) : t.size();
    for (qsizetype pos = virgola - 3; pos > 0; pos -= 3)
        t.insert(pos, QLatin1Char('.'));
    return v.IsNegativo() ? QLatin1Char('-') + t : t;
}

QString ImportoStampato(const QString &Testo, int Decimali)
{
    const std::optional<TDecimale> v = TDecimale::LeggiTesto(QStringView(Testo).trimmed());
    return v ? ImportoStampato(*v, Decimali) : QString();
}

QString ImportoStampato(const QVariant &Valore, int Decimali)
{
    const std::optional<TDecimale> v = TDecimale::LeggiVariante(Valore);
    return v ? ImportoStampato(*v, Decimali) : QString();
}

QString PercentualeStampata(const QVariant &Valore)
{
    QVariant v = Valore;
    if (v.typeId() == QMetaType::QString)
        v = v.toString().remove(QLatin1Char('%')).trimmed();
    const QString t = ImportoStampato(v, 2);
    return t.isEmpty() ? t : t + QLatin1Char('%');
}
