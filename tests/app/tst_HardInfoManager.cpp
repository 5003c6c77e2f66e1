/*
 * Checks how adapters, MAC addresses, network names and hardware identifiers are selected and
 * formatted, using made-up data instead of the machine's own. Most tests hand an adapter list, a
 * network state or a lookup function straight to static functions of HardInfoManager and compare
 * the result. The hardware test instead builds a small system tree in a temporary directory and
 * points an instance at it before asking anything. Log output is part of the checked behaviour: a
 * collector registered for the whole run copies messages into a shared list, which is emptied
 * before each test function and data row.
 */
#include "app/HardInfoManager.h"
#include "app/QsLog.h"
#include "app/QsLogDest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::AdapterTypeEthernet;
using platform::AdapterTypeLoopback;
using platform::AdapterTypeOther;
using platform::AdapterTypeWireless;
using Adapter = HardInfoManager::Adapter;
using AdapterList = HardInfoManager::AdapterList;
using Bearer = platform::ActiveNetwork::Bearer;

// Test columns pass their values through Qt's meta-type system, so custom types must be declared
// here, at global scope and ahead of the first addColumn or QFETCH that needs them.
Q_DECLARE_METATYPE(platform::NetworkAdapter)
Q_DECLARE_METATYPE(platform::NetworkState)

