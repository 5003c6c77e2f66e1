#include "protocol/ReceiverPorts.h"
#include "tests/mainwindow/CastingReceiverRig.h"
#include "tests/support/TestHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

// The real program with the local API's port set in its settings, in a
// network namespace of the test's own under the private X server, against
// a whole fake receiver on the receiver's command and cursor ports: a
// local program asks for the client's name, probes the receiver by its
// address, casts and stops the cast over the API, then ends the program
// with a stop request to the stop listener.
class tst_ApiEndToEnd : public QObject
{
    Q_OBJECT
private:
    static constexpr quint16 kCommandPort = ReceiverPorts::kCommand;
    static constexpr quint16 kCursorPort = ReceiverPorts::kCursor;
    // Any free port of the test's own namespace.
    static constexpr quint16 kApiPort = 47111;
    static constexpr quint16 kStopPort = 48700;

    CastingReceiverRig m_rig;
    QProcess m_client;
    QTcpSocket m_api;
    QByteArray m_received;

    // The next reply line holding key; null when none came in time.
    QJsonObject replyWith(const QString &key, int timeoutMs = 20000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            m_received += m_api.readAll();
            int end;
            while ((end = m_received.indexOf('\n')) >= 0) {
                const QByteArray line = m_received.left(end);
                m_received.remove(0, end + 1);
                const QJsonObject object = QJsonDocument::fromJson(line).object();
                if (object.contains(key))
                    return object;
            }
            // The fake receiver lives on this thread: keep its sockets served.
            QTest::qWait(50);
        }
        return QJsonObject();
    }

    void send(const QByteArray &message)
    {
        m_api.write(message + '\n');
        m_api.flush();
    }

private slots:
    void initTestCase()
    {
        PREPARE_CLIENT_TEST(true);
        QSettings settings(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/vexocastClient/settings.ini"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("api_port"), kApiPort);
        settings.sync();
        QVERIFY(m_rig.start(kCommandPort, kCursorPort));
        QVERIFY(testhelpers::startClient(m_client, {}));
        QVERIFY(testhelpers::waitForClientLog("the local API listens on 127.0.0.1 port 47111"));
        m_api.connectToHost(QHostAddress::LocalHost, kApiPort);
        QVERIFY(m_api.waitForConnected(5000));
    }

    void clientName()
    {
        send("{\"getClientName\":\"N\"}");
        QCOMPARE(replyWith(QStringLiteral("replyGetClientName")).value(QStringLiteral("name")).toString(),
                 QStringLiteral("test-pc"));
    }

    // Reached, no password; the receiver's port report points the cast at
    // the fake.
    void connectByAddress()
    {
        send("{\"connectDevice\":\"N\",\"IP\":\"127.0.0.1\"}");
        const QJsonObject reply = replyWith(QStringLiteral("replyConnectDevice"));
        QCOMPARE(reply.value(QStringLiteral("result")).toInt(-1), 1);
        QCOMPARE(reply.value(QStringLiteral("name")).toString(), QStringLiteral("Room 1"));
        QVERIFY(!reply.contains(QStringLiteral("IP")));
    }

    void castAndStop()
    {
        send("{\"startShareScreen\":\"N\",\"IP\":\"127.0.0.1\"}");
        QVERIFY(m_rig.waitForCastFrames(0));
        QCOMPARE(replyWith(QStringLiteral("replyStartShareScreen")).value(QStringLiteral("result")).toInt(-1), 1);
        send("{\"getShareScreenState\":\"N\"}");
        QVERIFY(replyWith(QStringLiteral("replyShareScreenState")).value(QStringLiteral("sharing")).toBool());

        const int teardowns = m_rig.teardownCount();
        send("{\"stopShareScreen\":\"N\"}");
        QCOMPARE(replyWith(QStringLiteral("replyStopShareScreen")).value(QStringLiteral("result")).toInt(-1), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.teardownCount() > teardowns, 10000);
    }

    // The stop request of a local program, a datagram to the stop
    // listener, ends the client with 0.
    void stopRequestEndsTheProgram()
    {
        QVERIFY(testhelpers::waitForClientLog("listening on UDP port 48700"));
        QUdpSocket sender;
        const QByteArray datagram("{\"stopRunning\":\"N\"}");
        QCOMPARE(sender.writeDatagram(datagram, QHostAddress::LocalHost, kStopPort), qint64(datagram.size()));
        // Waited for with the event loop running: the fake receiver answers
        // the client's goodbye on this thread.
        QTRY_COMPARE_WITH_TIMEOUT(m_client.state(), QProcess::NotRunning, 15000);
        QCOMPARE(m_client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_client.exitCode(), 0);
    }

    void cleanupTestCase() { testhelpers::stopClient(m_client); }
};

QTEST_GUILESS_MAIN(tst_ApiEndToEnd)
#include "tst_ApiEndToEnd.moc"
