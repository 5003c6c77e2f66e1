// Reading the kernel's IPv4 routing table (/proc/net/route, which shows the
// caller's network namespace).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace platform {

// Interface name -> dotted gateway of the first default route through that
// interface (destination and mask 0, flags up and gateway), in table order.
// Lines that do not parse are skipped.
QHash<QString, QString> defaultGatewaysFromRouteTable(const QByteArray &table);

} // namespace platform
