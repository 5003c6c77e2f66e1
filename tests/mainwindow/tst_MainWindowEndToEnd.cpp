#include "protocol/ReceiverPorts.h"
#include "tests/mainwindow/ReceiverRig.h"
#include "tests/support/FakeDiscoveryReceiver.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TestHelpers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QUdpSocket>
#include <QtTest>

// The real program in the test's network namespace under the private X
// server, against a fake receiver at 127.0.0.2 on the receiver's real ports:
// discovery lists it, a click connects, a receiver command and a sleep
// notice end the connection, and closing the window says goodbye.
class tst_MainWindowEndToEnd : public QObject
{
    Q_OBJECT
private:
    // Where, inside the 880 x 800 window, the first receiver row's connect
    // button and the close button lie (the window's design size on a
    // 1920 x 1080 screen; render_mainwindow prints the first).
    static constexpr QPoint kFirstRowButton{676, 194};
    static constexpr QPoint kCloseButton{841, 30};
    static constexpr quint16 kDiscoveryPort = 48689;

    QHostAddress m_address{QStringLiteral("127.0.0.2")};
    ReceiverRig m_rig;
    QUdpSocket m_probes;     // hears the client's probe broadcasts
    QUdpSocket m_answers;    // answers from the receiver's address
    PrivateBus m_bus;
    QProcess m_client;

    static QByteArray log() { return testhelpers::clientLog(); }
    static bool waitForLog(const QByteArray &needle, int count = 1, int timeoutMs = 15000)
    {
        return testhelpers::waitForClientLog(needle, count, timeoutMs);
    }

    // A private bus in the place of the system bus, where this test plays logind.
    bool startBus()
    {
        QString why;
        if (!m_bus.start(&why)) {
            qWarning() << why;
            return false;
        }
        QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("fake-system"));
        return bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }

    void sendSleepNotice()
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << true;
        QDBusConnection(QStringLiteral("fake-system")).send(signal);
    }

    void answerProbes()
    {
        while (m_probes.hasPendingDatagrams()) {
            QByteArray datagram(int(m_probes.pendingDatagramSize()), 0);
            m_probes.readDatagram(datagram.data(), datagram.size());
            if (datagram != FakeDiscoveryReceiver::expectedProbe())
                continue;
            // Broadcast, so the client's socket hears it beside ours.
            m_answers.writeDatagram(FakeDiscoveryReceiver::replyFor(QStringLiteral("Room 1"),
                                                                    QString::fromLatin1(ReceiverRig::kMask)),
                                    QHostAddress::Broadcast, kDiscoveryPort);
        }
    }

private slots:
    void initTestCase()
    {
        PREPARE_CLIENT_TEST(false);
        QVERIFY(m_rig.listen(m_address, ReceiverPorts::kCommand, ReceiverPorts::kHeartbeat, ReceiverPorts::kMessenger));
        QVERIFY(m_probes.bind(QHostAddress::AnyIPv4, kDiscoveryPort,
                              QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
        QVERIFY(m_answers.bind(m_address, 0));
        connect(&m_probes, &QUdpSocket::readyRead, this, &tst_MainWindowEndToEnd::answerProbes);
        QVERIFY2(startBus(), "cannot start a private bus");

        QVERIFY(testhelpers::startClient(m_client, QStringList(), m_bus.address()));
    }

    void discoveryListsTheReceiver()
    {
        QVERIFY(waitForLog("ZelmorClientMain::deviceAvailibleList 1 receivers listed"));
        QTRY_VERIFY_WITH_TIMEOUT(testhelpers::clientWindowPosition().x() >= 0, 5000);
    }

    void aClickConnects()
    {
        QTest::qWait(300); // the row is painted by now
        QVERIFY(testhelpers::clickInClientWindow(kFirstRowButton));
        QVERIFY(waitForLog("  state: 3 \r\n"));
        const QStringList commands = m_rig.commandPort.commands();
        QVERIFY(commands.contains(QStringLiteral("getServerInfo")));
        QVERIFY(commands.contains(QStringLiteral("getListenedPort ")));
        QTRY_VERIFY(m_rig.keepAlive.requestCount() > 0);
        QVERIFY(m_rig.control.countWithKey(QStringLiteral("reportClientInfo")) > 0);
        QTRY_VERIFY(m_rig.control.countWithKey(QStringLiteral("heartbeat")) > 0);
        QVERIFY(m_rig.linksOpen());
    }

    void aReceiverCommandChangesThePage()
    {
        m_rig.control.sendMessage({{QStringLiteral("disconnectClient"), QStringLiteral("N")}});
        QVERIFY(waitForLog("  state: 4 \r\n"));
        QTRY_VERIFY(m_rig.linksClosed());
    }

    void aSleepNoticeDisconnects()
    {
        QVERIFY(testhelpers::clickInClientWindow(kFirstRowButton));
        QVERIFY(waitForLog("  state: 3 \r\n", 2));
        QTRY_VERIFY(m_rig.linksOpen());
        sendSleepNotice();
        QVERIFY(waitForLog("going to sleep while connected, disconnect"));
        QTRY_VERIFY(m_rig.linksClosed());
    }

    void closingSaysGoodbye()
    {
        QVERIFY(testhelpers::clickInClientWindow(kFirstRowButton));
        QVERIFY(waitForLog("  state: 3 \r\n", 3));
        QTRY_VERIFY(m_rig.linksOpen());
        const int goodbyes = m_rig.control.countWithKey(QStringLiteral("disconnect"));
        QVERIFY(testhelpers::clickInClientWindow(kCloseButton));
        QTRY_COMPARE(m_rig.control.countWithKey(QStringLiteral("disconnect")), goodbyes + 1);
        QVERIFY(m_client.waitForFinished(10000));
        QCOMPARE(m_client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_client.exitCode(), 0);
        QTRY_VERIFY(m_rig.linksClosed());
    }

    void cleanupTestCase()
    {
        testhelpers::stopClient(m_client);
        m_bus.stop();
    }
};

QTEST_GUILESS_MAIN(tst_MainWindowEndToEnd)
#include "tst_MainWindowEndToEnd.moc"