namespace {

Adapter adapter(const QString &name, const QString &description, int type, const QString &ip,
                const QString &gateway = QStringLiteral("0.0.0.0"),
                const QByteArray &mac = QByteArray::fromHex("001a2b3c4d5e"), bool usb = false)
{
    Adapter a;
    a.name = name;
    a.description = description;
    a.type = type;
    a.ipAddress = ip;
    a.gateway = gateway;
    a.hardwareAddress = mac;
    a.usb = usb;
    return a;
}

// Shared by several tests. Both real adapters have a gateway, so they qualify for
// selectAllLocalIPs as well as for selectLocalIP; the loopback one has neither a gateway nor a
// hardware address.
const Adapter kWired = adapter("eth0", "e1000e ethernet adapter", AdapterTypeEthernet, "192.168.1.10", "192.168.1.1");
const Adapter kWifi = adapter("wlan0", "iwlwifi wireless adapter", AdapterTypeWireless, "10.0.0.7", "10.0.0.1");
const Adapter kLoopback = adapter("lo", "loopback interface", AdapterTypeLoopback, "127.0.0.1", "0.0.0.0", QByteArray());

// Filled by collect() and cleared by init(), so a test sees only the lines logged during its own
// row.
QStringList g_logLines;
// The level argument is ignored because the message text already carries it: the tests look for
// "debug: " inside the line.
void collect(const QString &message, QsLogging::LogLevel)
{
    g_logLines.append(message);
}

// Keeps the networks in the order given. That order matters, since the first of two wireless
// networks supplies the name.
platform::NetworkState state(bool online, const QList<QPair<Bearer, QString>> &networks)
{
    platform::NetworkState s;
    s.online = online;
    for (const auto &n : networks) {
        platform::ActiveNetwork network;
        network.bearer = n.first;
        network.name = n.second;
        s.active.append(network);
    }
    return s;
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the slot of the
// same name. The order of the rows does not matter, as no row leaves state behind for the next.
class tst_HardInfoManager : public QObject
{
    Q_OBJECT
private slots:
    // The lines under test are logged at debug level, so the threshold must be lowered to that
    // level or the collector would receive none of them.
    void initTestCase()
    {
        QsLogging::LogDispatcher::instance()->setLevel(QsLogging::DebugLevel);
        QsLogging::LogDispatcher::instance()->addDestination(m_collector);
    }
    // The dispatcher is a singleton that does not belong to this object, so the collector is taken
    // out again once the tests are done.
    void cleanupTestCase() { QsLogging::LogDispatcher::instance()->removeDestination(m_collector); }
    // Qt Test calls this before each data row too. Without it the exact line counts in localIP and
    // macLogLines would include lines of earlier rows.
    void init() { g_logLines.clear(); }

    // The expected type is 1 when a wired address is chosen, 2 for a wireless one and 3 when no
    // adapter qualifies.
    void localIP_data()
    {
        QTest::addColumn<AdapterList>("adapters");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("networkType");

        const Adapter wifi2 = adapter("wlan1", "ath9k wireless adapter", AdapterTypeWireless, "10.0.1.9");
        const Adapter wired2 = adapter("eth1", "r8169 ethernet adapter", AdapterTypeEthernet, "172.16.0.4");
        const Adapter pciWifi = adapter("wlp2s0", "Intel PCI wireless card", AdapterTypeWireless, "10.0.2.5");
        const Adapter vmware = adapter("vmnet1", "VMware Network Adapter", AdapterTypeEthernet, "192.168.56.1");
        // The marker stands in capitals inside the description, so this row holds only if the
        // comparison ignores case.
        const Adapter virtualUpper = adapter("br0", "bridge ethernet adapter (VIRTUAL)", AdapterTypeEthernet, "10.9.9.9");
        const Adapter noAddress = adapter("eth2", "igb ethernet adapter", AdapterTypeEthernet, "0.0.0.0");
        const Adapter loopAddress = adapter("eth3", "igb ethernet adapter", AdapterTypeEthernet, "127.0.0.1");
        // This adapter and the next both have type Other and a valid address. Only the word
        // "Ethernet" in the second one's description makes it count as wired.
        const Adapter tunnel = adapter("tun0", "tun network interface", AdapterTypeOther, "10.8.0.2");
        const Adapter describedEthernet = adapter("x0", "Some Ethernet thing", AdapterTypeOther, "10.3.3.3");

        QTest::newRow("only wireless") << AdapterList{kLoopback, kWifi} << "10.0.0.7" << 2;
        // The wireless adapter comes first, so the walk may not stop at the first usable address:
        // it has to go on looking for a wired one.
        QTest::newRow("wired anywhere beats wireless") << AdapterList{kWifi, kWired} << "192.168.1.10" << 1;
        QTest::newRow("first wired wins") << AdapterList{wired2, kWired} << "172.16.0.4" << 1;
        QTest::newRow("last wireless wins") << AdapterList{kWifi, wifi2} << "10.0.1.9" << 2;
        // "PCI" in the description outweighs the wireless type. As the first adapter counted as
        // wired, pciWifi beats the real wired one behind it, and the network type becomes 1 as
        // well.
        QTest::newRow("wireless with PCI counts as wired") << AdapterList{kWifi, pciWifi, kWired} << "10.0.2.5" << 1;
        QTest::newRow("vmware never chosen") << AdapterList{vmware, kWifi} << "10.0.0.7" << 2;
        QTest::newRow("virtual in any case never chosen") << AdapterList{virtualUpper} << "" << 3;
        QTest::newRow("invalid addresses never chosen") << AdapterList{noAddress, loopAddress, kLoopback} << "" << 3;
        QTest::newRow("other types ignored") << AdapterList{tunnel} << "" << 3;
        QTest::newRow("ethernet in the description") << AdapterList{describedEthernet} << "10.3.3.3" << 1;
        QTest::newRow("no adapters") << AdapterList{} << "" << 3;
    }
    void localIP()
    {
        QFETCH(AdapterList, adapters);
        QFETCH(QString, address);
        QFETCH(int, networkType);
        // Address and type come from two independent calls on the same list. They have to follow
        // the same rules, or the program would report a type that does not fit the address.
        QCOMPARE(HardInfoManager::selectLocalIP(adapters), address);
        QCOMPARE(HardInfoManager::selectNetworkType(adapters), networkType);
        // An empty result must leave exactly one log line across both calls above, so only one of
        // them may report it. A successful choice logs nothing.
        if (address.isEmpty())
            QVERIFY2(g_logLines.size() == 1 && g_logLines.first().contains(QLatin1String("debug: ip is NULL")),
                     qPrintable(g_logLines.join('|')));
        else
            QVERIFY(g_logLines.isEmpty());
    }

    // The rules differ from localIP: an adapter needs a gateway to be listed, and a virtual one is
    // accepted if it has one.
    void allLocalIPs_data()
    {
        QTest::addColumn<AdapterList>("adapters");
        QTest::addColumn<QStringList>("addresses");
        const Adapter vmware =
            adapter("vmnet8", "VMware Virtual Ethernet Adapter", AdapterTypeEthernet, "192.168.56.1", "192.168.56.2");
        // The same address without a gateway is chosen by selectLocalIP in the row "first wired
        // wins", yet it is left out here.
        const Adapter noGateway = adapter("eth1", "igb ethernet adapter", AdapterTypeEthernet, "172.16.0.4");
        // This adapter and the tunnel both have a gateway, so only the loopback address and the
        // adapter type can keep them out.
        const Adapter loopAddress =
            adapter("eth3", "igb ethernet adapter", AdapterTypeEthernet, "127.0.0.1", "127.0.0.2");
        const Adapter tunnel = adapter("tun0", "tun network interface", AdapterTypeOther, "10.8.0.2", "10.8.0.1");
        const Adapter twin = adapter("eth9", "igb ethernet adapter", AdapterTypeEthernet, "192.168.1.10", "192.168.1.1");

        QTest::newRow("adapter order") << AdapterList{kWifi, kLoopback, kWired}
                                       << QStringList{"10.0.0.7", "192.168.1.10"};
        QTest::newRow("virtual listed with a gateway") << AdapterList{vmware} << QStringList{"192.168.56.1"};
        QTest::newRow("no gateway, invalid address, other type")
            << AdapterList{noGateway, loopAddress, tunnel} << QStringList{};
        // Duplicates are kept: the result has one entry per qualifying adapter and is not a set of
        // addresses.
        QTest::newRow("one address twice") << AdapterList{kWired, twin}
                                           << QStringList{"192.168.1.10", "192.168.1.10"};
    }
    void allLocalIPs()
    {
        QFETCH(AdapterList, adapters);
        QFETCH(QStringList, addresses);
        QCOMPARE(HardInfoManager::selectAllLocalIPs(adapters), addresses);
    }

    // Two sources compete. A permanent address reported by the driver comes back with colons,
    // while the adapter's current address is only the fallback and comes back as plain digits, so
    // the format tells which source was used.
    void wirelessMac_data()
    {
        QTest::addColumn<AdapterList>("adapters");
        QTest::addColumn<QStringList>("answering"); // adapters whose driver reports a permanent address
        QTest::addColumn<QString>("mac");

        const QByteArray current = QByteArray::fromHex("001a2b3c4d5e");
        const Adapter builtIn = adapter("wlan0", "iwlwifi wireless adapter", AdapterTypeWireless, "0.0.0.0",
                                        "0.0.0.0", current);
        const Adapter usbStick = adapter("wlx1", "rtl8xxxu wireless adapter", AdapterTypeWireless, "10.0.0.2",
                                         "0.0.0.0", QByteArray::fromHex("aabbccddeeff"), true);
        const Adapter direct = adapter("p2p0", "Wi-Fi Direct Virtual Adapter", AdapterTypeWireless, "0.0.0.0",
                                       "0.0.0.0", QByteArray::fromHex("0a0b0c0d0e0f"));
        const Adapter vm = adapter("vw0", "VMWARE wireless", AdapterTypeWireless, "0.0.0.0", "0.0.0.0",
                                   QByteArray::fromHex("0a0b0c0d0e0f"));
        const Adapter zeros = adapter("wlan2", "iwlwifi wireless adapter", AdapterTypeWireless, "0.0.0.0",
                                      "0.0.0.0", QByteArray(6, '\0'));
        const Adapter second = adapter("wlan3", "mt7921e wireless adapter", AdapterTypeWireless, "0.0.0.0",
                                       "0.0.0.0", QByteArray::fromHex("112233445566"));
        const Adapter pci = adapter("wlan4", "PCI wireless", AdapterTypeWireless, "0.0.0.0", "0.0.0.0",
                                    QByteArray::fromHex("A1B2C3D4E5F6"));

        QTest::newRow("driver answers") << AdapterList{builtIn} << QStringList{"wlan0"} << "00:1a:2b:3c:4d:5e";
        QTest::newRow("driver silent") << AdapterList{builtIn} << QStringList{} << "001a2b3c4d5e";
        QTest::newRow("usb stick only") << AdapterList{usbStick} << QStringList{"wlx1"} << "UNKNOWN MAC";
        // The stick would answer too and comes first in the list, so the result shows that USB
        // adapters are passed over, not merely ranked lower.
        QTest::newRow("usb stick skipped") << AdapterList{usbStick, builtIn} << QStringList{"wlx1", "wlan0"}
                                           << "00:1a:2b:3c:4d:5e";
        QTest::newRow("direct and vmware skipped") << AdapterList{direct, vm} << QStringList{"p2p0", "vw0"}
                                                   << "UNKNOWN MAC";
        QTest::newRow("wired ignored") << AdapterList{kWired} << QStringList{"eth0"} << "UNKNOWN MAC";
        // An all-zero current address counts as no address. In the next row the same zeros come
        // from the driver and are accepted and formatted as they are.
        QTest::newRow("current zeros, silent") << AdapterList{zeros} << QStringList{} << "UNKNOWN MAC";
        QTest::newRow("permanent zeros") << AdapterList{zeros} << QStringList{"wlan2"} << "00:00:00:00:00:00";
        // With no driver answering, each usable current address replaces the one before it, so the
        // second adapter's wins.
        QTest::newRow("last current address") << AdapterList{builtIn, second} << QStringList{} << "112233445566";
        QTest::newRow("first answer ends the walk") << AdapterList{builtIn, second}
                                                    << QStringList{"wlan0", "wlan3"} << "00:1a:2b:3c:4d:5e";
        // The first adapter has already supplied a fallback, 001a2b3c4d5e, but an answer from a
        // later driver still takes precedence over it.
        QTest::newRow("later answer") << AdapterList{builtIn, second} << QStringList{"wlan3"}
                                      << "11:22:33:44:55:66";
        // "PCI" turns a wireless adapter into a wired one for selectLocalIP, but not here. The row
        // also shows that the hex digits come out in lower case.
        QTest::newRow("type decides, not PCI") << AdapterList{pci} << QStringList{} << "a1b2c3d4e5f6";
        QTest::newRow("none") << AdapterList{} << QStringList{} << "UNKNOWN MAC";
    }
    void wirelessMac()
    {
        QFETCH(AdapterList, adapters);
        QFETCH(QStringList, answering);
        QFETCH(QString, mac);
        QStringList asked;
        // Stands in for the query to the driver. It records each name it is asked about, so the
        // test can also check which adapters were never queried; nullopt means the driver reports
        // nothing.
        const auto lookup = [&](const QString &name) -> std::optional<QByteArray> {
            asked.append(name);
            if (!answering.contains(name))
                return std::nullopt;
            for (const Adapter &a : adapters) {
                if (a.name == name)
                    return a.hardwareAddress; // the permanent address equals the current one here
            }
            return std::nullopt;
        };
        QCOMPARE(HardInfoManager::selectWirelessMac(adapters, lookup), mac);
        // Excluded adapters must be dropped before the lookup, not after it: USB, wired and Wi-Fi
        // Direct adapters are not even asked.
        QVERIFY(!asked.contains("wlx1") && !asked.contains("eth0") && !asked.contains("p2p0"));
        // The closing log line repeats the returned text exactly, with colons or without. It is
        // checked only when an address was found.
        if (mac != HardInfoManager::kUnknownMac)
            QVERIFY(g_logLines.last().contains("debug: MAC:" + mac));
    }

    void macLogLines()
    {
        // The current address differs from the one the lookup returns, so the log lines for the
        // two cannot be confused and the result must be the permanent one.
        const Adapter wifi = adapter("wlan0", "iwlwifi wireless adapter", AdapterTypeWireless, "0.0.0.0",
                                     "0.0.0.0", QByteArray::fromHex("001a2b3c4d5e"));
        HardInfoManager::selectWirelessMac(AdapterList{wifi}, [](const QString &) {
            return std::optional<QByteArray>(QByteArray::fromHex("00aabbccddee"));
        });
        // Four lines describe the single adapter and one closing line gives the result. The
        // labels, tabs and newlines are compared literally, so changing the log format means
        // changing this test.
        QCOMPARE(g_logLines.size(), 5);
        QVERIFY(g_logLines.at(0).contains("debug: \tAdapter Name: \twlan0\n"));
        QVERIFY(g_logLines.at(1).contains("debug: \tAdapter Desc: \tiwlwifi wireless adapter\n"));
        QVERIFY(g_logLines.at(2).contains("debug: \tAdapter current address: \t001a2b3c4d5e\n"));
        QVERIFY(g_logLines.at(3).contains("debug: \tAdapter origin mac address: \t00:aa:bb:cc:dd:ee\n"));
        QVERIFY(g_logLines.at(4).contains("debug: MAC:00:aa:bb:cc:dd:ee"));
    }

    // A colon goes in only where a full pair of digits follows. "abcd" becomes "ab:cd", but "abc"
    // stays whole, and the odd thirteenth digit stays attached to the last pair as "5e7".
    void formatMacAddress_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("twelve") << "001a2b3c4d5e" << "00:1a:2b:3c:4d:5e";
        QTest::newRow("thirteen") << "001a2b3c4d5e7" << "00:1a:2b:3c:4d:5e7";
        QTest::newRow("four") << "abcd" << "ab:cd";
        QTest::newRow("three") << "abc" << "abc";
        QTest::newRow("empty") << "" << "";
    }
    void formatMacAddress()
    {
        QFETCH(QString, plain);
        QFETCH(QString, formatted);
        QCOMPARE(HardInfoManager::formatMacAddress(plain), formatted);
    }

    void macTexts()
    {
        QCOMPARE(HardInfoManager::plainMacText(QByteArray::fromHex("0A0B0C0D0E0F")), QString("0a0b0c0d0e0f"));
        // Eight bytes go in, but only the first six are written, giving twelve digits.
        QCOMPARE(HardInfoManager::plainMacText(QByteArray::fromHex("0102030405060708")), QString("010203040506"));

        QCOMPARE(HardInfoManager::macTextToBytes("00:1a:2B:3c:4d:5e"), QByteArray::fromHex("001a2b3c4d5e"));
        // Empty parts are skipped and do not become zero bytes: "00::1a:" has two parts with
        // digits and gives two bytes.
        QCOMPARE(HardInfoManager::macTextToBytes("00::1a:"), QByteArray::fromHex("001a"));
        // Single digits are valid parts, and parsing stops after six bytes, so 7 and 8 are
        // dropped.
        QCOMPARE(HardInfoManager::macTextToBytes("1:2:3:4:5:6:7:8"), QByteArray::fromHex("010203040506"));
        // A part that is not hexadecimal becomes 0, and a value too large for a byte keeps its low
        // eight bits: 1ff becomes ff.
        QCOMPARE(HardInfoManager::macTextToBytes("zz:1ff"), QByteArray::fromHex("00ff"));
        // Results are values: a later call does not change an earlier result.
        const QByteArray first = HardInfoManager::macTextToBytes("aa:bb:cc:dd:ee:ff");
        const QByteArray second = HardInfoManager::macTextToBytes("11:22");
        // The first result is compared only after the second call, which would expose a buffer
        // shared between calls.
        QCOMPARE(first, QByteArray::fromHex("aabbccddeeff"));
        QCOMPARE(second, QByteArray::fromHex("1122"));
    }

    void manyAdapters()
    {
        // No fixed cap on the list: the 40th adapter is the wired one.
        AdapterList adapters;
        // The tunnels have valid addresses and a gateway, so only their type keeps them out of
        // both results.
        for (int i = 0; i < 39; ++i)
            adapters.append(adapter(QString("tun%1").arg(i), "tun network interface", AdapterTypeOther,
                                    QString("10.8.0.%1").arg(i + 1), "10.8.0.254"));
        adapters.append(kWired);
        QCOMPARE(HardInfoManager::selectLocalIP(adapters), QString("192.168.1.10"));
        QCOMPARE(HardInfoManager::selectAllLocalIPs(adapters), QStringList{"192.168.1.10"});
    }

    // "NULL" is a literal four-letter text meaning no network, not a null string. Being offline
    // gives it even when a wireless network is listed.
    void networkName_data()
    {
        QTest::addColumn<platform::NetworkState>("networkState");
        QTest::addColumn<QString>("name");
        QTest::newRow("offline") << state(false, {{Bearer::Wlan, "Office"}}) << "NULL";
        QTest::newRow("wireless beats ethernet")
            << state(true, {{Bearer::Ethernet, "Wired 1"}, {Bearer::Wlan, "Office"}, {Bearer::Wlan, "Guest"}})
            << "Office";
        // A wired connection is reported as the fixed word "Ethernet", not by its own name "Wired
        // 1". Wireless networks are reported by name.
        QTest::newRow("ethernet") << state(true, {{Bearer::Other, "vpn"}, {Bearer::Ethernet, "Wired 1"}})
                                  << "Ethernet";
        QTest::newRow("other only") << state(true, {{Bearer::Other, "vpn"}}) << "NULL";
        QTest::newRow("online, nothing active") << state(true, {}) << "NULL";
    }
    void networkName()
    {
        QFETCH(platform::NetworkState, networkState);
        QFETCH(QString, name);
        QCOMPARE(HardInfoManager::selectNetworkName(networkState), name);
    }

    void networkStateFromAdapters()
    {
        const Adapter vmware = adapter("vmnet1", "VMware Network Adapter", AdapterTypeEthernet, "192.168.56.1");
        const Adapter wifi2 = adapter("wlan1", "ath9k wireless adapter", AdapterTypeWireless, "10.0.1.9");
        // Knows the network of wlan0 only. For wlan1 it returns an empty string, as for an
        // interface whose network name cannot be read.
        const auto ssid = [](const QString &name) {
            return name == QLatin1String("wlan0") ? QStringLiteral("Office") : QString();
        };
        platform::NetworkState s =
            HardInfoManager::networkStateFromAdapters(AdapterList{kLoopback, vmware, kWired, kWifi, wifi2}, ssid);
        QVERIFY(s.online);
        // Of five adapters, loopback and the virtual one are dropped. The other three keep their
        // order, which the index checks below rely on.
        QCOMPARE(s.active.size(), 3);
        QCOMPARE(s.active.at(0).bearer, Bearer::Ethernet);
        QCOMPARE(s.active.at(1).name, QString("Office"));
        QCOMPARE(s.active.at(2).name, QString()); // no SSID known: no name, not the interface's
        QCOMPARE(HardInfoManager::selectNetworkName(s), QString("Office"));

        s = HardInfoManager::networkStateFromAdapters(AdapterList{kLoopback, wifi2}, ssid);
        // An unnamed wireless network gives an empty name and not "NULL", so callers can tell
        // connected but unnamed from no network at all.
        QCOMPARE(HardInfoManager::selectNetworkName(s), QString());

        s = HardInfoManager::networkStateFromAdapters(AdapterList{kLoopback, vmware}, ssid);
        // Adapters that are filtered out do not count as a connection, although the virtual one
        // has a valid address.
        QVERIFY(!s.online);
        QCOMPARE(HardInfoManager::selectNetworkName(s), QString("NULL"));
    }

    // The hardware facts come from a tree laid out like the system's: the
    // firmware tables, the machine id, and the disk under the root file
    // system found through mountinfo and the block-device numbers.
    void hardwareFacts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("bios");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("machineInfo");
        QTest::newRow("partition of a disk with a serial")
            << "partition" << "PF2ABCDE" << "8NB0K123456W"
            << "Vendor:LENOVO\r\nUUID:4c4c4544-0042-3010-8052-b4c04f4d4e32\r\nSignature:8NB0K123456W";
        QTest::newRow("mapped device over an NVMe disk with a world-wide id")
            << "mapped" << "PF2ABCDE" << "88b91b5c2f01"
            << "Vendor:LENOVO\r\nUUID:4c4c4544-0042-3010-8052-b4c04f4d4e32\r\nSignature:88b91b5c2f01";
        // Without a firmware UUID the machine id takes its place, written without dashes as it
        // stands in its file.
        QTest::newRow("unreadable firmware, short serial, no product UUID")
            << "short" << "" << "QM0001000000" << "Vendor:\r\nUUID:0f1e2d3c4b5a69788796a5b4c3d2e1f0\r\nSignature:QM0001000000";
        QTest::newRow("root on no disk") << "nodisk" << "PF2ABCDE" << ""
            << "Vendor:LENOVO\r\nUUID:4c4c4544-0042-3010-8052-b4c04f4d4e32\r\nSignature:";
        QTest::newRow("nothing readable") << "empty" << "" << "" << "Vendor:\r\nUUID:\r\nSignature:";
    }
    // Builds the tree for one layout, then reads the serial number, the signature and the combined
    // text from it. The directory is new for each row, so files of one layout cannot leak into the
    // next.
    void hardwareFacts()
    {
        QFETCH(QString, layout);
        QFETCH(QString, bios);
        QFETCH(QString, signature);
        QFETCH(QString, machineInfo);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        // Paths start with a slash and are appended to the root, and parent directories are made
        // on demand. The file closes when the lambda returns, so its content is on disk before
        // anything reads it.
        auto write = [&root](const QString &path, const QByteArray &text) {
            QVERIFY(QDir(root).mkpath(QFileInfo(root + path).path()));
            QFile f(root + path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        // The target gets the temporary root in front as well. Otherwise an absolute link would
        // lead out of the tree and into the real system.
        auto link = [&root](const QString &target, const QString &path) {
            QVERIFY(QDir(root).mkpath(QFileInfo(root + path).path()));
            QVERIFY(QFile::link(root + target, root + path));
        };
        // The /proc line comes first on purpose: the root file system has to be found by its mount
        // point "/", not by position. The placeholder takes the device's major:minor number.
        const QByteArray mountinfo = "22 1 0:21 / /proc rw - proc proc rw\n"
                                     "28 1 %1 / / rw,relatime - ext4 /dev/x rw\n";
        if (layout != QLatin1String("empty")) {
            // Written for each layout but "empty", so where a product UUID exists too, the
            // expected text shows that the product UUID is preferred.
            write("/etc/machine-id", "0f1e2d3c4b5a69788796a5b4c3d2e1f0\n");
            if (layout != QLatin1String("short")) {
                write("/sys/class/dmi/id/sys_vendor", "LENOVO\n");
                write("/sys/class/dmi/id/product_uuid", "4c4c4544-0042-3010-8052-b4c04f4d4e32\n");
                write("/sys/class/dmi/id/product_serial", "PF2ABCDE\n");
            }
        }
        if (layout == QLatin1String("partition")) {
            // replace() changes the array in place, so it works on a copy of the constant
            // template.
            write("/proc/self/mountinfo", QByteArray(mountinfo).replace("%1", "8:2"));
            // The signature is the last twelve characters after trimming: S3Z8NB0K123456W has
            // fifteen, so the leading S3Z is dropped.
            write("/sys/devices/pci0/ata1/block/sda/device/serial", "S3Z8NB0K123456W  \n");
            write("/sys/devices/pci0/ata1/block/sda/sda2/partition", "2\n");
            // Device 8:2 leads to the partition, which has no serial of its own. The search must
            // go up to its parent, sda, to find one.
            link("/sys/devices/pci0/ata1/block/sda/sda2", "/sys/dev/block/8:2");
        } else if (layout == QLatin1String("mapped")) {
            write("/proc/self/mountinfo", QByteArray(mountinfo).replace("%1", "254:0"));
            // This disk has no serial file, only a world-wide id. Its last twelve characters,
            // 88b91b5c2f01, are the expected signature.
            write("/sys/devices/pci0/nvme/nvme0/nvme0n1/wwid", "eui.0025388b91b5c2f01\n");
            write("/sys/devices/pci0/nvme/nvme0/nvme0n1/nvme0n1p3/partition", "3\n");
            write("/sys/devices/virtual/block/dm-0/dm/name", "root\n");
            // The mapped device 254:0 has no identifier. The path goes through its slaves
            // directory to the partition nvme0n1p3 and from there up to the disk that holds the
            // id.
            link("/sys/devices/pci0/nvme/nvme0/nvme0n1/nvme0n1p3", "/sys/devices/virtual/block/dm-0/slaves/nvme0n1p3");
            link("/sys/devices/virtual/block/dm-0", "/sys/dev/block/254:0");
        } else if (layout == QLatin1String("short")) {
            write("/proc/self/mountinfo", QByteArray(mountinfo).replace("%1", "253:0"));
            // Here the serial lies directly in the disk's directory, not under device/. Dropping
            // the dash leaves QM0001, which is filled up with six zeros to twelve characters.
            write("/sys/devices/virtio/block/vda/serial", "QM-0001\n");
            link("/sys/devices/virtio/block/vda", "/sys/dev/block/253:0");
        } else if (layout == QLatin1String("nodisk")) {
            // No entry for 0:31 is made under /sys/dev/block, as for a root file system without a
            // block device, so the signature stays empty while the firmware facts are still read.
            write("/proc/self/mountinfo", QByteArray(mountinfo).replace("%1", "0:31"));
        }

        HardInfoManager info;
        // Must come before the getters, or they would read the facts of the machine running the
        // test.
        info.setSystemRoot(root);
        QCOMPARE(info.getBiosSerialNumber(), bios);
        QCOMPARE(info.getDiskSignature(), signature);
        QCOMPARE(info.getMachineInfo(), machineInfo);
    }

    // Separators are removed first, then the text is cut or filled to twelve characters.
    // WD-WCC4N1234567 becomes WDWCC4N1234567, fourteen characters, of which the last twelve
    // remain.
    void signatureText_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("signature");
        QTest::newRow("long") << "WD-WCC4N1234567" << "WCC4N1234567";
        // Short identifiers are filled with zeros on the right, so the original characters stay in
        // front.
        QTest::newRow("short") << "12345" << "123450000000";
        // An identifier of nothing but zeros is treated like a missing one and gives an empty
        // text, not twelve zeros.
        QTest::newRow("zeros") << "0000-0000" << "";
        QTest::newRow("empty") << "" << "";
    }
    void signatureText()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, signature);
        QCOMPARE(HardInfoManager::signatureText(identifier), signature);
    }

private:
    // Kept as a member because removing the destination in cleanupTestCase takes the same pointer
    // that was added in initTestCase.
    QsLogging::DestinationPtr m_collector = QsLogging::makeFunctorDestination(&collect);
};

// Needs no display, as the tests use no windows. The moc file is included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_HardInfoManager)
#include "tst_HardInfoManager.moc"
