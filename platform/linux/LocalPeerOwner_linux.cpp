#include "platform/LocalPeerOwner.h"

#include "platform/linux/TcpSocketTable.h"

#include <QFile>

#include <unistd.h>

namespace platform {

std::optional<uint> localTcpPeerOwner(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local,
                                      quint16 localPort)
{
    // The client's socket is a row of its own whose local end is the
    // client's address and port.
    for (const char *path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (const auto owner = connectionOwner(file.readAll(), peer, peerPort, local, localPort))
            return uint(*owner);
    }
    return std::nullopt;
}

} // namespace platform
