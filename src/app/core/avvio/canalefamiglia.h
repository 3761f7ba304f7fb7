#pragma once
// Talking to other running programs of the family happens over local sockets private to the user:
// one per program (named by its process id, which "/RUNHANDLE=" passes) and one per edition that
// the single-copy lock guards. Only peers of the same user can connect.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

class TCanaleFamiglia : public QObject {
    Q_OBJECT
public:
    explicit TCanaleFamiglia(QObject *parent = nullptr);
    ~TCanaleFamiglia() override;

    // Takes the per-user lock of the edition; false when another copy holds it, after asking that
    // copy to come to the front.
    bool AcquisisciCopiaUnica(const QString &sigla);
    // Listens on this process's own socket for requests of the family ("MINIMIZZA").
    bool AscoltaProcesso();
    // Sends a request to the program whose process id is given; false when no such peer listens.
    static bool InviaAProcesso(quint32 pid, const QString &richiesta);
    // Asks the running copy of an edition (by its code) to come to the front; false when none listens.
    static bool ChiediPrimoPiano(const QString &sigla);

    std::function<void()> OnPrimoPiano;
    std::function<void()> OnMinimizza;

    // The user's private folder of the sockets: the runtime folder, else "<temp>/marendil-<uid>",
    // made 0700; empty, with the reason in Errore, when it is another user's or cannot be private.
    static QString CartellaSocket();
    static QString CartellaSocket(QString &Errore);

private:
    bool ascolta(QLocalServer *&server, const QString &percorso);
    void leggi(QLocalServer *server);
    // The open lock file of the edition: the kernel's lock on it goes with the process, however
    // the process ends, and taking it writes nothing (no file to flush at every start).
    int m_lock = -1;
    QLocalServer *m_serverEdizione = nullptr;
    QLocalServer *m_serverProcesso = nullptr;
};
