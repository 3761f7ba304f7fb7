#include "app/core/accounts/accesso.h"

#include "app/core/accounts/accounts.h"
#include "database/core/accessodati.h"
#include "database/core/campi.h"
#include "database/core/tabellesistema.h"
#include "foundation/core/messaggi.h"
#include "foundation/core/prgconf.h"

#include <QHash>

#include <sodium.h>

namespace {

QString utenteConnesso;

struct TTentativi {
    int Falliti = 0;
    QDateTime Ultimo;
};
QHash<QString, TTentativi> tentativi;
std::function<QDateTime()> orologio;

QDateTime adesso()
{
    return orologio ? orologio() : QDateTime::currentDateTimeUtc();
}

QString chiaveTentativi(const QString &chiave)
{
    return chiave.trimmed().toUpper();
}

int attesaDopo(int falliti)
{
    if (falliti < 3)
        return 0;
    const int passi = std::min(falliti - 3, 4);
    return std::min(5 << passi, 60);
}

const QString ChiaveServizio = QStringLiteral("SERVIZIO");
// Letters and digits that cannot be mistaken for one another when read aloud or copied.
const char AlfabetoServizio[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

bool creaTabellaServizio()
{
    return CreaTabellaDiSistema(NomeTabellaCodiceServizio,
                                CreaListaCampi({{QStringLiteral("key1"), tcText, 20},
                                                {QStringLiteral("psw"), tcText, crypto_pwhash_STRBYTES},
                                                {QStringLiteral("ultmoddate"), tcText, 12},
                                                {QStringLiteral("username"), tcText, 30}}),
                                QStringLiteral("CreaTabellaCodiceServizio"));
}

} // namespace

QString UtenteConnesso()
{
    return utenteConnesso;
}

void ImpostaUtenteConnesso(const QString &Nome)
{
    utenteConnesso = Nome.trimmed();
}

bool IsUtenteAmministratore()
{
    return !utenteConnesso.isEmpty() && GetTipoAccount(utenteConnesso) == taAmministratore;
}

int AttesaTentativoAccesso(const QString &Chiave)
{
    const auto it = tentativi.constFind(chiaveTentativi(Chiave));
    if (it == tentativi.constEnd())
        return 0;
    const qint64 trascorsi = it->Ultimo.secsTo(adesso());
    const qint64 resto = attesaDopo(it->Falliti) - trascorsi;
    return resto > 0 ? int(resto) : 0;
}

void RegistraTentativoFallito(const QString &Chiave)
{
    TTentativi &t = tentativi[chiaveTentativi(Chiave)];
    ++t.Falliti;
    t.Ultimo = adesso();
}

void RegistraTentativoRiuscito(const QString &Chiave)
{
    tentativi.remove(chiaveTentativi(Chiave));
}

bool TentativoAmmesso(const QString &Chiave)
{
    const int attesa = AttesaTentativoAccesso(Chiave);
    if (attesa == 0)
        return true;
    ViewMessaggio({QStringLiteral("Troppi tentativi non riusciti."),
                   QStringLiteral("Riprovare tra ") + QString::number(attesa) + QStringLiteral(" secondi.")},
                  QString(), tmInformazione);
    return false;
}

void ImpostaOrologioAccesso(std::function<QDateTime()> Orologio)
{
    orologio = std::move(Orologio);
}

void AzzeraTentativiAccesso()
{
    tentativi.clear();
}

bool EsisteCodiceServizio()
{
    return creaTabellaServizio() &&
           !SQLGetValoreCampo(NomeTabellaCodiceServizio, QStringLiteral("key1"), ChiaveServizio, QStringLiteral("psw"),
                              QString(), false, tdStringa)
                .toString()
                .isEmpty();
}

QString CreaCodiceServizio()
{
    if (sodium_init() < 0 || !creaTabellaServizio())
        return {};
    QString codice;
    for (int i = 0; i < LunghezzaCodiceServizio; ++i)
        codice += QLatin1Char(AlfabetoServizio[randombytes_uniform(sizeof(AlfabetoServizio) - 1)]);
    const QString hash = HashPassword(codice);
    if (hash.isEmpty() ||
        !SetValoreCampoChiave(NomeTabellaCodiceServizio, {QStringLiteral("key1")}, {ChiaveServizio},
                              {QStringLiteral("psw"), QStringLiteral("ultmoddate"), QStringLiteral("username")},
                              {hash, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm")),
                               PrgConf.AppInfo.UserName},
                              msModificaOAggiunta, false))
        return {};
    return codice.mid(0, 4) + QLatin1Char('-') + codice.mid(4, 4) + QLatin1Char('-') + codice.mid(8);
}

bool VerificaCodiceServizio(const QString &Risposta)
{
    if (!creaTabellaServizio())
        return false;
    const QString hash = SQLGetValoreCampo(NomeTabellaCodiceServizio, QStringLiteral("key1"), ChiaveServizio,
                                           QStringLiteral("psw"), QString(), false, tdStringa)
                             .toString();
    return VerificaHashPassword(hash, NormalizzaCodiceServizio(Risposta));
}

QString NormalizzaCodiceServizio(const QString &Risposta)
{
    QString r;
    for (const QChar c : Risposta)
        if (!c.isSpace() && c != u'-')
            r += c.toUpper();
    return r;
}
