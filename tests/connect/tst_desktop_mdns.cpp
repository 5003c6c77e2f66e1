#include "connect/desktop_mdns.h"
#include "tests/support/FakeDiscoveryReceiver.h"
#include "tests/support/ThreadWakeups.h"

#include <QUdpSocket>
#include <QtTest>

Q_DECLARE_METATYPE(desktop_mdns::ReplyResult)

namespace {

using Result = desktop_mdns::ReplyResult;

QList<DeviceInfo> allRecords(const QSignalSpy &spy)
{
    QList<DeviceInfo> out;
    for (const QList<QVariant> &call : spy)
        out += call.at(0).value<QList<DeviceInfo>>();
    return out;
}

// The client listens on loopback and probes only 127.0.0.1:probePort.
void configure(desktop_mdns &client, quint16 probePort, int intervalMs)
{
    client.setListenAddress(QHostAddress::LocalHost);
    client.setListenPort(0);
    client.setProbePort(probePort);
    client.setProbeIntervalMs(intervalMs);
    client.setProbeTargetProvider([] { return QList<QHostAddress>{QHostAddress::LocalHost}; });
}

// A client on loopback probing one fake receiver, and the client's results.
struct LoopbackSearch
{
    FakeDiscoveryReceiver fake;
    desktop_mdns client;
    QSignalSpy results{&client, &desktop_mdns::notifyResults};

    // The fake answers or not as mode says; the client probes it every
    // intervalMs. True once the client listens and its first probe arrived.
    bool start(int intervalMs, FakeDiscoveryReceiver::Mode mode)
    {
        if (!fake.bind())
            return false;
        fake.setMode(mode);
        configure(client, fake.port(), intervalMs);
        client.startSearch();
        return QTest::qWaitFor([this] { return client.boundPort() != 0 && !fake.probes().isEmpty(); }, 10000);
    }

    // A datagram from the fake to the client.
    qint64 send(const QByteArray &datagram)
    {
        return fake.sendTo(datagram, QHostAddress::LocalHost, client.boundPort());
    }
};

} // namespace

class tst_desktop_mdns : public QObject
{
    Q_OBJECT
private slots:
    void probeBytes()
    {
        const QByteArray probe = desktop_mdns::probeDatagram();
        QCOMPARE(probe.size(), 50);
        QCOMPARE(probe, FakeDiscoveryReceiver::expectedProbe());
        QCOMPARE(probe.mid(12, 4), QByteArray("\0\0\0\x0D", 4));
        QCOMPARE(probe.mid(20, 13), QByteArray("FindZCloudBox"));
        QCOMPARE(probe.count('\0'), 50 - 14);
    }

