// Adapters from getifaddrs, gateways from /proc/net/route, driver facts from
// the ethtool and wireless ioctls. All of these answer for the caller's
// network namespace. /sys/class/net answers for the namespace sysfs was
// mounted in, so its entries are used only where their index and address
// match the interface we see.
#include "platform/NetworkAdapters.h"
#include "platform/linux/RouteTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QMap>

#include <net/if.h>

#include <linux/ethtool.h>
#include <linux/if_arp.h>
#include <linux/if_packet.h>
#include <linux/sockios.h>
#include <linux/wireless.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

Q_LOGGING_CATEGORY(lcNetworkAdapters, "client.platform.network")

namespace {

// The gateway shown for an adapter that is up and has an address but has no entry among the
// default gateways.
const QString kNoAddress = QStringLiteral("0.0.0.0");
const QString kSysClassNet = QStringLiteral("/sys/class/net/");

// A datagram socket for interface ioctls, closed with its owner.
class IoctlSocket
{
public:
    // The socket carries no traffic; it is only a handle for the ioctls. When it cannot be made,
    // fd() is -1 and each helper answers as if the interface had told it nothing.
    IoctlSocket() : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~IoctlSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    IoctlSocket(const IoctlSocket &) = delete;
    IoctlSocket &operator=(const IoctlSocket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Puts an interface name into the fixed field of an ioctl request. The length counts encoded bytes
// and must leave room for the ending zero, so 15 bytes is the longest name taken. A longer one is
// refused, not cut, because the shortened name could belong to another interface.
bool fillName(char (&target)[IFNAMSIZ], const QString &name)
{
    const QByteArray bytes = name.toLocal8Bit();
    if (bytes.isEmpty() || bytes.size() >= IFNAMSIZ || bytes.contains('/'))
        return false;
    std::memset(target, 0, IFNAMSIZ);
    std::memcpy(target, bytes.constData(), size_t(bytes.size()));
    return true;
}

struct DriverInfo
{
    QString driver;
    QString busInfo; // "0000:00:1f.6" for PCI, "usb-0000:00:14.0-2" for USB, empty for software
    bool known = false;
};

// Asks the driver through ethtool. On any failure the strings stay empty, which adapterFacts reads
// as no driver name and no bus address.
DriverInfo driverInfo(int fd, const QString &name)
{
    DriverInfo info;
    struct ifreq request;
    std::memset(&request, 0, sizeof(request));
    if (fd < 0 || !fillName(request.ifr_name, name))
        return info;
    struct ethtool_drvinfo drv;
    std::memset(&drv, 0, sizeof(drv));
    drv.cmd = ETHTOOL_GDRVINFO;
    request.ifr_data = reinterpret_cast<char *>(&drv);
    if (::ioctl(fd, SIOCETHTOOL, &request) != 0)
        return info;
    // The fields are fixed arrays and fromLatin1 reads up to a zero byte, so one is forced at each
    // end before converting.
    drv.driver[sizeof(drv.driver) - 1] = 0;
    drv.bus_info[sizeof(drv.bus_info) - 1] = 0;
    info.driver = QString::fromLatin1(drv.driver);
    info.busInfo = QString::fromLatin1(drv.bus_info);
    info.known = true;
    return info;
}

// Only the success of the call matters; the protocol name it returns is not looked at.
bool hasWirelessExtensions(int fd, const QString &name)
{
    struct iwreq request;
    std::memset(&request, 0, sizeof(request));
    if (fd < 0 || !fillName(request.ifr_name, name))
        return false;
    return ::ioctl(fd, SIOCGIWNAME, &request) == 0;
}

// Gives isUsbAdapter the address that listNetworkAdapters takes from getifaddrs. Link types other
// than the two accepted here yield an empty address, and sysfsFolder then matches by index alone.
QByteArray currentHardwareAddress(int fd, const QString &name)
{
    struct ifreq request;
    std::memset(&request, 0, sizeof(request));
    if (fd < 0 || !fillName(request.ifr_name, name))
        return QByteArray();
    if (::ioctl(fd, SIOCGIFHWADDR, &request) != 0)
        return QByteArray();
    if (request.ifr_hwaddr.sa_family != ARPHRD_ETHER && request.ifr_hwaddr.sa_family != ARPHRD_IEEE80211)
        return QByteArray();
    return QByteArray(request.ifr_hwaddr.sa_data, 6);
}

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(4096).trimmed();
}

// Turns sysfs text such as "02:42:ac:11:00:02" into its six raw bytes, the form in which the
// kernel's own answers are held, so the two can be compared directly.
QByteArray parseHardwareAddressText(const QByteArray &text)
{
    return QByteArray::fromHex(QByteArray(text).replace(':', ""));
}

// The sysfs folder of the interface when it belongs to our namespace's
// interface of that name, else empty.
QString sysfsFolder(const QString &name, unsigned ifindex, const QByteArray &hardwareAddress)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || ifindex == 0)
        return QString();
    const QString folder = kSysClassNet + name;
    bool ok = false;
    const unsigned sysIndex = readSmallFile(folder + QStringLiteral("/ifindex")).toUInt(&ok);
    if (!ok || sysIndex != ifindex)
        return QString();
    // Index numbers are small and repeat across namespaces: another namespace's eth0 may well have
    // index 2 too. The address tells such twins apart. An interface without one, such as loopback,
    // is accepted on its index.
    if (!hardwareAddress.isEmpty()
        && parseHardwareAddressText(readSmallFile(folder + QStringLiteral("/address"))) != hardwareAddress)
        return QString();
    return folder;
}

