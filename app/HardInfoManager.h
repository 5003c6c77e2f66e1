// What the client tells receivers and services about this PC: the IPv4
// address it shows to a receiver, the addresses that lead somewhere through a
// gateway, the built-in wireless adapter's MAC text, the host name and the
// name of the active network. Every call asks the system afresh.
//
// Each user holds its own instance and calls it on its own thread; the class
// keeps no state. The selection rules are static functions over an adapter
// list, so they can be checked without the system's adapters.
#pragma once

#include "platform/ActiveNetworks.h"
#include "platform/NetworkAdapters.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class HardInfoManager : public QObject
{
    Q_OBJECT
public:
    using Adapter = platform::NetworkAdapter;
    using AdapterList = QList<platform::NetworkAdapter>;
    // The permanent address of the named adapter, nullopt when its driver
    // does not answer.
    using PermanentAddressLookup = std::function<std::optional<QByteArray>(const QString &adapterName)>;
    // The wireless network's name on the named adapter, empty when unknown.
    using WirelessNameLookup = std::function<QString(const QString &adapterName)>;

    static const QString kUnknownMac; // "UNKNOWN MAC"

    explicit HardInfoManager(QObject *parent = nullptr);
    ~HardInfoManager() override;

    // This PC's IPv4 address: the first wired adapter with a valid address,
    // else the last wireless one, else empty (logged as "ip is NULL").
    QString getLocalIP() const;
    // The addresses of wired and wireless adapters that have a gateway, in
    // adapter order (virtual adapters included); may hold one twice.
    static QStringList getAllLocalIPs();
    // Same as queryWirelessMacAddress().
    QString getMacAddress() const;
    // The built-in wireless adapter's permanent address in colon form, else
    // its current address in plain form, else "UNKNOWN MAC".
    QString queryWirelessMacAddress() const;
    // "001a2b3c4d5e" -> "00:1a:2b:3c:4d:5e": a colon after every pair but
    // the last; texts shorter than four characters stay as they are.
    static QString formatMacAddress(const QString &plainText);
    static bool isUsbAdapter(const QString &adapterName);
    QString getHostName() const;
    // The active wireless network's name, "Ethernet" for a wired network,
    // "NULL" when offline. Asks the network manager (at most
    // kNetworkManagerTimeoutMs) and, where none answers, the adapters.
    QString getNetworkName() const;
    // 1 wired, 2 wireless, 3 neither (the walk of getLocalIP).
    static int getNetworkType();
    // Hardware facts the client does not use, read from the firmware tables,
    // the machine id and the disk that holds the root file system; a fact
    // that cannot be read is empty.
    // "Vendor:<vendor>\r\nUUID:<product UUID, else machine id>\r\nSignature:<disk signature>"
    QString getMachineInfo() const;
    QString getBiosSerialNumber() const;
    // signatureText of the system disk's serial number.
    QString getDiskSignature() const;
    // Twelve characters from a disk identifier: its letters and digits, the
    // last twelve of a longer one, a shorter one followed by zeros; empty
    // when nothing but zeros is left.
    static QString signatureText(const QString &identifier);
    // The folder the hardware facts are read below ("/"; tests use a folder
    // laid out like it).
    void setSystemRoot(const QString &root) { m_systemRoot = root; }
    // "00:1a:2b:3c:4d:5e" -> its bytes (at most six; parts that are not
    // hexadecimal give 0).
    static QByteArray macTextToBytes(const QString &colonText);

    static constexpr int kNetworkManagerTimeoutMs = 500;

    // --- Rules over an adapter list ---
    // The description (lower-cased) names "vmware" or "virtual".
    static bool isExcludedAsVirtual(const Adapter &adapter);
    // The description names "ethernet" (any case) or "PCI" (capitals), or
    // the type is Ethernet. A wireless card described with "PCI" is wired.
    static bool isWired(const Adapter &adapter);
    static bool isWireless(const Adapter &adapter);
    // The address text is neither "0.0.0.0" nor "127.0.0.1".
    static bool hasValidAddress(const Adapter &adapter);
    // Twelve lower-case hex digits of the first six bytes, no separators.
    static QString plainMacText(const QByteArray &address);

    static QString selectLocalIP(const AdapterList &adapters);
    static QStringList selectAllLocalIPs(const AdapterList &adapters);
    static int selectNetworkType(const AdapterList &adapters);
    static QString selectWirelessMac(const AdapterList &adapters, const PermanentAddressLookup &permanentAddress);
    static QString selectNetworkName(const platform::NetworkState &state);
    // What the adapters tell when no network manager answers: each usable
    // wired or wireless adapter with a valid address is an active network.
    static platform::NetworkState networkStateFromAdapters(const AdapterList &adapters,
                                                           const WirelessNameLookup &wirelessName);

private:
    QString m_systemRoot = QStringLiteral("/");
};
