#include "platform/ListeningPorts.h"

#include "platform/linux/TcpSocketTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcListeningPorts, "client.platform.ports")

// The socket inodes listening on the port, from the kernel's TCP tables of
// this network namespace.
QSet<quint64> listeningInodes(int port)
{
    QSet<quint64> inodes;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (quint64 inode : listeningSocketInodes(file.readAll(), port))
            inodes.insert(inode);
    }
    return inodes;
}

// The socket inodes that the process holds open.
QSet<quint64> socketInodesOf(qint64 pid)
{
    QSet<quint64> inodes;
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        const QString target = QFileInfo(fdDir + QLatin1Char('/') + fd).symLinkTarget();
        // symLinkTarget makes "socket:[123]" absolute; the inode is in the brackets.
        const int open = target.lastIndexOf(QLatin1String("socket:["));
        if (open < 0 || !target.endsWith(QLatin1Char(']')))
            continue;
        bool ok = false;
        const quint64 inode = target.mid(open + 8, target.size() - open - 9).toULongLong(&ok);
        if (ok)
            inodes.insert(inode);
    }
    return inodes;
}

} // namespace

bool isPortAvailable(int port, qint64 ownPid)
{
    const QSet<quint64> listening = listeningInodes(port);
    if (listening.isEmpty()) {
        qCDebug(lcListeningPorts) << "port" << port << "is ready to listen";
        return true;
    }
    if (socketInodesOf(ownPid).contains(listening)) {
        qCDebug(lcListeningPorts) << "port" << port << "is used by itself!";
        return true;
    }
    qCDebug(lcListeningPorts) << "port" << port << "is used by another process";
    return false;
}

} // namespace platform
