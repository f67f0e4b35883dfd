#include "ide/main/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// The first line of every hand-over, so that a stray connection opens nothing.
const QByteArray kGreeting = QByteArrayLiteral("Tolmo3DNotifyEvent\n");
const QString kNamePrefix = QStringLiteral("Tolmo3DNotifyEvent-");

// The screen this start shows its windows on: ":0" and ":0.0" are the same one.
QString DisplayKey()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    display.replace(QRegularExpression(QStringLiteral("(:\\d+)\\.\\d+$")), QStringLiteral("\\1"));
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")), QStringLiteral("_"));
    return display;
}

// A socket in the shared temporary folder may have been made by another user; talking to it would
// hand them the pupil's file names.
bool BelongsToSomeoneElse(const QString& name)
{
    const QFileInfo socket(name.startsWith(u'/') ? name : QDir::temp().filePath(name));
    return socket.exists() && socket.ownerId() != ::getuid();
}

// A running environment accepts connections; a socket left behind by a crashed one refuses them.
bool SomeoneAnswers(const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool answers = socket.waitForConnected(500);
    socket.abort();
    return answers;
}

} // namespace

QString TSingleInstance::ServerName()
{
    // The user's own runtime folder is private to them; the temporary folder is shared by all.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).ownerId() == ::getuid())
        return QDir(runtime).filePath(kNamePrefix + DisplayKey());
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return kNamePrefix + user + u'-' + DisplayKey();
}

TSingleInstance::TSingleInstance(QObject* parent)
    : QObject(parent)
{
}

bool TSingleInstance::HandOver(const QString& fileName, int timeoutMs)
{
    const QString name = ServerName();
    if (BelongsToSomeoneElse(name))
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The running window may have started in another folder.
    const QString file = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    socket.write(kGreeting + file.toUtf8() + '\n');
    // Bytes handed to the system are delivered, even after this start has ended.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    // The answer only tells that the window has read it; a busy window reads it later.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool TSingleInstance::Listen()
{
    const QString name = ServerName();
    // A server limited to its user replaces whatever has the name, so a running window's name is
    // left alone here; only one left behind by a crashed start is cleared.
    if (SomeoneAnswers(name))
        return false;
    QLocalServer::removeServer(name);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(name))
        return false;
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