// The last part of a link's target: a subsystem link ending in "bus/usb" gives "usb". A missing
// path or a plain file gives an empty string, which matches no bus name.
QString linkTargetName(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return QString();
    return QFileInfo(info.symLinkTarget()).fileName();
}

// A software interface has no device of its own; a bridge, bond or VLAN over
// a physical adapter counts as physical.
bool sysfsIsVirtual(const QString &folder, int depth = 0)
{
    if (QFileInfo(folder + QStringLiteral("/device")).exists())
        return false;
    // Bounds the recursion through stacked interfaces. The first folder has depth 0, so one
    // reached at depth 4 without a device counts as virtual and its own lower links are not
    // followed.
    if (depth >= 4)
        return true;
    const QStringList lowers =
        QDir(folder).entryList({QStringLiteral("lower_*")}, QDir::AllEntries | QDir::System);
    for (const QString &lower : lowers) {
        // Dropping the six characters of "lower_" leaves the name of the interface underneath. For
        // a VLAN over eth0, "lower_eth0" gives "eth0"; its folder has a device entry, so the VLAN
        // is not virtual. One physical interface below is enough.
        const QString lowerName = lower.mid(6);
        if (!sysfsIsVirtual(kSysClassNet + lowerName, depth + 1))
            return false;
    }
    return true;
}

struct Facts
{
    bool wireless = false;
    bool usb = false;
    bool isVirtual = false;
    QString driver;
};

// Gathers the facts for both the full list and isUsbAdapter, so the two agree on what is USB. The
// ioctls are asked first; sysfs fills in what they leave open, and only when sysfsFolder has
// accepted the folder.
Facts adapterFacts(int fd, const QString &name, unsigned ifindex, const QByteArray &hardwareAddress)
{
    Facts facts;
    const DriverInfo drv = driverInfo(fd, name);
    facts.driver = drv.driver;
    const QString folder = sysfsFolder(name, ifindex, hardwareAddress);

    facts.wireless = hasWirelessExtensions(fd, name);
    // A driver may offer no wireless extensions and still be wireless; its sysfs folder then shows
    // it.
    if (!facts.wireless && !folder.isEmpty()) {
        facts.wireless = QFileInfo(folder + QStringLiteral("/wireless")).exists()
                         || QFileInfo(folder + QStringLiteral("/phy80211")).exists();
    }

    facts.usb = drv.busInfo.startsWith(QLatin1String("usb"));
    if (!facts.usb && !folder.isEmpty())
        facts.usb = linkTargetName(folder + QStringLiteral("/device/subsystem")) == QLatin1String("usb");

    if (!folder.isEmpty()) {
        facts.isVirtual = sysfsIsVirtual(folder);
    } else {
        // Outside sysfs's namespace: hardware has a bus address (PCI, USB,
        // virtio), software interfaces report none or a word ("tun", "N/A").
        const QString &bus = drv.busInfo;
        // "0000:00:1f.6" has a colon and counts as hardware, "tun" does not. An empty bus string,
        // also left by a failed driver query, makes the interface virtual.
        facts.isVirtual = !(bus.contains(QLatin1Char(':')) || bus.startsWith(QLatin1String("usb")));
    }
    return facts;
}

