#include "ide/main/SingleInstance.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// The first line of every hand-over, so that a stray connection opens nothing.
const QByteArray kGreeting = QByteArrayLiteral("Tolmo3DNotifyEvent\n");

} // namespace

QString TSingleInstance::ServerName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return QStringLiteral("Tolmo3DNotifyEvent-") + user;
}

TSingleInstance::TSingleInstance(QObject* parent)
    : QObject(parent)
{
}

bool TSingleInstance::HandOver(const QString& fileName, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kGreeting + fileName.toUtf8() + '\n');
    socket.flush();
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The answer tells that the running window took the request.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool TSingleInstance::Listen()
{
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(ServerName()))
    {
        // A server left behind by a crashed start blocks the name; nobody answers on it.
        QLocalServer::removeServer(ServerName());
        if (!FServer->listen(ServerName()))
            return false;
    }
    connect(FServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = FServer->nextPendingConnection())
        {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                QByteArray all = socket->peek(socket->bytesAvailable());
                if (all.count('\n') < 2)
                    return;
                const QByteArray greeting = socket->readLine();
                const QByteArray file = socket->readLine().trimmed();
                if (greeting != kGreeting)
                {
                    socket->disconnectFromServer();
                    return;
                }
                socket->write("ok\n");
                socket->flush();
                emit activationRequested(QString::fromUtf8(file));
            });
        }
    });
    return true;
}
