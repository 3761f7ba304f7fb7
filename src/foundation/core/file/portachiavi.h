#pragma once
// The system keyring through QtKeychain, never its plain-text fallback. Each call waits for the
// keyring's answer in a local event loop that lets no user input through, so no command can start
// while a setting or a credential is being read or saved.

#include "foundation/core/file/segreti.h"

#include <QString>

#include <memory>

// The text saved under Chiave in the keyring's entry of Servizio; false when there is none or the
// keyring cannot be read.
bool LeggiPortachiavi(const QString &Servizio, const QString &Chiave, QString &Testo);
// False when the keyring refuses it or cannot be reached.
bool ScriviPortachiavi(const QString &Servizio, const QString &Chiave, const QString &Testo);

// The keyring's entries of Servizio as the store of the system reaches them: "NonDisponibile" when
// no keyring service answers, "Rifiutato" when it refused (locked, access denied).
std::unique_ptr<TPortachiaviSegreti> PortachiaviDiSistema(const QString &Servizio);
