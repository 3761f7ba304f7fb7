/*
 * Holds the login of the running program in two variables and keeps failed attempts and the
 * service code in archive tables. For one attempt the calls run TentativoAmmesso, ContaTentativo,
 * the check of the password or code, then RegistraTentativoRiuscito if it was right; a check cut
 * short therefore stays counted. The functions that use a table first make sure it exists through
 * its create function and go no further when that fails. Password types and hashing come from
 * accounts.cpp.
 */
#include "app/core/accounts/accesso.h"

#include "app/core/accounts/accounts.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sistema/tabellesistema.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QTimeZone>

#include <sodium.h>

namespace {

// Read it through UtenteConnesso, which ends an expired login; the variable itself may still hold
// a name whose minutes have passed.
QString utenteConnesso;
QDateTime ultimoUso;  // of the logged-in account's rights, UTC

// The failed attempts live in the archive, one row per account: a restart or another workstation
// finds the same count. "ultimo" is the time of the last failure, UTC, as 14 digits.
const QString TabellaTentativi = QStringLiteral("tbl_accounts_tentativi");
const QString FormatoUltimo = QStringLiteral("yyyyMMddHHmmss");

// key1 is as wide as chiaveTentativi cuts its keys, and ultimo as wide as the text FormatoUltimo
// writes; change each pair together.
bool creaTabellaTentativi()
{
    return CreaTabellaDiSistema(TabellaTentativi,
                                CreaListaCampi({{QStringLiteral("key1"), tcText, 40},
                                                {QStringLiteral("falliti"), tcInteger, 0},
                                                {QStringLiteral("ultimo"), tcText, 14}}),
                                QStringLiteral("CreaTabellaTentativiAccesso"));
}

// One clock serves both the login's minutes and the stamps of the failures, so moving it ages
// both.
QDateTime adesso()
{
    return OraTentativiAccesso();
}

// The reads, writes and deletes of an attempts row all use this form of the key, so " mario" and
// "MARIO" share one count.
QString chiaveTentativi(const QString &chiave)
{
    return chiave.trimmed().toUpper().left(40);  // the column's width
}

const QString ChiaveServizio = QStringLiteral("SERVIZIO");
// Letters and digits that cannot be mistaken for one another when read aloud or copied.
const char AlfabetoServizio[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// psw takes crypto_pwhash_STRBYTES, the largest size of a libsodium hash string; a hash cut short
// would no longer verify.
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
    // a login left unused for its minutes (or from a clock that went back) is over
    const qint64 trascorsi = ultimoUso.isValid() ? ultimoUso.secsTo(adesso()) : -1;
    // At 5 minutes, 300 seconds unused still keep the login and 301 end it. A time never set gives
    // -1 and ends it too.
    if (trascorsi < 0 || trascorsi > qint64(MinutiAccessoInattivo) * 60)
        utenteConnesso.clear();
    return utenteConnesso;
}

// An empty name logs out, since UtenteConnesso then answers empty whatever the time.
void ImpostaUtenteConnesso(const QString &Nome)
{
    utenteConnesso = Nome.trimmed();
    ultimoUso = adesso();
}

bool IsUtenteAmministratore()
{
    // Expiry is applied before the type is asked, so a login past its minutes cannot be revived by
    // the restart below.
    const QString nome = UtenteConnesso();
    if (nome.isEmpty() || GetTipoAccount(nome) != taAmministratore)
        return false;
    ultimoUso = adesso();
    return true;
}

int AttesaTentativoAccesso(const QString &Chiave)
{
    if (!creaTabellaTentativi())
        return -1;
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select falliti, ultimo from ") + TabellaTentativi + QStringLiteral(" where key1 = ?"),
                                     {chiaveTentativi(Chiave)}, false, QStringLiteral("Tentativi di accesso"));
    if (!q)
        return -1;
    const bool vuota = q->IsEmpty();
    const int falliti = vuota ? 0 : q->Valore(QStringLiteral("falliti")).toInt();
    QDateTime ultimo = vuota ? QDateTime() : QDateTime::fromString(q->Valore(QStringLiteral("ultimo")).toString().trimmed(), FormatoUltimo);
    // The values are taken out above because the query is gone after this.
    ChiudiQuery(q);
    // fromString takes the digits as local time. setTimeZone keeps the digits and marks them as
    // UTC, where a conversion would shift them by the local offset.
    ultimo.setTimeZone(QTimeZone::utc());
    const int attesa = AttesaDopoTentativiFalliti(falliti);
    if (attesa == 0 || !ultimo.isValid())
        return attesa;
    const QDateTime ora = adesso();
    if (ultimo > ora) {
        // A failure stamped later than now (a workstation whose clock runs ahead, or a row written
        // by hand) counts as made now, and is stored so: the wait runs from now and ends, instead
        // of lasting as long as that clock stays ahead. Only the row as read is changed, so a
        // failure counted meanwhile by another workstation stays.
        EseguiSQLValori(QStringLiteral("update ") + TabellaTentativi + QStringLiteral(" set ultimo = ? where key1 = ? and ultimo = ?"),
                        {ora.toString(FormatoUltimo), chiaveTentativi(Chiave), ultimo.toString(FormatoUltimo)}, {}, {}, false);
        return attesa;
    }
    // If the count calls for 30 seconds and the last failure was 12 seconds ago, 18 remain; after
    // 30 or more the answer is 0.
    const qint64 resto = attesa - ultimo.secsTo(ora);
    return resto > 0 ? int(resto) : 0;
}

