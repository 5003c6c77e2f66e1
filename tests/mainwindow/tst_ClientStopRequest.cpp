#include "tests/support/TestHelpers.h"

#include <QProcess>
#include <QUdpSocket>
#include <QtTest>

// The real program and other programs on this PC: a stop request on UDP
// 48700 runs the exit path and the client ends with 0; a port that another
// program holds without sharing is an error in the log, and the client
// runs on. In the test's own network namespace.
class tst_ClientStopRequest : public QObject
{
    Q_OBJECT
private:
    static constexpr quint16 kStopPort = 48700;
    QProcess m_client;

    static QByteArray log() { return testhelpers::clientLog(); }

private slots:
    void initTestCase()
    {
        PREPARE_CLIENT_TEST(true);
    }

    void portHeldIsAnError()
    {
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, kStopPort, QUdpSocket::DontShareAddress));
        QVERIFY(testhelpers::startClient(m_client, QStringList()));
        QVERIFY(testhelpers::waitForClientLog("cannot bind UDP port 48700"));
        QVERIFY(log().contains("ERROR "));
        for (const QByteArray &line : log().split('\n')) {
            if (line.contains("cannot bind UDP port"))
                QVERIFY2(line.startsWith("ERROR "), line.constData());
        }
        QVERIFY(testhelpers::waitForClientLog("Zelmor Client Start by EXE"));
        QCOMPARE(m_client.state(), QProcess::Running);
        testhelpers::stopClient(m_client);
    }

    // A bad line first, then the request, in one datagram from loopback.
    void stopRequestEndsTheClient()
    {
        const int listening = log().count("listening on UDP port 48700");
        QVERIFY(testhelpers::startClient(m_client, QStringList()));
        QVERIFY(testhelpers::waitForClientLog("listening on UDP port 48700", listening + 1));
        QUdpSocket sender;
        const QByteArray datagram("{\"stopRunning\":\n{\"stopRunning\":\"N\"}\n");
        QCOMPARE(sender.writeDatagram(datagram, QHostAddress::LocalHost, kStopPort), qint64(datagram.size()));
        QVERIFY(m_client.waitForFinished(15000));
        QCOMPARE(m_client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_client.exitCode(), 0);
        QVERIFY(log().contains("JsonParseError::"));
        QVERIFY(log().contains("ZelmorClientMain::exitApp"));
    }

    void cleanupTestCase()
    {
        testhelpers::stopClient(m_client);
    }
};

QTEST_GUILESS_MAIN(tst_ClientStopRequest)
#include "tst_ClientStopRequest.moc"
