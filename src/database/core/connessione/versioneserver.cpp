/*
 * Compares the versions of the database client and server with the dialect's minimums and tells
 * the user when one falls short. EsitoVersioniServer works on strings alone and returns the lines
 * of the refusal; VerificaVersioneSQLServer feeds it from UniDB and shows them. The client is
 * judged before the server, so a refusal concerns one of them at a time. Only major and minor
 * numbers take part.
 */
#include "database/core/connessione/versioneserver.h"

#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QRegularExpression>

namespace {

// Major and minor of the first token beginning with a digit; empty when there is none.
QList<int> numeri(const QString &versione)
{
    // The digits must open the text or follow a space: "PostgreSQL 15.4 on x86_64" gives 15 and 4,
    // "v15" gives nothing.
    static const QRegularExpression forma(QStringLiteral("(?:^|\\s)(\\d+)(?:\\.(\\d+))?"));
    const auto m = forma.match(versione);
    if (!m.hasMatch())
        return {};
    // Without a minor part the second capture is empty and toInt() makes it 0, so "16" reads as
    // 16.0.
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

// Compares as numbers, not as text: 3.9 is older than 3.35 because 9 < 35, and 12.0 satisfies
// "12". Both v and minima must hold a readable version, since their elements are used without a
// test.
bool anteriore(const QList<int> &v, const QString &minima)
{
    const QList<int> m = numeri(minima);
    return v[0] < m[0] || (v[0] == m[0] && v[1] < m[1]);
}

} // namespace

QStringList EsitoVersioniServer(const QString &Client, const QString &Server, const TVersioniMinime &Minime)
{
    if (Client.trimmed().isEmpty())
        return {QStringLiteral("Versione SQL Server Native Client non trovata")};
    const QList<int> client = numeri(Client);
    if (client.isEmpty())
        return {QStringLiteral("Versione SQL Server Native Client non corretta: ") + Client};
    if (anteriore(client, Minime.Client))
        return {QStringLiteral("Versione SQL Server Native Client non valida: ") + Client, QString(),
                QStringLiteral("Installare ") + Minime.ProdottoClient + QLatin1Char(' ') + Minime.Client +
                    QStringLiteral(" o superiore")};
    if (Server.trimmed().isEmpty())
        return {QStringLiteral("Versione SQL Server non trovata")};
    const QList<int> server = numeri(Server);
    if (server.isEmpty())
        return {QStringLiteral("Versione SQL Server non corretta: ") + Server};
    if (anteriore(server, Minime.Server))
        return {QStringLiteral("Versione/istanza SQL Server non valida: ") + Server, QString(),
                QStringLiteral("Installare/selezionare un'istanza ") + Minime.ProdottoServer + QLatin1Char(' ') +
                    Minime.Server + QStringLiteral(" o superiore")};
    return {};
}

bool VerificaVersioneSQLServer()
{
    // Without a database object the answer is false and no message appears.
    if (!UniDB)
        return false;
    const TDialetto &d = UniDB->Dialetto();
    const QStringList righe = EsitoVersioniServer(UniDB->GetClientVersion(), UniDB->GetSQLVersion(),
                                                  {d.VersioneMinimaClient(), d.VersioneMinimaServer(),
                                                   d.NomeProdottoClient(), d.NomeProdottoServer()});
    if (righe.isEmpty())
        return true;
    ViewMessaggio(righe, QString(), tmInformazione);
    return false;
}