bool RegistraTentativoFallito(const QString &Chiave)
{
    if (!creaTabellaTentativi())
        return false;
    // Read and written under the table's lock, so two workstations failing at once both count.
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select * from ") + TabellaTentativi + QStringLiteral(" where key1 = ?"),
                                     {chiaveTentativi(Chiave)}, true, QStringLiteral("Tentativi di accesso"));
    if (!q)
        return false;
    try {
        // No row means no failures yet: the first one appends a row with falliti 1, later ones
        // edit that row and add 1.
        const int falliti = q->IsEmpty() ? 0 : q->Valore(QStringLiteral("falliti")).toInt();
        if (q->IsEmpty()) {
            q->Append();
            q->SetValore(QStringLiteral("key1"), chiaveTentativi(Chiave));
        } else {
            q->Edit();
        }
        q->SetValore(QStringLiteral("falliti"), falliti + 1);
        // Written in UTC because AttesaTentativoAccesso reads the digits back as UTC.
        q->SetValore(QStringLiteral("ultimo"), adesso().toUTC().toString(FormatoUltimo));
        q->Post();
    } catch (...) {
        // Drops the half-made edit before closing. The false answer then makes ContaTentativo
        // refuse the attempt.
        q->Cancel();
        ChiudiQuery(q);
        ViewEccezioneTesto(QStringLiteral("RegistraTentativoFallito"), QStringLiteral("Nome account: ") + Chiave);
        return false;
    }
    ChiudiQuery(q);
    return true;
}

// Deleting the row is enough to reset the count, as a missing row reads as zero failures.
void RegistraTentativoRiuscito(const QString &Chiave)
{
    if (creaTabellaTentativi())
        DeleteRecordsCampo(TabellaTentativi, QStringLiteral("key1"), chiaveTentativi(Chiave));
}

namespace {

void rifiutaSenzaConteggio()
{
    ViewMessaggio({QStringLiteral("Impossibile contare i tentativi di accesso: l'accesso non è consentito."),
                   QStringLiteral("Il proprietario dell'archivio deve avviare il programma almeno una volta dopo ogni "
                                  "aggiornamento.")},
                  QString(), tmErrore);
}

} // namespace

bool TentativoAmmesso(const QString &Chiave)
{
    const int attesa = AttesaTentativoAccesso(Chiave);
    // -1 is tested apart from the waits: it means the count is unknown, so there are no seconds to
    // show.
    if (attesa < 0) {
        rifiutaSenzaConteggio();
        return false;
    }
    if (attesa == 0)
        return true;
    ViewAttesaTentativi(attesa);
    return false;
}

// Comes after TentativoAmmesso: counted earlier, the attempt could be made to wait for its own
// failure.
bool ContaTentativo(const QString &Chiave)
{
    if (RegistraTentativoFallito(Chiave))
        return true;
    rifiutaSenzaConteggio();
    return false;
}

// Stops at the first table that fails, so the ones after it are not tried.
bool CreaTabelleAccesso()
{
    return CreaTabellaAccounts() && creaTabellaTentativi() && creaTabellaServizio();
}

bool EsisteCodiceServizio()
{
    // A table without the row, or with an empty psw, counts as no code.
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
    // sizeof includes the closing zero, hence the -1: 32 characters to draw from, which over 12
    // positions gives 60 random bits.
    for (int i = 0; i < LunghezzaCodiceServizio; ++i)
        codice += QLatin1Char(AlfabetoServizio[randombytes_uniform(sizeof(AlfabetoServizio) - 1)]);
    const QString hash = HashPassword(codice);
    // The code is answered only once its hash is stored. It goes under the single key
    // ChiaveServizio, so a new code takes the place of the former one.
    if (hash.isEmpty() ||
        !SetValoreCampoChiave(NomeTabellaCodiceServizio, {QStringLiteral("key1")}, {ChiaveServizio},
                              {QStringLiteral("psw"), QStringLiteral("ultmoddate"), QStringLiteral("username")},
                              {hash, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm")),
                               PrgConf.AppInfo.UserName},
                              msModificaOAggiunta, false))
        return {};
    // The hyphens are added after hashing and are not part of the code; NormalizzaCodiceServizio
    // removes them from what is typed.
    return codice.mid(0, 4) + QLatin1Char('-') + codice.mid(4, 4) + QLatin1Char('-') + codice.mid(8);
}

bool VerificaCodiceServizio(const QString &Risposta)
{
    if (!creaTabellaServizio())
        return false;
    const QString hash = SQLGetValoreCampo(NomeTabellaCodiceServizio, QStringLiteral("key1"), ChiaveServizio,
                                           QStringLiteral("psw"), QString(), false, tdStringa)
                             .toString();
    // With no code stored the hash is empty, and VerificaHashPassword answers false for it.
    return VerificaHashPassword(hash, NormalizzaCodiceServizio(Risposta));
}

// "abcd-efgh 2345" becomes "ABCDEFGH2345", the form in which CreaCodiceServizio hashed the code.
QString NormalizzaCodiceServizio(const QString &Risposta)
{
    QString r;
    for (const QChar c : Risposta)
        if (!c.isSpace() && c != u'-')
            r += c.toUpper();
    return r;
}
