// This PC's network adapters as the identity code needs them: kind, current
// and permanent hardware address, first IPv4 address and default gateway.
// Every call asks the system afresh; any thread may call.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace platform {

// Interface types by their IANA ifType numbers (RFC 2863).
enum AdapterType : int {
    AdapterTypeOther = 1,
    AdapterTypeEthernet = 6,
    AdapterTypeLoopback = 24,
    AdapterTypeWireless = 71,
};

struct NetworkAdapter
{
    QString name;        // interface name; names the adapter in the calls below
    // Driver and kind in words, e.g. "e1000e ethernet adapter"; software-only
    // interfaces (bridges, veth, tunnels) carry the word "virtual".
    QString description;
    int type = AdapterTypeOther;
    QByteArray hardwareAddress;                // current address; empty when it has none
    QString ipAddress = QStringLiteral("0.0.0.0"); // first IPv4 address while the link is up
    QString gateway = QStringLiteral("0.0.0.0");   // first default gateway through it
    bool usb = false;                          // the adapter hangs on USB
};

// All adapters in the system's order (by interface index); nullopt when the
// list cannot be read.
std::optional<QList<NetworkAdapter>> listNetworkAdapters();

// The address burnt into the adapter, as its driver reports it; nullopt when
// the driver does not know one or the adapter does not exist.
std::optional<QByteArray> permanentHardwareAddress(const QString &name);

// Whether the adapter hangs on USB; false when unknown.
bool isUsbAdapter(const QString &name);

// The name (SSID) of the wireless network the adapter is associated with;
// empty when none or when the system does not tell.
QString wirelessNetworkName(const QString &name);

} // namespace platform
