#pragma once
// The sending suite: a separate program that keeps its own archive of supply files, sends them
// and downloads the receipts. It is reached through TSuiteInvio, installed when a bridge to it
// exists on this machine; until then the suite counts as not installed and its commands are
// hidden. The user's credentials for it are kept in the system keyring only when the user asks
// to save them, otherwise asked each time; never written in the clear.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The suite's calls, as the program relies on them.
class TSuiteInvio {
public:
    virtual ~TSuiteInvio();
    // The install folder with a final "/".
    virtual QString Cartella() const = 0;
    // The version code of the installation (empty when unknown).
    virtual QString Versione() const { return {}; }
    // Starts the suite's own window.
    virtual bool Avvia() = 0;
    // A new connection object; false when it cannot be made.
    virtual bool Crea() = 0;
    // Logs in; true when the suite accepted the credentials.
    virtual bool Connetti(const QString &Utente, const QString &Password) = 0;
    // Takes a supply file into the suite's archive; true when it did.
    virtual bool ImportaFornitura(const QString &Percorso) = 0;
    // Sends a supply file of the archive (its name without extension).
    virtual bool InviaFornitura(const QString &Intermediario, const QString &Descrizione, const QString &Nome,
                                const QString &Nota) = 0;
    // What the suite knows of the sending of the named files (names each followed by ";"): entries
    // separated by ";", each a name, a comma and the sending information.
    virtual QString DateInvio(const QString &Nomi) = 0;
    // Downloads the receipts of the named files sent between the two dates into its folder.
    virtual bool ScaricaRicevute(const QString &Intermediario, const QString &Descrizione, const QString &Nomi,
                                 const QDate &Primo, const QDate &Ultimo) = 0;
};

// Installs the bridge (nullptr: not installed).
void ImpostaSuiteInvio(std::shared_ptr<TSuiteInvio> Suite);
// The installed bridge, or nullptr.
TSuiteInvio *SuiteInvio();

// Where the credentials are kept between sessions: the system keyring of the program user.
class TArchivioCredenziali {
public:
    virtual ~TArchivioCredenziali();
    // False when the keyring holds nothing for the user, or cannot be reached.
    virtual bool Leggi(const QString &Chiave, QString &Utente, QString &Password) = 0;
    // False (with no trace left in the clear) when the keyring cannot be reached.
    virtual bool Scrivi(const QString &Chiave, const QString &Utente, const QString &Password) = 0;
};
// The keyring store (nullptr restores the system keyring).
void ImpostaArchivioCredenziali(std::shared_ptr<TArchivioCredenziali> Archivio);

// The login window's state.
struct TLoginSuite {
    QString EtichettaUtente = QStringLiteral("Nome utente"), EtichettaPassword = QStringLiteral("Password");
    QString Utente, Password;
    bool MostraSalva = true;
    bool Salva = true;
};
// The login window, modal: true on "Conferma". Installed by the window layer; without one the
// login counts as cancelled.
void ImpostaFinestraLoginSuite(std::function<bool(TLoginSuite &)> Finestra);
bool ViewLoginForm(TLoginSuite &Login);

// "Redditi SP" for this edition's code; empty for an unknown code.
QString GetDescrizioneFornitura(const QString &Edizione);

// The register rows of the active intermediary and this edition sent but without protocol (an
// empty text and NULL alike): their names without extension, each followed by ";".
QString GetStringaTelematici();
// The earliest and latest sending date of the same rows, compared as dates; empty when none.
QString GetDataPrimoInvio();
QString GetDataUltimoInvio();
// The sending dates of the files handed over but not yet marked as sent, asked to the suite.
void SincronizzaForniture();
// The date carried by one entry of the suite's answer (the text after the name): dd/mm/2025 cut
// around the year when the rest holds a further comma, the whole rest otherwise; empty when not a
// valid date.
QString DataDaRispostaSuite(const QString &Resto);

// Connects to the suite with the saved credentials, or those the user types. False (nothing to
// do) when the login was refused; Annullato tells a cancelled window.
bool ConnessioneSuiteInvio(bool &Annullato);
// The register window's export of one file (its full path).
bool EsportaFileInSuiteInvio(const QString &Percorso);
// The hand-over of a file just controlled (its name in the folder of controlled files).
bool InviaFileASuiteInvio(const QString &NomeFile);
// Marks the register row of the file as exported to the suite, with today's sending date.
bool MemorizzaEsportazioneNelRegistroTelematici(const QString &Percorso);
// Sets the sending date of the row of Nome + ".tel".
bool MemorizzaDataInvioNelRegistroTelematici(const QString &Nome, const QString &Data);

// Command "Preleva Ricevute": the suite downloads the receipts, which are then imported.
void PrelevaRicevute();
// Command "Accesso a Velmora Suite": login, credentials saved when asked.
void LoginSuiteInvio();

// The suite's entries of the edition's services and of the register window.
void InstallaServiziSuiteInvio();
