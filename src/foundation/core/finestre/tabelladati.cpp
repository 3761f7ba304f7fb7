#include "foundation/core/finestre/tabelladati.h"

#include <QDate>
#include <QDateTime>

int TTabellaDati::IndiceCampo(const QString &nome) const
{
    for (int i = 0; i < Campi.size(); ++i)
        if (Campi[i].Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TTabellaDati::Valore(int riga, int campo) const
{
    if (riga < 0 || riga >= Righe.size())
        return {};
    return Righe[riga].value(campo);
}

void TTabellaDati::ImpostaValore(int riga, int campo, const QVariant &valore)
{
    if (riga < 0 || riga >= Righe.size() || campo < 0 || campo >= Campi.size())
        return;
    QVariantList &r = Righe[riga];
    while (r.size() <= campo)
        r.append(QVariant());
    r[campo] = valore;
}

int TTabellaDati::AggiungiCampo(const TCampoDati &campo, const QVariant &valore)
{
    Campi << campo;
    const int indice = int(Campi.size()) - 1;
    for (QVariantList &r : Righe) {
        while (r.size() < indice)
            r.append(QVariant());
        r.append(valore);
    }
    return indice;
}

QString TTabellaDati::Testo(int riga, int campo) const
{
    const QVariant v = Valore(riga, campo);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

int TTabellaDati::CercaValore(const QString &NomeCampo, const QString &Valore) const
{
    const QString campo = NomeCampo.trimmed();
    QString valore = Valore.trimmed();
    const int indice = IndiceCampo(campo);
    if (campo.isEmpty() || valore.isEmpty() || indice < 0)
        return -1;
    const TCampoDati &c = Campi[indice];
    if (c.Tipo == QMetaType::QString && c.Dimensione > 0 && valore.size() > c.Dimensione)
        valore = valore.left(c.Dimensione);
    for (int r = 0; r < NumeroRighe(); ++r)
        if (Testo(r, indice).compare(valore, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}
