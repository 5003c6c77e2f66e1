#include "platform/ListeningPorts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcListeningPorts, "client.platform.ports")

// The socket inodes listening on the port, from the kernel's TCP tables of
// this network namespace. Each row: "sl local_address rem_address st ...
// uid timeout inode"; the address ends in ":<port in hex>", state 0A is
// LISTEN.
QSet<QByteArray> listeningInodes(int port)
{
    constexpr int kStateField = 3;
    constexpr int kInodeField = 9;
    QSet<QByteArray> inodes;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() <= kInodeField || fields.at(kStateField) != "0A")
                continue;
            const QByteArray &local = fields.at(1);
            bool ok = false;
            const int localPort = local.mid(local.lastIndexOf(':') + 1).toInt(&ok, 16);
            if (ok && localPort == port)
                inodes.insert(fields.at(kInodeField));
        }
    }
    return inodes;
}

// The socket inodes that the process holds open.
QSet<QByteArray> socketInodesOf(qint64 pid)
{
    QSet<QByteArray> inodes;
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        const QString target = QFileInfo(fdDir + QLatin1Char('/') + fd).symLinkTarget();
        // symLinkTarget makes "socket:[123]" absolute; the inode is in the brackets.
        const int open = target.lastIndexOf(QLatin1String("socket:["));
        if (open >= 0 && target.endsWith(QLatin1Char(']')))
            inodes.insert(target.mid(open + 8, target.size() - open - 9).toLatin1());
    }
    return inodes;
}

} // namespace

bool isPortAvailable(int port, qint64 ownPid)
{
    const QSet<QByteArray> listening = listeningInodes(port);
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