// What getifaddrs tells about one interface, merged from its several entries. The hardware type
// stays -1 when no AF_PACKET entry was seen.
struct RawAdapter
{
    QString name;
    unsigned ifindex = 0;
    unsigned flags = 0;
    int hardwareType = -1; // ARPHRD_*
    QByteArray hardwareAddress;
    QString ipAddress;
};

// Driver "e1000e" on an Ethernet type gives "e1000e ethernet adapter"; a bridge gives "bridge
// ethernet adapter (virtual)". Loopback is never marked virtual, as that goes without saying.
QString describe(const QString &driver, int type, bool isVirtual)
{
    QString kind;
    switch (type) {
    case AdapterTypeWireless: kind = QStringLiteral("wireless adapter"); break;
    case AdapterTypeEthernet: kind = QStringLiteral("ethernet adapter"); break;
    case AdapterTypeLoopback: kind = QStringLiteral("loopback interface"); break;
    default: kind = QStringLiteral("network interface"); break;
    }
    QString text = driver.isEmpty() ? kind : driver + QLatin1Char(' ') + kind;
    if (isVirtual && type != AdapterTypeLoopback)
        text += QStringLiteral(" (virtual)");
    return text;
}

} // namespace

// Merges the address entries by interface first, then adds gateways and driver facts to each. No
// value means the interfaces could not be read at all, unlike an empty list; unreadable routes or
// driver facts only leave details out.
std::optional<QList<NetworkAdapter>> listNetworkAdapters()
{
    struct ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0) {
        qCWarning(lcNetworkAdapters, "getifaddrs failed: %s", std::strerror(errno));
        return std::nullopt;
    }
    QMap<unsigned, RawAdapter> byIndex; // the system's order
    QHash<QString, unsigned> indexOf;
    for (const struct ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        const QString name = QString::fromLocal8Bit(entry->ifa_name);
        // Zero is no valid interface index, so it serves as "not looked up yet". Remembering the
        // index spares a system call for each further address of the same interface.
        unsigned index = indexOf.value(name, 0);
        if (index == 0) {
            index = ::if_nametoindex(entry->ifa_name);
            if (index == 0)
                continue; // vanished meanwhile
            indexOf.insert(name, index);
        }
        RawAdapter &raw = byIndex[index];
        raw.name = name;
        raw.ifindex = index;
        raw.flags = entry->ifa_flags;
        if (!entry->ifa_addr)
            continue;
        if (entry->ifa_addr->sa_family == AF_PACKET) {
            const auto *link = reinterpret_cast<const struct sockaddr_ll *>(entry->ifa_addr);
            raw.hardwareType = link->sll_hatype;
            // The reported length can exceed the 8 bytes of sll_addr, as with InfiniBand's 20-byte
            // addresses; the limit keeps the copy inside the field.
            const int length = qMin<int>(link->sll_halen, int(sizeof(link->sll_addr)));
            raw.hardwareAddress = QByteArray(reinterpret_cast<const char *>(link->sll_addr), length);
        } else if (entry->ifa_addr->sa_family == AF_INET && raw.ipAddress.isEmpty()) {
            // Only the first IPv4 address of an interface is kept. QHostAddress takes the number
            // in host byte order, hence ntohl.
            const auto *in = reinterpret_cast<const struct sockaddr_in *>(entry->ifa_addr);
            raw.ipAddress = QHostAddress(ntohl(in->sin_addr.s_addr)).toString();
        }
    }
    ::freeifaddrs(list);

    QFile routeFile(QStringLiteral("/proc/net/route"));
    QHash<QString, QString> gateways;
    if (routeFile.open(QIODevice::ReadOnly))
        gateways = defaultGatewaysFromRouteTable(routeFile.readAll());
    else
        qCWarning(lcNetworkAdapters) << "cannot read /proc/net/route:" << routeFile.errorString();

    IoctlSocket socket;
    QList<NetworkAdapter> adapters;
    adapters.reserve(byIndex.size());
    for (const RawAdapter &raw : qAsConst(byIndex)) {
        NetworkAdapter adapter;
        adapter.name = raw.name;
        // An address of nothing but zeros means there is none, as on loopback. It is left out
        // here, before adapterFacts uses the address to match the sysfs folder.
        const QByteArray zeros(raw.hardwareAddress.size(), '\0');
        if (raw.hardwareAddress != zeros)
            adapter.hardwareAddress = raw.hardwareAddress;
        const Facts facts = adapterFacts(socket.fd(), raw.name, raw.ifindex, adapter.hardwareAddress);
        // The order matters: Wi-Fi interfaces usually report ARPHRD_ETHER as well, so wireless
        // must be tested before Ethernet.
        if ((raw.flags & IFF_LOOPBACK) || raw.hardwareType == ARPHRD_LOOPBACK)
            adapter.type = AdapterTypeLoopback;
        else if (facts.wireless)
            adapter.type = AdapterTypeWireless;
        else if (raw.hardwareType == ARPHRD_ETHER)
            adapter.type = AdapterTypeEthernet;
        else
            adapter.type = AdapterTypeOther;
        adapter.usb = facts.usb;
        adapter.description = describe(facts.driver, adapter.type, facts.isVirtual);
        // Like a disconnected adapter elsewhere, a link that is down or has no
        // carrier shows no address and no gateway.
        const bool linkUp = (raw.flags & IFF_UP) && (raw.flags & IFF_RUNNING);
        if (linkUp && !raw.ipAddress.isEmpty()) {
            adapter.ipAddress = raw.ipAddress;
            adapter.gateway = gateways.value(raw.name, kNoAddress);
        }
        adapters.append(adapter);
    }
    return adapters;
}

