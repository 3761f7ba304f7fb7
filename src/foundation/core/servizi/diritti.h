#pragma once
// The administrator's right that a command deleting or overwriting data asks for: deleting an
// archive, declarants or registry cards, restoring a backup over an archive, changing the
// connection, an import that replaces a declarant's data. Where the office uses program accounts
// (an administrator exists) the user logs in as an administrator, unless one did within the last
// few minutes; the right lasts for the command and is dropped when it ends, so the next one asks
// again. Without accounts every user may run the command.
//
// The accounts (app/core/accounts) install the check; main() refuses to start while it is missing.
// Until it is installed (the lower subsystems' own tests) every command runs.

#include <QString>
#include <QStringList>

#include <functional>

struct TServiziDiritti {
    // Asks the right for Comando (the command as the user knows it): true to go on.
    std::function<bool(const QString &Comando)> Richiedi;
    // The command ended: the right is dropped.
    std::function<void()> Rilascia;
};

void ImpostaServiziDiritti(TServiziDiritti Servizi);
const TServiziDiritti &ServiziDiritti();
// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziDiritti &Servizi);

// The right for one command, asked when made and dropped when it ends.
class TDirittiAmministratore {
public:
    explicit TDirittiAmministratore(const QString &Comando);
    ~TDirittiAmministratore();
    TDirittiAmministratore(const TDirittiAmministratore &) = delete;
    TDirittiAmministratore &operator=(const TDirittiAmministratore &) = delete;
    // False: the command must not run (the user was told why, or cancelled the login).
    bool Concessi() const { return m_concessi; }

private:
    bool m_concessi = false;
};
