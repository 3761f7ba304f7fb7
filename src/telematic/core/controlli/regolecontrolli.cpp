/*
 * Decides which addresses, archive names and class names are acceptable, and computes the digests
 * used to compare archives. The address check asks for the current rule on each call, so a changed
 * setting or test rule takes effect at once. The name checks are pure pattern matches, and the
 * digest functions return an empty string when there is nothing to compare.
 */
#include "telematic/core/controlli/regolecontrolli.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace {

std::optional<TRegolaIndirizziControlli> &regolaDiProva()
{
    static std::optional<TRegolaIndirizziControlli> regola;
    return regola;
}

bool loopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress indirizzo(host);
    return !indirizzo.isNull() && indirizzo.isLoopback();
}

} // namespace

TRegolaIndirizziControlli RegolaIndirizziControlli()
{
    // A test rule replaces the setting whole; the two are not merged.
    if (regolaDiProva())
        return *regolaDiProva();
    TRegolaIndirizziControlli regola;
    const QString valore = QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali"))
                               .value(QStringLiteral("ControlliTelematici/HostConsentiti"),
                                      QStringLiteral("www.agenziaentrate.gov.it"))
                               .toString();
    // The default covers only a missing key: a setting present but blank leaves the list empty,
    // and every host check then fails.
    for (const QString &host : valore.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!host.trimmed().isEmpty())
            regola.HostConsentiti << host.trimmed();
    return regola;
}

void ImpostaRegolaIndirizziControlliPerProve(std::optional<TRegolaIndirizziControlli> Regola)
{
    regolaDiProva() = std::move(Regola);
}

bool IndirizzoControlloConsentito(const QString &Url, bool ControllaHost)
{
    const QUrl url(Url.trimmed(), QUrl::StrictMode);
    // Text before "@" is user info, not the host, and could make an address look like an allowed
    // one.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const TRegolaIndirizziControlli regola = RegolaIndirizziControlli();
    const QString schema = url.scheme().toLower();
    const bool sicuro = schema == QLatin1String("https") ||
                        (regola.HttpSuLoopback && schema == QLatin1String("http") && loopback(url.host()));
    if (!sicuro)
        return false;
    return !ControllaHost || regola.HostConsentiti.contains(url.host(), Qt::CaseInsensitive);
}

QString ImprontaArchivioSupporto()
{
    return QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali"))
        .value(QStringLiteral("ControlliTelematici/ImprontaSuppTelem"))
        .toString()
        .trimmed()
        .toLower();
}

bool NomeFileJarValido(const QString &Nome)
{
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*\\.[jJ][aA][rR]$"));
    return nome.match(Nome).hasMatch();
}

bool NomeClasseJavaValida(const QString &Nome)
{
    static const QRegularExpression classe(
        QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$"));
    return classe.match(Nome).hasMatch();
}

QString ImprontaFile(const QString &NomeFile)
{
    QFile file(NomeFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash sha(QCryptographicHash::Sha256);
    // A failed read returns empty, not the digest of a partial file; an empty file still yields 64
    // digits.
    if (!sha.addData(&file))
        return {};
    return QString::fromLatin1(sha.result().toHex());
}
