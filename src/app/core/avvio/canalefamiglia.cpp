#include "app/core/avvio/canalefamiglia.h"

#include "foundation/core/configurazione/infosistema.h"
#include "foundation/core/file/permessi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

const QByteArray richiestaPrimoPiano = "PRIMOPIANO";

bool invia(const QString &percorso, const QByteArray &richiesta)
{
    QLocalSocket socket;
    socket.connectToServer(percorso);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(richiesta + '\n');
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

} // namespace

TCanaleFamiglia::TCanaleFamiglia(QObject *parent) : QObject(parent) {}

TCanaleFamiglia::~TCanaleFamiglia()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

QString TCanaleFamiglia::CartellaSocket()
{
    QString errore;
    return CartellaSocket(errore);
}

QString TCanaleFamiglia::CartellaSocket(QString &Errore)
{
    // The runtime folder is private to the user (0700); without it, a private folder of our own in
    // the temporary folder, which anybody may have made first: one of another owner is refused.
    QString cartella = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (cartella.isEmpty())
        cartella = QDir::tempPath() + QStringLiteral("/marendil-") + QString::number(getuid());
    if (!CreaCartellaPrivata(cartella, Errore))
        return {};
    return cartella;
}

bool TCanaleFamiglia::ascolta(QLocalServer *&server, const QString &percorso)
{
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(percorso);
    if (!server->listen(percorso))
        return false;
    QLocalServer *s = server;
    connect(s, &QLocalServer::newConnection, this, [this, s] { leggi(s); });
    return true;
}

void TCanaleFamiglia::leggi(QLocalServer *server)
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray riga = socket->readLine().trimmed();
                if (riga == richiestaPrimoPiano && OnPrimoPiano)
                    OnPrimoPiano();
                else if (riga == "MINIMIZZA" && OnMinimizza)
                    OnMinimizza();
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

bool TCanaleFamiglia::AcquisisciCopiaUnica(const QString &sigla)
{
    QString errore;
    const QString cartella = CartellaSocket(errore);
    if (cartella.isEmpty()) {
        // Without a private folder there is no channel: the program runs, unlinked, and says so.
        ViewMessaggioDettaglioTecnico({QStringLiteral("Il collegamento con gli altri programmi della famiglia non è disponibile:"),
                                       QStringLiteral("un'altra copia del programma già aperta non verrà rilevata.")},
                                      {errore}, QString(), tmAttenzione);
        return true;
    }
    const QString base = cartella + QStringLiteral("/redditi-") + sigla;
    if (m_lock < 0)
        m_lock = ::open(QFile::encodeName(base + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // a copy that is closing may still hold it for a moment
    bool preso = false;
    QElapsedTimer attesa;
    attesa.start();
    while (m_lock >= 0 && !(preso = ::flock(m_lock, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK && !attesa.hasExpired(100))
        QThread::msleep(10);
    if (!preso) {
        invia(base + QStringLiteral(".sock"), richiestaPrimoPiano);
        if (m_lock >= 0)
            ::close(m_lock);
        m_lock = -1;
        return false;
    }
    ascolta(m_serverEdizione, base + QStringLiteral(".sock"));
    return true;
}

bool TCanaleFamiglia::AscoltaProcesso()
{
    const QString cartella = CartellaSocket();
    return !cartella.isEmpty() &&
           ascolta(m_serverProcesso, cartella + QStringLiteral("/marendil-") +
                                         QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".sock"));
}

bool TCanaleFamiglia::InviaAProcesso(quint32 pid, const QString &richiesta)
{
    const QString cartella = pid == 0 ? QString() : CartellaSocket();
    return !cartella.isEmpty() &&
           invia(cartella + QStringLiteral("/marendil-") + QString::number(pid) + QStringLiteral(".sock"), richiesta.toUtf8());
}

bool TCanaleFamiglia::ChiediPrimoPiano(const QString &sigla)
{
    const QString cartella = sigla.isEmpty() ? QString() : CartellaSocket();
    return !cartella.isEmpty() && invia(cartella + QStringLiteral("/redditi-") + sigla + QStringLiteral(".sock"), richiestaPrimoPiano);
}
