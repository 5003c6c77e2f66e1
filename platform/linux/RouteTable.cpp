#include "platform/linux/RouteTable.h"

#include <QHostAddress>
#include <QList>
#include <QtEndian>

namespace platform {

namespace {

constexpr quint32 kRouteUp = 0x0001;      // RTF_UP
constexpr quint32 kRouteGateway = 0x0002; // RTF_GATEWAY

} // namespace

QHash<QString, QString> defaultGatewaysFromRouteTable(const QByteArray &table)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT;
    // the addresses are the network-order words printed as host-order hex.
    QHash<QString, QString> gateways;
    const QList<QByteArray> lines = table.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 8)
            continue;
        bool okDestination = false, okGateway = false, okFlags = false, okMask = false;
        const quint32 destination = fields.at(1).toUInt(&okDestination, 16);
        const quint32 gateway = fields.at(2).toUInt(&okGateway, 16);
        const quint32 flags = fields.at(3).toUInt(&okFlags, 16);
        const quint32 mask = fields.at(7).toUInt(&okMask, 16);
        if (!okDestination || !okGateway || !okFlags || !okMask)
            continue;
        if (destination != 0 || mask != 0 || (flags & (kRouteUp | kRouteGateway)) != (kRouteUp | kRouteGateway))
            continue;
        const QString name = QString::fromLocal8Bit(fields.at(0));
        if (gateways.contains(name))
            continue;
        // The word's bytes in memory are the address in network order.
        gateways.insert(name, QHostAddress(qFromBigEndian(gateway)).toString());
    }
    return gateways;
}

} // namespace platform
