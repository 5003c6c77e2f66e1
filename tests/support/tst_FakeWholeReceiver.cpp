/*
 * Runs the fake receiver in the test's own process and checks it from the client's side, over
 * loopback sockets. The first test fills the process-wide port table twice, directly and from the
 * port report, compares the results and connects to the ports. The second speaks raw text to two
 * of the sides and needs no port table.
 */
#include "app/socketPortTool.h"
#include "tests/support/FakeWholeReceiver.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtTest>

class tst_FakeWholeReceiver : public QObject
{
    Q_OBJECT
private slots:
    // One call points the table at every side, and the port report the
    // command port answers gives the client the same table.
    void portTableAndReportAgree()
    {
        FakeWholeReceiver fake;
        QVERIFY(fake.start());
        socketPortTool *table = socketPortTool::getInstance();
        table->init();
        fake.pointPortTable();
        const QList<int> pointed = {table->getVideoDataPort(), table->getRtspPort(),
                                    table->getHeartbeatPort(), table->getRemoteInputPort(),
                                    table->getMirrorStatePort(), table->getMessengerPort()};
        // Starts the table over between the two readings, so that the second list has to come from
        // the report and not from what pointPortTable left.
        table->init();
        table->pausePortJson(QString::fromUtf8(fake.portReport()));
        const QList<int> reported = {table->getVideoDataPort(), table->getRtspPort(),
                                     table->getHeartbeatPort(), table->getRemoteInputPort(),
                                     table->getMirrorStatePort(), table->getMessengerPort()};
        QCOMPARE(reported, pointed);
        // Equal lists could still both name dead ports, so each one must also accept a connection.
        for (int port : pointed) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(port));
            QVERIFY2(socket.waitForConnected(2000), qPrintable(QString::number(port)));
        }
        QVERIFY(fake.discoveryPort() != 0);
        QVERIFY(fake.commandPortNumber() != 0);
    }

    // The keep-alive side answers late when told to, and the command port
    // answers the port report from the fake's own table.
    void sidesStayReachableForMisbehaviour()
    {
        FakeWholeReceiver fake;
        QVERIFY(fake.start());
        fake.keepAlive()->service()->setReplyDelay(300);
        QTcpSocket keepAlive;
        keepAlive.connectToHost(fake.address(), fake.keepAlivePort());
        QVERIFY(keepAlive.waitForConnected(2000));
        QElapsedTimer clock;
        // Started before the request is written, so the measured time covers the whole 300 ms
        // delay; the 250 ms bound leaves 50 ms for timer tolerance.
        clock.start();
        keepAlive.write("OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n");
        QTRY_VERIFY(keepAlive.bytesAvailable() > 0);
        QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(keepAlive.readAll().startsWith("RTSP/1.0 200 OK"));

        QTcpSocket command;
        command.connectToHost(fake.address(), fake.commandPortNumber());
        QVERIFY(command.waitForConnected(2000));
        command.write("getListenedPort \r\n\r\n\r\n");
        QByteArray report;
        // The comparison is evaluated repeatedly while events run, and += gathers a report that
        // arrives in several pieces.
        QTRY_COMPARE((report += command.readAll()), fake.portReport());
    }
};

QTEST_GUILESS_MAIN(tst_FakeWholeReceiver)
#include "tst_FakeWholeReceiver.moc"
