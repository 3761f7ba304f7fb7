#pragma once
// The certificates of a test office server, made with openssl.

#include <QString>

/// In Cartella: a test CA (ca.crt, ca.key), a second CA that signed nothing (altra.crt, altra.key)
/// and the server's certificate signed by the first (server.crt; server.key readable by its owner
/// only), valid for NomiServer, a subjectAltName value such as "DNS:localhost". False when openssl
/// is missing or failed.
bool CreaCertificatiProva(const QString &Cartella, const QString &NomiServer);
