#pragma once
// Saved secrets (the database password): never in the shared settings file. The default store is
// a file of the user's configuration folder readable only by the user (mode 0600, like libpq's
// password file); the application installs the system keyring in its place (foundation/ui).

#include <QString>

class TDepositoSegreti {
public:
    virtual ~TDepositoSegreti();
    // The secret saved under Chiave; false when there is none.
    virtual bool Leggi(const QString &Chiave, QString &Valore) = 0;
    virtual bool Scrivi(const QString &Chiave, const QString &Valore) = 0;
    virtual void Elimina(const QString &Chiave) = 0;
};

// The private file "<user config>/Marendil/segreti" (mode 0600 in a 0700 folder).
class TDepositoSegretiFile : public TDepositoSegreti {
public:
    explicit TDepositoSegretiFile(QString nomeFile = {});
    bool Leggi(const QString &Chiave, QString &Valore) override;
    bool Scrivi(const QString &Chiave, const QString &Valore) override;
    void Elimina(const QString &Chiave) override;
    const QString &NomeFile() const { return m_nomeFile; }

private:
    QString m_nomeFile;
};

// The store in use: the installed one, else the private file. Not owned; nullptr gives the file back.
void ImpostaDepositoSegreti(TDepositoSegreti *Deposito);
TDepositoSegreti &DepositoSegreti();

// Writes a text to a new file readable only by the user (0600), replacing it atomically.
bool ScriviFilePrivato(const QString &NomeFile, const QByteArray &Contenuto);