    void parseReply_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sn");
        QTest::newRow("well formed") << QByteArray("ZCloudBox516:Room 1:8121:25123:56789:sn=0x3043ff:8") << Result::Record << "Room 1" << "0x3043ff";
        QTest::newRow("five fields") << QByteArray("ZCloudBox:Room:a:b:sn=0x40") << Result::Record << "Room" << "0x40";
        QTest::newRow("six fields") << QByteArray("ZCloudBox:Room:a:b:sn=0x40:sn=0x41") << Result::Record << "Room" << "0x41";
        QTest::newRow("no equals") << QByteArray("ZCloudBox:Room:a:b:c:d") << Result::MalformedMask << "" << "";
        QTest::newRow("second equals") << QByteArray("ZCloudBox:Room:a:b:sn=0x40=7") << Result::Record << "Room" << "0x40";
        QTest::newRow("zero byte") << QByteArray("ZCloudBox:Room:a:b:sn=0x40\0:sn=0x99", 35) << Result::Record << "Room" << "0x40";
        QTest::newRow("other case") << QByteArray("zcloudbox:Room:a:b:sn=0x40") << Result::NotReceiver << "" << "";
        QTest::newRow("four fields") << QByteArray("ZCloudBox:Room:a:sn=0x40") << Result::TooFewFields << "" << "";
        QTest::newRow("word cut by zero") << QByteArray("ZClo\0udBox:Room:a:b:sn=1", 24) << Result::NotReceiver << "" << "";
        QTest::newRow("empty") << QByteArray() << Result::NotReceiver << "" << "";
        QTest::newRow("markup name") << QByteArray("ZCloudBox:<b>Room</b>:a:b:sn=1") << Result::Record << "<b>Room</b>" << "1";
        QTest::newRow("empty mask") << QByteArray("ZCloudBox:Room:a:b:sn=") << Result::Record << "Room" << "";
        QTest::newRow("oversized") << QByteArray("ZCloudBox:Room:a:b:sn=1").append(QByteArray(4000, ' ')) << Result::Oversized << "" << "";
        QTest::newRow("bad UTF-8") << QByteArray("ZCloudBox:R\xff\xfe:a:b:sn=1") << Result::Record << QString::fromUtf8("R\xff\xfe") << "1";
    }
    void parseReply()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(Result, result);
        QFETCH(QString, name);
        QFETCH(QString, sn);
        DeviceInfo record;
        record.extra1 = 5;
        QCOMPARE(desktop_mdns::parseReply(datagram, QStringLiteral("10.0.0.9"), &record), result);
        if (result == Result::Record) {
            QCOMPARE(record.name, name);
            QCOMPARE(record.sn, sn);
            QCOMPARE(record.ip, QStringLiteral("10.0.0.9"));
            QCOMPARE(record.extra1, 0);
        }
    }

    void senderText()
    {
        QCOMPARE(desktop_mdns::senderIpText(QHostAddress("::ffff:192.168.1.20")), QStringLiteral("192.168.1.20"));
        QCOMPARE(desktop_mdns::senderIpText(QHostAddress("10.1.2.3")), QStringLiteral("10.1.2.3"));
    }

    void probeAndReply()
    {
        LoopbackSearch search;
        // The first probe goes out in the first pass.
        QVERIFY(search.start(300, FakeDiscoveryReceiver::Mode::Answer));
        QCOMPARE(search.fake.probes().first().senderPort, search.client.boundPort());
        QTRY_VERIFY_WITH_TIMEOUT(!search.results.isEmpty(), 10000);
        const DeviceInfo record = search.results.first().at(0).value<QList<DeviceInfo>>().first();
        QCOMPARE(record.name, QStringLiteral("Room 1"));
        QCOMPARE(record.ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(record.sn, QStringLiteral("0x3043ff"));
        // The probe keeps going out, and every reply is heard.
        QTRY_VERIFY_WITH_TIMEOUT(search.fake.probes().size() >= 3, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(allRecords(search.results).size() >= 3, 10000);
        search.client.stopSearch();
        QVERIFY(search.client.isFinished());
        QCOMPARE(search.client.boundPort(), quint16(0));
    }

    // Replies heard in one pass arrive in one list, in the order read;
    // while paused nothing is sent and replies wait in the socket.
    void pauseAndOnePass()
    {
        LoopbackSearch search;
        QVERIFY(search.start(200, FakeDiscoveryReceiver::Mode::Silent));
        search.client.setPause(true);
        QTest::qWait(100); // a pass in flight may still send
        const int probesBefore = search.fake.probes().size();
        search.send(FakeDiscoveryReceiver::replyFor("b", "0x1"));
        search.send(FakeDiscoveryReceiver::replyFor("a", "0x2"));
        search.send(FakeDiscoveryReceiver::replyFor("a", "0x2"));
        QTest::qWait(1000); // five probe intervals
        QCOMPARE(search.fake.probes().size(), probesBefore);
        QCOMPARE(search.results.size(), 0);
        search.client.setPause(false);
        QTRY_COMPARE_WITH_TIMEOUT(search.results.size(), 1, 10000);
        const QList<DeviceInfo> pass = search.results.first().at(0).value<QList<DeviceInfo>>();
        QCOMPARE(pass.size(), 3);
        QCOMPARE(pass.at(0).name, QStringLiteral("b"));
        QCOMPARE(pass.at(1), pass.at(2));
        QTRY_VERIFY_WITH_TIMEOUT(search.fake.probes().size() > probesBefore, 10000);
    }

    // Between probes, and while paused, the thread sleeps until a reply,
    // the next probe, a change of pause or a stop; a reply still gets
    // through at once and a stop is prompt.
    void sleepsBetweenProbes()
    {
        LoopbackSearch search;
        QVERIFY(search.start(60000, FakeDiscoveryReceiver::Mode::Silent));
        QTest::qWait(200);
        const auto wakeupsOver = [](int ms) {
            const qint64 before = threadwakeups::voluntarySwitches(QStringLiteral("desktop_mdns"));
            QTest::qWait(ms);
            return before < 0 ? before : threadwakeups::voluntarySwitches(QStringLiteral("desktop_mdns")) - before;
        };
        // Passes of 100 ms woke ten times a second, paused ones fifty.
        qint64 wakeups = wakeupsOver(1000);
        QVERIFY2(wakeups >= 0 && wakeups <= 2, qPrintable(QString::number(wakeups)));
        search.client.setPause(true);
        QTest::qWait(100);
        wakeups = wakeupsOver(1000);
        QVERIFY2(wakeups >= 0 && wakeups <= 2, qPrintable(QString::number(wakeups)));
        search.client.setPause(false);

        search.send(FakeDiscoveryReceiver::replyFor("Late", "0x40"));
        QTRY_COMPARE_WITH_TIMEOUT(search.results.size(), 1, 5000);
        QCOMPARE(search.fake.probes().size(), 1);
        QElapsedTimer elapsed;
        elapsed.start();
        search.client.stopSearch();
        QVERIFY2(elapsed.elapsed() < 1500, qPrintable(QString::number(elapsed.elapsed())));
    }

    // Its own probe, heard back on the port it listens on (as every
    // broadcast is), is no reply: it starts no gathering of replies, so a
    // probe interval costs one wake-up, not two.
    void ownProbeHeardBack()
    {
        QUdpSocket spare;
        QVERIFY(spare.bind(QHostAddress(QHostAddress::LocalHost), 0));
        const quint16 port = spare.localPort();
        spare.close();
        desktop_mdns client;
        configure(client, port, 300);
        client.setListenPort(port);
        QSignalSpy results(&client, &desktop_mdns::notifyResults);
        client.startSearch();
        QTRY_COMPARE_WITH_TIMEOUT(client.boundPort(), port, 10000);
        QTest::qWait(400);
        const qint64 before = threadwakeups::voluntarySwitches(QStringLiteral("desktop_mdns"));
        QTest::qWait(1500); // five probes
        const qint64 wakeups = threadwakeups::voluntarySwitches(QStringLiteral("desktop_mdns")) - before;
        QVERIFY(before >= 0);
        // Five probe deadlines, and a little for the machine.
        QVERIFY2(wakeups <= 7, qPrintable(QString::number(wakeups)));
        QCOMPARE(results.size(), 0);
        client.stopSearch();
    }

    // Oversized, truncated, malformed and flooding datagrams are dropped;
    // passes stay bounded and the next good reply still gets through.
    void badInput()
    {
        LoopbackSearch search;
        QVERIFY(search.start(60000, FakeDiscoveryReceiver::Mode::Silent));
        search.client.setPause(true);
        QTest::qWait(100);
        QCOMPARE(search.send(QByteArray(60000, 'Z').prepend("ZCloudBox:Big:a:b:sn=1:")), qint64(60023));
        search.send(QByteArray());
        search.send("ZCloudBox:Cut");
        search.send("ZCloudBox:NoMask:a:b:c:d");
        search.send(QByteArray("\xff\xfe\x00\x01garbage", 11));
        int flood = 0;
        for (int i = 0; i < 1000; ++i)
            flood += search.send(FakeDiscoveryReceiver::replyFor(QString("Flood %1").arg(i), "0x1")) > 0;
        search.client.setPause(false);
        // The kernel keeps what fits in the socket's buffer; the rest of the
        // flood never reaches the search.client.
        QTRY_VERIFY_WITH_TIMEOUT(!search.results.isEmpty(), 10000);
        QTest::qWait(500);
        const int heard = allRecords(search.results).size();
        QVERIFY(heard <= flood);
        for (const QList<QVariant> &call : search.results)
            QVERIFY(call.at(0).value<QList<DeviceInfo>>().size() <= desktop_mdns::kMaxDatagramsPerPass);
        for (const DeviceInfo &record : allRecords(search.results))
            QVERIFY2(record.name.startsWith("Flood "), qPrintable(record.name));
        search.send(FakeDiscoveryReceiver::replyFor("Good", "0x40"));
        QTRY_COMPARE_WITH_TIMEOUT(allRecords(search.results).last().name, QStringLiteral("Good"), 10000);
    }
};

QTEST_GUILESS_MAIN(tst_desktop_mdns)
#include "tst_desktop_mdns.moc"
