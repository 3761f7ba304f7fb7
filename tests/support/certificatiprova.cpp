/*
 * Builds a small set of test certificates by running the openssl program several times in one
 * folder. Each run leaves files that later runs name by relative path, so the steps are chained
 * and the first failure ends them. Both authorities come from the same helper; only the first goes
 * on to sign the server's request.
 */
#include "support/certificatiprova.h"
#include "support/attese.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

bool openssl(const QString &Cartella, const QStringList &Argomenti)
{
    QProcess p;
    p.setWorkingDirectory(Cartella);
    p.start(QStringLiteral("openssl"), Argomenti);
    // A program that cannot start, outlasts the limit, crashes or returns a nonzero code counts as
    // failed.
    return p.waitForFinished(LimiteAttesaMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A self-signed CA of its own key, named Nome.
bool creaCA(const QString &Cartella, const QString &File, const QString &Nome)
{
    // -nodes leaves the key without a passphrase, so nothing has to be typed when it is used.
    return openssl(Cartella, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                              QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                              QStringLiteral("-keyout"), File + QStringLiteral(".key"), QStringLiteral("-out"), File + QStringLiteral(".crt"),
                              QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + Nome});
}

} // namespace

bool CreaCertificatiProva(const QString &Cartella, const QString &NomiServer)
{
    QFile estensioni(Cartella + QStringLiteral("/san.ext"));
    // With NomiServer "DNS:localhost" the file holds the line "subjectAltName=DNS:localhost".
    if (!estensioni.open(QIODevice::WriteOnly) || estensioni.write(("subjectAltName=" + NomiServer + u'\n').toUtf8()) < 0)
        return false;
    // Closing writes out the buffered line before openssl, a separate process, reads the file.
    estensioni.close();
    // The order matters: signing server.csr needs ca.crt and ca.key, and san.ext supplies the
    // names, which the request itself lacks. The permissions are set last, when server.key exists.
    return creaCA(Cartella, QStringLiteral("ca"), QStringLiteral("Prova CA")) &&
           creaCA(Cartella, QStringLiteral("altra"), QStringLiteral("Altra CA")) &&
           openssl(Cartella, {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                              QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr"), QStringLiteral("-subj"),
                              QStringLiteral("/CN=localhost")}) &&
           openssl(Cartella, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                              QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                              QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"), QStringLiteral("-days"),
                              QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("san.ext")}) &&
           QFile::setPermissions(Cartella + QStringLiteral("/server.key"), QFile::ReadOwner | QFile::WriteOwner);
}
