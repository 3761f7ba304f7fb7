#pragma once
// What the control modules must satisfy before they are fetched or run: they are code that the
// control run executes, so the lists and the archives are fetched only over HTTPS from the hosts
// of an allow-list, archive names are plain "*.jar" names, class names are Java identifiers, and
// each archive's SHA-256 is recorded when it is downloaded and checked before it is run (the
// support archive against the installation's record).

#include <QString>
#include <QStringList>

#include <optional>

struct TRegolaIndirizziControlli {
    // Hosts the lists and archives may come from (compared ignoring case, exactly).
    QStringList HostConsentiti;
    // Plain http to a loopback host of the list: only ever set by the tests' own seam below.
    bool HttpSuLoopback = false;
};

// The setting "ControlliTelematici/HostConsentiti" (hosts separated by commas), by default the
// Agency's site.
TRegolaIndirizziControlli RegolaIndirizziControlli();
// Tests only: replaces the rule with one that may allow http on loopback (a test server speaks
// no TLS); std::nullopt gives the setting back. Production code never calls it.
void ImpostaRegolaIndirizziControlliPerProve(std::optional<TRegolaIndirizziControlli> Regola);

// An https address (or, under the tests' rule, an http one on loopback) whose host is allowed;
// with ControllaHost false only the scheme is checked (the publisher's own host, a setting).
bool IndirizzoControlloConsentito(const QString &Url, bool ControllaHost = true);

// A plain archive name: letters, digits, ".", "_", "-", ending in ".jar", no folder part.
bool NomeFileJarValido(const QString &Nome);
// A class name: Java identifiers joined by ".".
bool NomeClasseJavaValida(const QString &Nome);

// The Agency's support archive, first on the control run's class path, and the SHA-256 the
// installation recorded for it (the setting "ControlliTelematici/ImprontaSuppTelem"), empty when
// none: a file of that name is run only when it matches, so none can shadow the checked archives.
inline const QString ArchivioSupportoControlli = QStringLiteral("SuppTelem.jar");
QString ImprontaArchivioSupporto();

// The SHA-256 of a file as lower-case hexadecimal, empty when it cannot be read.
QString ImprontaFile(const QString &NomeFile);
