#include "app/core/avvio/canalefamiglia.h"

#include "foundation/core/configurazione/infosistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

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

TCanaleFamiglia::~TCanaleFamiglia() = default;

QString TCanaleFamiglia::CartellaSocket()
{
    // The runtime folder is private to the user (0700); without it, a private folder of our own.
    QString cartella = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (cartella.isEmpty())
        cartella = QDir::tempPath() + QStringLiteral("/marendil-") + QString::number(getuid());
    QDir().mkpath(cartella);
    QFile::setPermissions(cartella, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    const QString base = CartellaSocket() + QStringLiteral("/redditi-") + sigla;
    m_lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(100)) {
        qint64 pid = 0;
        QString host, programma;
        // A lock that names no owner (a copy killed while writing it) and with no copy answering on
        // its socket is a leftover: without removing it the program would never start again.
        if (invia(base + QStringLiteral(".sock"), richiestaPrimoPiano) || m_lock->getLockInfo(&pid, &host, &programma) ||
            !m_lock->removeStaleLockFile() || !m_lock->tryLock(100)) {
            m_lock.reset();
            return false;
        }
    }
    ascolta(m_serverEdizione, base + QStringLiteral(".sock"));
    return true;
}

bool TCanaleFamiglia::AscoltaProcesso()
{
    return ascolta(m_serverProcesso,
                   CartellaSocket() + QStringLiteral("/marendil-") + QString::number(QCoreApplication::applicationPid()) +
                       QStringLiteral(".sock"));
}

bool TCanaleFamiglia::InviaAProcesso(quint32 pid, const QString &richiesta)
{
    if (pid == 0)
        return false;
    return invia(CartellaSocket() + QStringLiteral("/marendil-") + QString::number(pid) + QStringLiteral(".sock"),
                 richiesta.toUtf8());
}

bool TCanaleFamiglia::ChiediPrimoPiano(const QString &sigla)
{
    return !sigla.isEmpty() && invia(CartellaSocket() + QStringLiteral("/redditi-") + sigla + QStringLiteral(".sock"),
                                     richiestaPrimoPiano);
}
