#include "foundation/core/valori/arrotondamento.h"

#include <cmath>

namespace {

// Adds one to a text of decimal digits.
QString piuUno(QString cifre)
{
    for (qsizetype i = cifre.size() - 1; i >= 0; --i) {
        if (cifre[i] != QLatin1Char('9')) {
            cifre[i] = QChar(cifre[i].unicode() + 1);
            return cifre;
        }
        cifre[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + cifre;
}

} // namespace

double TroncaDecimali(int Decimali, double Valore)
{
    if (!std::isfinite(Valore))
        return Valore;
    // The shortest text of at most 15 significant digits; one written with an exponent is left
    // as it is (it has no decimals worth cutting).
    const QString testo = QString::number(Valore, 'g', 15);
    const qsizetype punto = testo.indexOf(QLatin1Char('.'));
    if (punto < 0 || testo.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return Valore;
    return testo.left(punto + 1 + std::max(Decimali, 0)).toDouble();
}

double ArrotondaImporto(quint8 Modo, double Valore)
{
    if (!std::isfinite(Valore))
        return Valore;
    const bool negativo = Valore < 0;
    const double troncato = TroncaDecimali(3, std::fabs(Valore));

    const QString testo = QString::number(troncato, 'f', 3);  // "euro.ccm"
    const qsizetype punto = testo.indexOf(QLatin1Char('.'));
    QString euro = testo.left(punto);
    QString centesimi = testo.mid(punto + 1, 2);
    const QChar millesimo = testo.back();
    if (QStringLiteral("56789").contains(millesimo)) {
        centesimi = piuUno(centesimi);
        if (centesimi.size() > 2) {
            centesimi = QStringLiteral("00");
            euro = piuUno(euro);
        }
    }
    double risultato;
    if (Modo != 0)
        risultato = (euro + QLatin1Char('.') + centesimi).toDouble();
    else
        risultato = (centesimi.toInt() >= 50 ? piuUno(euro) : euro).toDouble();
    return negativo && risultato != 0 ? -risultato : risultato;
}

TDecimale ArrotondaImporto(quint8 Modo, const TDecimale &Valore)
{
    const TDecimale centesimi = Valore.Tronca(3).Arrotonda(2);
    return Modo != 0 ? centesimi : centesimi.Arrotonda(0);
}

void FormattaDecimali(const QString &Importo, QString &Risultato)
{
    const qsizetype virgola = Importo.indexOf(QLatin1Char(','));
    if (virgola < 0)
        Risultato = Importo + QStringLiteral(",00");
    else if (Importo.size() - virgola - 1 == 1)
        Risultato = Importo + QLatin1Char('0');
    else
        Risultato = Importo;
}
