/*
 * Feeds hand-made route tables to the parser as text, so the machine's own routes play no part.
 * Small helpers turn dotted addresses into the hexadecimal words of the table and join them into
 * tab-separated lines under a header. The tests then check which interfaces get a default gateway
 * and which lines are passed over.
 */
#include "platform/linux/RouteTable.h"

#include <QHostAddress>
#include <QtEndian>
#include <QtTest>

namespace {

// An address as the kernel prints it: its network-order word read as a
// host-order number.
QByteArray word(const char *dotted)
{
    const quint32 value = qToBigEndian(QHostAddress(QString::fromLatin1(dotted)).toIPv4Address());
    return QByteArray::number(value, 16).toUpper().rightJustified(8, '0');
}

// The flags are hexadecimal text: bit 1 means the route is up, bit 2 that it goes through a
// gateway. The mask comes before the metric here, but after it in the line.
QByteArray route(const char *iface, const char *destination, const char *gateway, const char *flags,
                 const char *mask, const char *metric = "100")
{
    return QByteArray(iface) + '\t' + word(destination) + '\t' + word(gateway) + '\t' + flags + "\t0\t0\t"
           + metric + '\t' + word(mask) + "\t0\t0\t0\n";
}

const QByteArray kHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

} // namespace

class tst_RouteTable : public QObject
{
    Q_OBJECT
private slots:
    void wordFormat()
    {
        // The layout seen on little-endian machines, for the record.
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            QCOMPARE(word("192.168.0.1"), QByteArray("0100A8C0"));
    }

    void gateways()
    {
        const QByteArray table = kHeader
            + route("eth0", "192.168.0.0", "0.0.0.0", "0001", "255.255.255.0")   // on-link, no gateway
            + route("eth0", "0.0.0.0", "192.168.0.1", "0003", "0.0.0.0")
            + route("eth0", "0.0.0.0", "192.168.0.254", "0003", "0.0.0.0", "600") // a second default
            + route("wlan0", "10.1.0.0", "10.0.0.1", "0003", "255.255.0.0")       // not a default route
            + route("wlan0", "0.0.0.0", "10.0.0.1", "0003", "0.0.0.0")
            + route("tun0", "0.0.0.0", "0.0.0.0", "0001", "0.0.0.0")             // default without gateway
            + route("eth1", "0.0.0.0", "172.16.0.1", "0002", "0.0.0.0")          // not up
            + "garbage line\n"
            + "eth2\tzzzzzzzz\t00000000\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
        const QHash<QString, QString> gateways = platform::defaultGatewaysFromRouteTable(table);
        // A size of 2 shows that tun0, eth1, eth2 and the garbage line added no entry.
        QCOMPARE(gateways.size(), 2);
        // The gateway expected for eth0 is the one listed first, with metric 100 against 600.
        QCOMPARE(gateways.value("eth0"), QString("192.168.0.1"));
        QCOMPARE(gateways.value("wlan0"), QString("10.0.0.1"));
    }

    void emptyTables()
    {
        QVERIFY(platform::defaultGatewaysFromRouteTable(QByteArray()).isEmpty());
        QVERIFY(platform::defaultGatewaysFromRouteTable(kHeader).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_RouteTable)
#include "tst_RouteTable.moc"
