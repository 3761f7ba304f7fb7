#include "foundation/core/valori/arraytesti.h"

#include "foundation/core/valori/testi.h"

namespace {

template <typename Lista>
int ultimoIndice(const Lista &lista, int alto)
{
    return std::min<int>(alto, int(lista.size()) - 1);
}

template <typename Lista, typename Testo>
QString unisci(const Lista &valori, int alto, const QString &separatore, Testo testo)
{
    QString r;
    for (int i = 0; i <= ultimoIndice(valori, alto); ++i) {
        if (i > 0)
            r += separatore;
        r += testo(valori[i]);
    }
    return r;
}

} // namespace

int IndiceTesto(const QString &Testo, const QStringList &Testi, int Alto)
{
    for (int i = 0; i <= ultimoIndice(Testi, Alto); ++i)
        if (Testi[i].compare(Testo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IndiceTestoInArray(const QString &Testo, const QStringList &Testi)
{
    return IndiceTesto(Testo, Testi, int(Testi.size()) - 1);
}

bool EsisteTestoInArray(const QString &Testo, const QStringList &Testi)
{
    return IndiceTestoInArray(Testo, Testi) >= 0;
}

bool IsArrayVuoto(const QStringList &Testi, int Alto)
{
    for (int i = 0; i <= ultimoIndice(Testi, Alto); ++i)
        if (!Testi[i].isEmpty())
            return false;
    return true;
}

void PulisciArrayStringhe(QStringList &Testi, int Alto)
{
    for (int i = 0; i <= ultimoIndice(Testi, Alto); ++i)
        Testi[i].clear();
}

void PulisciArrayVariant(QVariantList &Valori, int Alto)
{
    for (int i = 0; i <= ultimoIndice(Valori, Alto); ++i)
        Valori[i] = QVariant();
}

void DividiStringa(const QString &Testo, QStringList &Parti, int Alto, QChar Separatore)
{
    Parti = QStringList(std::max(Alto + 1, 0));
    QString resto = Testo;
    for (int i = 0; i <= Alto; ++i) {
        const qsizetype pos = resto.indexOf(Separatore);
        if (pos < 0) {
            Parti[i] = resto.trimmed();
            return;
        }
        Parti[i] = resto.left(pos).trimmed();
        resto.remove(0, pos + 1);
    }
}

QString UnisciStringhe(const QStringList &Testi, int Alto, const QString &Separatore)
{
    return unisci(Testi, Alto, Separatore, [](const QString &t) { return t; });
}

QString UnisciVariant(const QVariantList &Valori, int Alto, const QString &Separatore)
{
    return unisci(Valori, Alto, Separatore, [](const QVariant &v) { return VariantToStrDef(v, QString()); });
}

QString UnisciInteri(const QList<int> &Valori, int Alto, const QString &Separatore)
{
    return unisci(Valori, Alto, Separatore, [](int v) { return QString::number(v); });
}
