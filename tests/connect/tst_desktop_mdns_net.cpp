// Discovery on a real link: the test takes a network namespace of its own and
// joins a second one (the receiver's) to it by a veth pair; probes go out as
// broadcasts on the link, the fake receiver answers from its side.
#include "connect/ZelmorDeviceListView.h"
#include "connect/desktop_mdns.h"
#include "tests/support/FakeDiscoveryReceiver.h"
#include "tests/support/NetnsPeer.h"
#include "tests/support/ProgramSkip.h"

#include <QtTest>

#include <memory>

class tst_desktop_mdns_net : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<NetnsPeer> m_peer;
    std::unique_ptr<FakeDiscoveryReceiver> m_fake;

    QList<FakeDiscoveryReceiver::Datagram> probes() const { return m_fake->probes(m_peer->broadcastAddress()); }

    void checkCadence(int count, int intervalMs, int slackMs)
    {
        const auto seen = probes();
        QVERIFY(seen.size() >= count);
        for (int i = seen.size() - count + 1; i < seen.size(); ++i) {
            const qint64 gap = seen.at(i).atMs - seen.at(i - 1).atMs;
            // A probe read late at the receiver (a loaded machine) makes
            // the next gap short by as much; the sender's own schedule is
            // what the lower bound checks, so it leaves a quarter for that.
            QVERIFY2(gap >= intervalMs * 3 / 4 && gap <= intervalMs + slackMs,
                     qPrintable(QStringLiteral("probe gap %1 ms, interval %2 ms").arg(gap).arg(intervalMs)));
        }
    }

private slots:
    void initTestCase()
    {
        QString why;
        if (!NetnsPeer::isolateProcess(&why))
            testhelpers::skipProgram(why);
        m_peer = std::make_unique<NetnsPeer>();
        if (!m_peer->start(&why)) {
            m_peer.reset(); // its namespace holder ends with it
            testhelpers::skipProgram(why);
        }
        m_fake = std::make_unique<FakeDiscoveryReceiver>();
        bool bound = false;
        QVERIFY2(m_peer->runInside([&] { bound = m_fake->bind(QHostAddress::AnyIPv4, desktop_mdns::kDiscoveryPort); }, &why),
                 qPrintable(why));
        QVERIFY(bound);
    }

    void init()
    {
        m_fake->setMode(FakeDiscoveryReceiver::Mode::Silent);
    }

    // The real defaults (port 48689, broadcast of every interface that is
    // up) with a short interval: exact bytes from the right port, steady cadence.
    void probesOnTheWire()
    {
        const int before = probes().size();
        desktop_mdns client;
        client.setProbeIntervalMs(400);
        client.startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(probes().size() >= before + 4, 20000);
        client.stopSearch();
        for (const auto &probe : probes()) {
            QCOMPARE(probe.data, FakeDiscoveryReceiver::expectedProbe());
            QCOMPARE(probe.sender, m_peer->localAddress());
            QCOMPARE(probe.senderPort, desktop_mdns::kDiscoveryPort);
        }
        // A pass sleeps 100 ms; allow more on a loaded machine.
        checkCadence(4, 400, 1000);
        // Nothing but probes reached the receiver.
        for (const auto &datagram : m_fake->received())
            QCOMPARE(datagram.data, FakeDiscoveryReceiver::expectedProbe());
    }

    void replyBecomesRecordAndSilentReceiverIsSwept()
    {
        m_fake->setIdentity(QStringLiteral("Room 1"), QStringLiteral("0x3043ff"));
        m_fake->setMode(FakeDiscoveryReceiver::Mode::Answer);
        ZelmorDeviceListView list;
        desktop_mdns client;
        client.setProbeIntervalMs(300);
        connect(&client, &desktop_mdns::notifyResults, &list, &ZelmorDeviceListView::mergeDevices);
        client.startSearch();
        QTRY_COMPARE_WITH_TIMEOUT(list.count(), 1, 20000);
        const DeviceInfo record = list.devices().first();
        QCOMPARE(record.ip, m_peer->peerAddress().toString());
        QCOMPARE(record.name, QStringLiteral("Room 1"));
        QCOMPARE(record.sn, QStringLiteral("0x3043ff"));

        // Falls silent: survives the first sweep (heard since), gone after the next.
        m_fake->setMode(FakeDiscoveryReceiver::Mode::Silent);
        int seen = probes().size();
        QTRY_VERIFY_WITH_TIMEOUT(probes().size() > seen, 20000);
        QTest::qWait(300); // a reply sent before the silence is taken up within a pass
        list.removeVanishedDevices();
        QCOMPARE(list.count(), 1);
        seen = probes().size();
        QTRY_VERIFY_WITH_TIMEOUT(probes().size() > seen + 1, 20000);
        list.removeVanishedDevices();
        QCOMPARE(list.count(), 0);

        // Answers again: back in the list.
        m_fake->setMode(FakeDiscoveryReceiver::Mode::Answer);
        QTRY_COMPARE_WITH_TIMEOUT(list.count(), 1, 20000);
        client.stopSearch();
    }

    // Oversized and garbage replies on the link are dropped; the client
    // keeps probing.
    void badRepliesOnTheLink()
    {
        desktop_mdns client;
        client.setProbeIntervalMs(300);
        QSignalSpy results(&client, &desktop_mdns::notifyResults);
        m_fake->setMode(FakeDiscoveryReceiver::Mode::Oversized);
        client.startSearch();
        const int seen = probes().size();
        QTRY_VERIFY_WITH_TIMEOUT(probes().size() >= seen + 3, 20000);
        m_fake->setMode(FakeDiscoveryReceiver::Mode::Garbage);
        QTRY_VERIFY_WITH_TIMEOUT(probes().size() >= seen + 6, 20000);
        QCOMPARE(results.size(), 0);
        m_fake->setMode(FakeDiscoveryReceiver::Mode::Answer);
        QTRY_VERIFY_WITH_TIMEOUT(!results.isEmpty(), 20000);
        client.stopSearch();
    }

    // The real interval of 4 seconds.
    void realInterval()
    {
        const int before = probes().size();
        desktop_mdns client;
        client.startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(probes().size() >= before + 3, 30000);
        client.stopSearch();
        checkCadence(3, desktop_mdns::kProbeIntervalMs, 1000);
    }

    void cleanupTestCase()
    {
        m_fake.reset();
        m_peer.reset();
    }
};

QTEST_MAIN(tst_desktop_mdns_net)
#include "tst_desktop_mdns_net.moc"
