/*
 * Turns a count of failed logins into a wait and measures what is left of it on a replaceable
 * clock.
 */
#include "foundation/core/sistema/attesatentativi.h"

#include "foundation/core/messaggi/messaggi.h"

#include <algorithm>

namespace {

std::function<QDateTime()> &orologioTentativi()
{
    static std::function<QDateTime()> orologio;
    return orologio;
}

} // namespace

int AttesaDopoTentativiFalliti(int Falliti)
{
    if (Falliti < 3)
        return 0;
    // 3 failures give 5 << 0 = 5, 6 give 5 << 3 = 40, 7 give 80, cut to 60. Capping the shift
    // keeps large counts from overflowing.
    const int passi = std::min(Falliti - 3, 4);
    return std::min(5 << passi, 60);
}

int AttesaTentativoRestante(int Falliti, const QDateTime &Ultimo)
{
    const int attesa = AttesaDopoTentativiFalliti(Falliti);
    if (attesa == 0 || !Ultimo.isValid())
        return attesa;
    // After 4 failures and 3 seconds, 10 - 3 = 7 remain. An Ultimo later than now counts as 0
    // seconds elapsed.
    const qint64 resto = attesa - std::max<qint64>(Ultimo.secsTo(OraTentativiAccesso()), 0);
    return resto > 0 ? int(resto) : 0;
}

QDateTime OraTentativiAccesso()
{
    const auto &orologio = orologioTentativi();
    return orologio ? orologio() : QDateTime::currentDateTimeUtc();
}

void ImpostaOrologioAccesso(std::function<QDateTime()> Orologio)
{
    orologioTentativi() = std::move(Orologio);
}

void ViewAttesaTentativi(int Secondi)
{
    ViewMessaggio({QStringLiteral("Troppi tentativi non riusciti."),
                   QStringLiteral("Riprovare tra ") + QString::number(Secondi) + QStringLiteral(" secondi.")},
                  QString(), tmInformazione);
}
