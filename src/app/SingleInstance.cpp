#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace brisavent {

namespace {
// "activate", or "activate " and a file's path percent-encoded, on one line.
constexpr char kActivate[] = "activate";
constexpr char kDone[] = "ok\n";
constexpr qint64 kMaxLine = 16384;
} // namespace

TSingleInstance::TSingleInstance(QString DataDir, QObject* Parent)
    : QObject(Parent), v_DataDir(std::move(DataDir))
{
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::LockFilePath() const
{
    return QDir(v_DataDir).filePath(QStringLiteral("brisavent.lock"));
}

QString TSingleInstance::ServerName() const
{
    // The folder as it really is, so that two spellings of one folder meet.
    const QString folder = QFileInfo(v_DataDir).canonicalFilePath().isEmpty() ? QDir::cleanPath(QDir(v_DataDir).absolutePath())
                                                                               : QFileInfo(v_DataDir).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("brisavent-%1-%2").arg(uint(::getuid())).arg(QString::fromLatin1(hash));
}

bool TSingleInstance::Acquire()
{
    if (v_Lock && v_Lock->isLocked())
        return true;
    QDir().mkpath(v_DataDir);
    v_Lock = std::make_unique<QLockFile>(LockFilePath());
    // Only a living holder counts: a lock whose process is gone is stale however young it is.
    v_Lock->setStaleLockTime(0);
    if (!v_Lock->tryLock(0))
        return false;
    // The socket of a holder that crashed may still be there; the lock says it is ours now.
    QLocalServer::removeServer(ServerName());
    v_Server = new QLocalServer(this);
    v_Server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!v_Server->listen(ServerName()))
        return true; // the folder is ours all the same; later starts just cannot call us forward
    connect(v_Server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = v_Server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray raw = socket->readLine(kMaxLine);
                const QByteArray line = raw.endsWith('\n') ? raw.chopped(1) : QByteArray();
                if (line == kActivate || line.startsWith(QByteArray(kActivate) + ' ')) {
                    const QByteArray file = line.mid(int(sizeof kActivate));
                    if (v_Activate)
                        v_Activate(QString::fromUtf8(QByteArray::fromPercentEncoding(file)));
                    socket->write(kDone);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool TSingleInstance::ActivateRunning(int TimeoutMs, const QString& File) const
{
    QByteArray line(kActivate);
    if (!File.isEmpty())
        line += ' ' + File.toUtf8().toPercentEncoding();
    if (line.size() >= kMaxLine)
        return false;
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(TimeoutMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(TimeoutMs))
            return false;
    return socket.readLine(64) == kDone;
}

} // namespace brisavent
