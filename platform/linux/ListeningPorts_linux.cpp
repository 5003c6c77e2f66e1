/*
 * Decides whether a TCP port can be used by matching the inodes of listening sockets against the
 * sockets each process holds. A port with no listener, or with listeners that all belong to
 * ownPid, counts as available. Otherwise the other processes are searched, but only to name the
 * holder in the log: the answer is false whether or not one is found.
 */
#include "platform/ListeningPorts.h"

#include "platform/ProcessTable.h"
#include "platform/linux/TcpSocketTable.h"

#include <QFile>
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
        // A table that cannot be opened is skipped, so the other one still counts.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (quint64 inode : listeningSocketInodes(file.readAll(), port))
            inodes.insert(inode);
    }
    return inodes;
}

QSet<quint64> inodeSet(const QList<quint64> &inodes)
{
    return QSet<quint64>(inodes.begin(), inodes.end());
}

} // namespace

bool isPortAvailable(int port, qint64 ownPid)
{
    QSet<quint64> listening = listeningInodes(port);
    if (listening.isEmpty()) {
        qCDebug(lcListeningPorts) << "port" << port << "is ready to listen";
        return true;
    }
    // With listeners {501, 502} and 501 our own, {502} remains and the search for its holder goes
    // on.
    listening.subtract(inodeSet(socketInodesOf(ownPid)));
    if (listening.isEmpty()) {
        qCDebug(lcListeningPorts) << "port" << port << "is used by itself!";
        return true;
    }
    for (const ProcessInfo &process : listProcesses()) {
        // One shared inode is enough to make a process the holder; the first match ends the
        // search.
        if (process.pid == ownPid || !inodeSet(socketInodesOf(process.pid)).intersects(listening))
            continue;
        const QString name = process.exeName.isEmpty() ? process.argv0Name : process.exeName;
        qCDebug(lcListeningPorts) << "itself pid" << ownPid << "holder" << process.pid;
        qCDebug(lcListeningPorts) << "port" << port << "is used by" << name << "pid" << process.pid;
        return false;
    }
    // Another user's sockets cannot be traced; the port is taken all the same.
    qCDebug(lcListeningPorts) << "port" << port << "is used by a process that cannot be seen";
    return false;
}

} // namespace platform
