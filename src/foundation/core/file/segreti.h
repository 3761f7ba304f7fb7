#pragma once
// Saved secrets (the database password, the management archives' password, the services' keys):
// never in the shared settings file, never in clear nor hexadecimal in any file. The program
// installs at start-up the store of the system (TDepositoSegretiSistema): the system keyring
// first; where no keyring service runs, a file of the user's configuration folder readable only by
// the user (mode 0600 in a 0700 folder), its values encrypted with a key kept in another private
// file of the user's data folder, and the user is told once. Secrets saved by an earlier version
// in the file (hexadecimal) are still read, and move to the keyring or to the encrypted form.

#include <QString>

#include <memory>

class TDepositoSegreti {
public:
    virtual ~TDepositoSegreti();
    // The secret saved under Chiave; false when there is none.
    virtual bool Leggi(const QString &Chiave, QString &Valore) = 0;
    virtual bool Scrivi(const QString &Chiave, const QString &Valore) = 0;
    virtual void Elimina(const QString &Chiave) = 0;
};

// The private file "<user config>/Marendil/segreti" (mode 0600 in a 0700 folder); its key in
// "<user data>/Marendil/segreti.chiave" (0600), made at the first secret written. Given a file
// name only, the key is that name + ".chiave".
class TDepositoSegretiFile : public TDepositoSegreti {
public:
    explicit TDepositoSegretiFile(QString nomeFile = {}, QString nomeChiave = {});
    bool Leggi(const QString &Chiave, QString &Valore) override;
    bool Scrivi(const QString &Chiave, const QString &Valore) override;
    void Elimina(const QString &Chiave) override;
    const QString &NomeFile() const { return m_nomeFile; }
    const QString &NomeChiave() const { return m_nomeChiave; }

private:
    QString m_nomeFile, m_nomeChiave;
};

// What the system keyring answered.
enum class TEsitoPortachiavi : quint8 { Ok, Assente, NonDisponibile, Rifiutato };

// The system keyring as the store of the system reaches it (portachiavi.h gives the real one).
class TPortachiaviSegreti {
public:
    virtual ~TPortachiaviSegreti();
    virtual TEsitoPortachiavi Leggi(const QString &Chiave, QString &Valore) = 0;
    virtual TEsitoPortachiavi Scrivi(const QString &Chiave, const QString &Valore) = 0;
    virtual TEsitoPortachiavi Elimina(const QString &Chiave) = 0;
};

// The keyring first; the private file only while the keyring does not answer (no service runs),
// said once to the user. A secret found in the file while the keyring works moves into it.
class TDepositoSegretiSistema : public TDepositoSegreti {
public:
    TDepositoSegretiSistema(std::unique_ptr<TPortachiaviSegreti> Portachiavi, std::unique_ptr<TDepositoSegretiFile> File);
    bool Leggi(const QString &Chiave, QString &Valore) override;
    bool Scrivi(const QString &Chiave, const QString &Valore) override;
    void Elimina(const QString &Chiave) override;
    // Whether the secrets went to the private file because the keyring did not answer.
    bool SenzaPortachiavi() const { return m_senzaPortachiavi; }

private:
    void ripiego();
    std::unique_ptr<TPortachiaviSegreti> m_portachiavi;
    std::unique_ptr<TDepositoSegretiFile> m_file;
    bool m_senzaPortachiavi = false;
};

// The store in use: the installed one, else the private file. Not owned; nullptr gives the file back.
void ImpostaDepositoSegreti(TDepositoSegreti *Deposito);
TDepositoSegreti &DepositoSegreti();

// Writes bytes to a file readable only by the user (created 0600 before any byte is written),
// replacing it atomically; the process's file mode mask is left alone.
bool ScriviFilePrivato(const QString &NomeFile, const QByteArray &Contenuto);
