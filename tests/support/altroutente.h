#pragma once
// Another account of the computer in the tests: the links it plants in a shared folder, and its
// watcher that plants them again as soon as the program removes them. Acting as another account
// needs root (as CI runs): AltroUtenteDiProva answers false with the reason elsewhere, and the test
// skips saying so.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// The account "nobody" and its group; false with the reason when this process cannot act as another
// account.
bool AltroUtenteDiProva(uid_t &Utente, gid_t &Gruppo, QString &Motivo);
// In a test: Utente and Gruppo of the other account, or the test skips with the reason.
#define RICHIEDI_ALTRO_UTENTE(Utente, Gruppo)                                                        \
    uid_t Utente = 0;                                                                                \
    gid_t Gruppo = 0;                                                                                \
    if (QString motivoAltroUtente; !AltroUtenteDiProva(Utente, Gruppo, motivoAltroUtente))           \
        GTEST_SKIP() << motivoAltroUtente.toStdString()
// A symbolic link Nome -> Destinazione owned by Utente (the owner is what the program looks at).
bool PiantaCollegamento(const QString &Destinazione, const QString &Nome, uid_t Utente, gid_t Gruppo);

// A folder every account may write (sticky, as /tmp) where another account planted a link, under
// the name the program is then given, to a file of the user's private folder: nothing the program
// writes may reach that file.
class TCollegamentoAltrui {
public:
    // The link Nome in the shared folder; false with the reason when this process cannot act as
    // another account or the folders cannot be made.
    bool Pianta(const QString &Nome, QString &Motivo);
    QString Percorso(const QString &Nome) const { return m_condivisa.filePath(Nome); }
    QString Condivisa() const { return m_condivisa.path(); }
    // The user's file holds what it held, and the link is still there, still a link.
    bool Intatto(const QString &Nome) const;

private:
    QTemporaryDir m_privata, m_condivisa;
};

// A process of another account watching a folder: it makes each link and, whenever a name of the
// folder is removed or renamed away, makes again those missing; it runs until it is destroyed.
class TOsservatoreAltrui {
public:
    struct TCollegamento {
        QString Nome, Destinazione;  // Nome in the folder
    };
    TOsservatoreAltrui(uid_t Utente, gid_t Gruppo, const QString &Cartella, const QList<TCollegamento> &Collegamenti);
    ~TOsservatoreAltrui();
    TOsservatoreAltrui(const TOsservatoreAltrui &) = delete;
    TOsservatoreAltrui &operator=(const TOsservatoreAltrui &) = delete;
    // The links are made and the watch is on.
    bool Pronto() const { return m_pronto; }

private:
    pid_t m_pid = -1;
    bool m_pronto = false;
};