// The address burnt into the hardware, which stays the same when the current one is changed by
// software. No value when the driver does not tell it.
std::optional<QByteArray> permanentHardwareAddress(const QString &name)
{
    IoctlSocket socket;
    struct ifreq request;
    std::memset(&request, 0, sizeof(request));
    if (socket.fd() < 0 || !fillName(request.ifr_name, name))
        return std::nullopt;
    constexpr int kMaxAddressBytes = 32; // MAX_ADDR_LEN
    // The kernel writes the address straight after the structure's header, so the buffer holds
    // both, aligned for the structure. The size field gives the room on the way in and the address
    // length on the way out.
    alignas(struct ethtool_perm_addr) unsigned char buffer[sizeof(struct ethtool_perm_addr) + kMaxAddressBytes];
    std::memset(buffer, 0, sizeof(buffer));
    auto *query = reinterpret_cast<struct ethtool_perm_addr *>(buffer);
    query->cmd = ETHTOOL_GPERMADDR;
    query->size = kMaxAddressBytes;
    request.ifr_data = reinterpret_cast<char *>(query);
    if (::ioctl(socket.fd(), SIOCETHTOOL, &request) != 0) {
        qCDebug(lcNetworkAdapters) << "no permanent address for" << name << std::strerror(errno);
        return std::nullopt;
    }
    const int size = qMin<int>(int(query->size), kMaxAddressBytes);
    const QByteArray address(reinterpret_cast<const char *>(query->data), size);
    // Drivers that never learnt a burnt-in address report zeros here.
    if (size < 6 || address == QByteArray(size, '\0'))
        return std::nullopt;
    return address;
}

// An empty name or one with no interface is simply not USB.
bool isUsbAdapter(const QString &name)
{
    IoctlSocket socket;
    const QByteArray local = name.toLocal8Bit();
    const unsigned index = local.isEmpty() ? 0 : ::if_nametoindex(local.constData());
    if (index == 0)
        return false;
    return adapterFacts(socket.fd(), name, index, currentHardwareAddress(socket.fd(), name)).usb;
}

// The name of the network the adapter is joined to. Empty stands alike for no such interface, not
// wireless and no name reported.
QString wirelessNetworkName(const QString &name)
{
    IoctlSocket socket;
    struct iwreq request;
    std::memset(&request, 0, sizeof(request));
    if (socket.fd() < 0 || !fillName(request.ifr_name, name))
        return QString();
    char essid[IW_ESSID_MAX_SIZE + 1];
    std::memset(essid, 0, sizeof(essid));
    request.u.essid.pointer = essid;
    request.u.essid.length = IW_ESSID_MAX_SIZE;
    if (::ioctl(socket.fd(), SIOCGIWESSID, &request) != 0)
        return QString();
    // The call replaces the length with that of the name. It is limited to the buffer before use,
    // and the text is taken by length, not up to a zero byte.
    const int length = qMin<int>(request.u.essid.length, IW_ESSID_MAX_SIZE);
    return QString::fromUtf8(essid, length);
}

} // namespace platform
