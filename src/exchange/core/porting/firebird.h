#pragma once
/// @file
/// `TFirebird`: one archive of the outside management program (a Firebird database) read through
/// Qt's Firebird driver. Without a server name the archive file is copied into a private file of
/// the temporary folder (0600) and the copy is opened by the embedded engine, which writes into
/// what it opens: the management program's file is never changed; the copy goes at Disconnetti.
/// With a server name, over the network on that host. The SYSDBA password is the
/// user's: no password is built in, it is kept in the secret store and never shown or logged.

#include <QSqlDatabase>
#include <QString>

#include <memory>

class QSqlQuery;

/// The SYSDBA password of the management program's archives, from the secret store.
bool LeggiPasswordArchiviGestionale(QString &Password);
bool SalvaPasswordArchiviGestionale(const QString &Password);
/// Asks the user for the password and keeps it; false when none was given or the store refused it
/// (the user is told).
bool ChiediPasswordArchiviGestionale();
/// The server and data folder the management program was set up with (registry values of the
/// workstation); an unset server means the archive files are opened directly.
QString ServerGestionalePreimpostato();
QString PercorsoDatiGestionalePreimpostato();
/// The same values as the porting window keeps them when the user changes them (on this system
/// the management program does not run, so nothing else writes them); false when not written.
bool ImpostaServerGestionalePreimpostato(const QString &Server);
bool ImpostaPercorsoDatiGestionalePreimpostato(const QString &Percorso);

class TFirebird {
public:
    TFirebird();
    ~TFirebird();
    TFirebird(const TFirebird &) = delete;
    TFirebird &operator=(const TFirebird &) = delete;

    /// False (reported unless Silenzioso) when the archive cannot be opened.
    bool Connetti(const QString &Server, const QString &Database, bool Silenzioso = false);
    void Disconnetti();
    bool Connesso() const { return m_connesso; }
    /// The query run and positioned before its first row; nothing (reported unless Silenzioso)
    /// when it fails or there is no connection.
    std::unique_ptr<QSqlQuery> EseguiQuery(const QString &SQL, bool Silenzioso);
    bool EsisteTabella(const QString &Tabella, bool Silenzioso);
    /// The column's value as text (Default when the column is missing or null).
    static QString GetValoreCampo(const QSqlQuery &Query, const QString &Colonna, const QString &Default = {});
    /// A date column as "yyyymmdd" (empty when it is not a valid date).
    static QString GetValoreCampoData(const QSqlQuery &Query, const QString &Colonna, const QString &Default = {});

private:
    void rimuoviCopia();
    QString m_nomeConnessione;
    QString m_copia;  // the private copy opened, when the archive file is opened directly
    bool m_connesso = false;
};
