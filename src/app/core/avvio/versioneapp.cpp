/*
 * Keeps one row for each product and year in the version table and compares the running program
 * with it. VerificaVersioneApplicazione reads the row, compares builds with ConfrontaVersioni, and
 * then accepts, rewrites the row through registra, or warns and refuses. The functions for other
 * products use the same key and the same write routine, but take the product from the application
 * list. The public functions that read or write the table catch exceptions themselves, show them,
 * and answer with false or with zeros, so callers need no handler for them.
 */
#include "app/core/avvio/versioneapp.h"

#include "app/core/avvio/aggiornamento.h"
#include "database/core/sql/campi.h"
#include "database/core/sistema/tabellesistema.h"
#include "foundation/core/configurazione/applicazioni.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDate>

namespace {

// The first-run date in the program's short format, whether the column gives a date or a text.
QString testoDataVersione(const QVariant &valore)
{
    // A text column in ISO form also converts: "2024-05-03" is shown as 03/05/2024. Text that does
    // not convert is shown unchanged.
    const QDate data = valore.toDate();
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : valore.toString();
}

// The order of both lists is a contract: key values are passed as {sigla, anno}, registra writes
// its values in the order of campi, and the readers use riga[0] for the build up to riga[3] for
// the computer.
const QStringList chiavi{QStringLiteral("key1"), QStringLiteral("anno")};
const QStringList campi{QStringLiteral("build"), QStringLiteral("firstrun"), QStringLiteral("username"),
                        QStringLiteral("computer")};

// The F24 product keeps one row for every year.
QString annoProdotto(const QString &sigla)
{
    return sigla.compare(QLatin1String("F24"), Qt::CaseInsensitive) == 0 ? QString() : QStringLiteral(EDIZIONE_ANNO);
}

QList<int> numeriVersione(const QString &versione, int quanti)
{
    const QStringList parti = versione.split(QLatin1Char('.'));
    QList<int> numeri;
    for (int i = 0; i < quanti; ++i)
        numeri << (i < parti.size() ? parti[i].trimmed().toInt() : 0);  // not a number: 0
    return numeri;
}

// The date, user and computer are those of the present run, even when the build belongs to another
// product. The default mode changes an existing row or adds a missing one; msSoloAggiunta is for
// callers that must not touch an existing row.
bool registra(const QString &sigla, const QString &anno, const QString &build = PrgConf.AppInfo.Build,
              TModoScrittura modo = msModificaOAggiunta)
{
    const auto &a = PrgConf.AppInfo;
    return SetValoreCampoChiave(NomeTabellaVersioneApplicazione, chiavi, {sigla, anno}, campi,
                                {build, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), a.UserName,
                                 a.NomeComputer},
                                modo);
}

// Needs all four values of riga, in the order of campi.
void mostraVersionePrecedente(const QString &registrata, const QVariantList &riga)
{
    const QString build = PrgConf.AppInfo.Build;
    if (registrata.contains(QLatin1String(".0.0"))) {
        ViewMessaggio({QStringLiteral("Attenzione: per un corretto funzionamento con le altre procedure già installate,"),
                       QStringLiteral("è necessario aggiornare l'applicazione corrente alla versione: ") + registrata +
                           QStringLiteral(" o superiore"),
                       QString(), QStringLiteral("Versione corrente: ") + build},
                      QString(), tmInformazione);
        return;
    }
    ViewMessaggio({QStringLiteral("Attenzione: l'applicazione corrente ha una versione"),
                   QStringLiteral("precedente all'ultima installata."), QString(),
                   QStringLiteral("Versione corrente: ") + build, QStringLiteral("Ultima versione installata: ") + registrata,
                   QString(), QStringLiteral("Installata il: ") + testoDataVersione(riga[1]),
                   QStringLiteral("Nome utente: ") + riga[2].toString(),
                   QStringLiteral("Nome computer: ") + riga[3].toString(), QString(),
                   QStringLiteral("Aggiornare l'applicazione alla versione: ") + registrata + QStringLiteral(" o superiore")},
                  QString(), tmInformazione);
}

} // namespace

