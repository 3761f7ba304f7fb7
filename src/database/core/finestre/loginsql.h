#pragma once
// The connection window (TLoginSQLForm, "Selezione del server"): where the office keeps its data,
// the embedded archive in a data folder or the PostgreSQL server with its access (host, port,
// database, protection of the connection and the CA certificate that verifies the server, the
// operating-system user or a user and password), a test of the choice and
// the choice handed back. Saving it is the caller's business (SalvaParametriDatabase). A failed
// connection says why in Italian, the driver's own words under the technical detail; a login the
// server refused says the same whether the user or the password was wrong, and further attempts
// wait as a program account's do (attesatentativi.h).

#include "foundation/core/configurazione/prgconf.h"

#include <QStringList>

#include <functional>

// The field the focus goes to after a refused input.
enum TCampoLogin : quint8 { clNessuno, clCartella, clServer, clCertificato, clAutenticazione, clUtente, clPassword };

class TLoginSQLForm {
public:
    explicit TLoginSQLForm(const TDBParams &Parametri);

    // What the controls show and edit.
    bool PostgreSQL = false;
    QString CartellaSQLite, Server, DatabaseServer, ModoTLS, CertificatoCA;
    int Porta = 0;                // 0: the driver's default
    bool ModificaAccesso = false;  // "Modifica parametri di accesso al database"
    int Autenticazione = 0;        // index of VociAutenticazione; -1 none chosen
    QString Username, Password;
    bool SalvaPassword = false;

    // The access fields when "Modifica parametri di accesso al database" changes.
    void ImpostaModificaAccesso(bool Valore);
    void ImpostaAutenticazione(int Indice);
    // The protection chosen in "Connessione"; "Non cifrata" only after the user confirmed it (false
    // and ModoTLS as it was when refused).
    bool ImpostaModoTLS(const QString &Modo);
    bool AccessoModificabile() const { return PostgreSQL && ModificaAccesso; }
    bool CredenzialiModificabili() const { return AccessoModificabile() && Autenticazione == 1; }

    // "Test connessione": true when a connection opened; the record never changes.
    bool TestConnessione();
    // "Connetti": true when the window closes with OK and Parametri() holds the choice.
    bool Connetti();
    TCampoLogin CampoFocus() const { return m_focus; }
    const TDBParams &Parametri() const { return m_params; }

    // 0 the user of the operating system ("auWindows"), 1 a user and password ("auServer").
    static const QStringList &VociAutenticazione();
    // The protections of a server reached over the network, in the order of the list: empty (the
    // default) encrypted with certificate and name verified, "verify-ca" the certificate only,
    // "disable" in clear; and how the list names them.
    static const QStringList &ModiTLS();
    static QString CaptionModoTLS(const QString &Modo);

private:
    bool valida();
    TDBParams scelta() const;
    // Opens a connection of its own with p; with archivi also reads the archives there.
    bool prova(const TDBParams &p, QStringList *archivi);

    TDBParams m_params;
    TCampoLogin m_focus = clNessuno;
};

// Shows the window on a copy of DBParams; on OK the copy goes back and the answer is true.
// Without a window installed the answer is false (cancelled).
bool LoginSQLServer(TDBParams &DBParams);
// Installed by the window layer: shows the form modally, true on OK.
void ImpostaFinestraLoginSQL(std::function<bool(TLoginSQLForm &)> Finestra);
