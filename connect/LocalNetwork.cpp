/*
 * Collects the IPv4 broadcast addresses of the active network interfaces by walking the interfaces
 * and then the address entries of each one.
 */
#include "connect/LocalNetwork.h"

#include <QNetworkInterface>

namespace {

bool usable(const QNetworkInterface &iface)
{
    const auto flags = iface.flags();
    return (flags & QNetworkInterface::IsUp) && !(flags & QNetworkInterface::IsLoopBack);
}

} // namespace

QList<QHostAddress> localBroadcastAddresses()
{
    QList<QHostAddress> targets;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (!usable(iface) || !(iface.flags() & QNetworkInterface::CanBroadcast))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QHostAddress broadcast = entry.broadcast();
            // An entry without a broadcast address gives a null one. Two interfaces in the same
            // subnet share one broadcast address, which is kept once so that it is not probed
            // twice.
            if (broadcast.isNull() || targets.contains(broadcast))
                continue;
            targets.append(broadcast);
        }
    }
    return targets;
}