int ConfrontaVersioni(const QString &VersioneA, const QString &VersioneB)
{
    const QList<int> a = numeriVersione(VersioneA, 3), b = numeriVersione(VersioneB, 3);
    for (int i = 0; i < 3; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? 0 : 2;
    return 1;
}

bool VerificaVersioneApplicazione()
{
    const QString sigla = PrgConf.AppInfo.Sigla;
    const QString anno = annoProdotto(sigla);
    try {
        QVariantList riga(campi.size());
        // No row means the first run for this product and year: the program registers itself, and
        // the outcome of the write becomes the answer.
        if (!SQLGetValoreCampi(NomeTabellaVersioneApplicazione, chiavi, {sigla, anno}, campi, riga, false))
            return registra(sigla, anno);
        const QString registrata = riga[0].toString().trimmed();
        switch (ConfrontaVersioni(PrgConf.AppInfo.Build, registrata)) {
        // The row is left alone, so it keeps the date, user and computer of the first run of that
        // version.
        case 1: return true;
        // A newer program overwrites the whole row, and from then on older ones are refused.
        case 2: return registra(sigla, anno);
        default:
            mostraVersionePrecedente(registrata, riga);
            CheckUpgrade(true);
            return false;
        }
    } catch (...) {
        // A check that fails also answers false, so an unreadable register stops the start just as
        // an older program does.
        ViewEccezione(QStringLiteral("VerificaVersioneApplicazione"),
                      {QStringLiteral("Nome tabella: ") + NomeTabellaVersioneApplicazione, QStringLiteral("Sigla: ") + sigla,
                       QStringLiteral("Anno: ") + anno, QStringLiteral("Build: ") + PrgConf.AppInfo.Build});
        return false;
    }
}

void GetVersioneApplicazione(int IdApplicazione, TBuildWord &Versione)
{
    // Zeroed first, so an unknown product, a missing row or an exception all leave four zeros.
    Versione.fill(0);
    try {
        const TApplicazione *app = GetApplicazione(GetIndiceApplicazioneDaId(IdApplicazione));
        if (!app) {
            ViewMessaggio({QStringLiteral("Funzione: SetMinVersionApp"), QStringLiteral("Index applicazione non trovata"),
                           QStringLiteral("Id applicazione: ") + QString::number(IdApplicazione)},
                          QString(), tmInformazione);
            return;
        }
        const QString sigla = QString::fromLatin1(app->Sigla);
        QVariantList riga(1);
        if (!SQLGetValoreCampi(NomeTabellaVersioneApplicazione, chiavi, {sigla, annoProdotto(sigla)},
                               {QStringLiteral("build")}, riga, false))
            return;
        const QList<int> numeri = numeriVersione(riga[0].toString(), 4);
        // Each part must fit in 16 bits; 65536 would be stored as 0.
        for (int i = 0; i < 4; ++i)
            Versione[i] = static_cast<quint16>(numeri[i]);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetVersioneApplicazione"),
                           QStringLiteral("Id applicazione: ") + QString::number(IdApplicazione));
    }
}

// An unknown product gives false with no message, unlike GetVersioneApplicazione, which shows one.
bool RegistraVersioneApplicazioneMancante(int IdApplicazione, const QString &Versione)
{
    try {
        const TApplicazione *app = GetApplicazione(GetIndiceApplicazioneDaId(IdApplicazione));
        if (!app)
            return false;
        const QString sigla = QString::fromLatin1(app->Sigla);
        // Add-only mode is essential: the default mode would replace the version the other product
        // had registered for itself.
        return registra(sigla, annoProdotto(sigla), Versione, msSoloAggiunta);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("RegistraVersioneApplicazioneMancante"),
                           QStringLiteral("Id applicazione: ") + QString::number(IdApplicazione));
        return false;
    }
}

// Gives whatever PrgConf.Dirs holds at the time of the call, so the folders must be set first.
void GetPathMorlane(QString &Cartella)
{
    Cartella = PrgConf.Dirs.Morlane;
}

void GetPathNorvalis(QString &Cartella)
{
    Cartella = PrgConf.Dirs.Norvalis;
}
