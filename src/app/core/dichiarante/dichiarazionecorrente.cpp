#include "app/core/dichiarante/dichiarazionecorrente.h"

const TPrgConfCurrDich &DichiarazioneCorrente()
{
    // kept in the configuration record, which the session saves and restores as a whole
    return PrgConf.CurrDich;
}

QString InfoLockDichiarazioneCorrente()
{
    const QString &codice = PrgConf.CurrDich.CodFiscEsteso;
    return codice.isEmpty() ? QString() : QStringLiteral("Codice fiscale: ") + codice;
}

void ImpostaElementoDaAprire(int Elemento)
{
    PrgConf.CurrDich.Elemento = Elemento;
}

TPrgConfCurrDich DichiarazioneDaAprire()
{
    TPrgConfCurrDich d = PrgConf.CurrDich;
    PrgConf.CurrDich.Elemento = 0;
    return d;
}
