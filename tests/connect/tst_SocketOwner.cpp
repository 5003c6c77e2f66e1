/*
 * Runs SocketOwner's worker thread against a fake TCP receiver on the loopback address and checks
 * both directions of the line-based channel. Messages queued with write() must reach the receiver
 * as single lines, in order, and received bytes must come back as whole lines through receCmd.
 * Further tests cover the thread's life: idle sleep, reconnects, pacing of failed attempts, and a
 * stop that is quick yet lets queued messages out. The worker reports through signals, so a test
 * sees progress only while its event loop runs, which the QTRY macros and qWait take care of.
 */
#include "app/socketPortTool.h"
#include "connect/SocketOwner.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeReceiver.h"
#include "tests/support/StalledListener.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/ThreadWakeups.h"

#include <QtTest>

namespace {

// Collects receCmd and socketConnectSignal on the test's thread, the way the
// messenger's GUI-thread parts see them (queued).
class ChannelRecorder : public QObject
{
    Q_OBJECT
public:
    explicit ChannelRecorder(SocketOwner *owner)
    {
        // With this as context object the lambda runs in the recorder's own thread, so the members
        // need no lock. They change only while that thread's event loop runs.
        connect(owner, &SocketOwner::receCmd, this, [this](const QString &text) { texts.append(text); });
        connect(owner, &SocketOwner::socketConnectSignal, this, [this] { ++connects; });
    }
    QStringList texts;
    int connects = 0;
};

} // namespace

class tst_SocketOwner : public QObject
{
    Q_OBJECT
private slots:
    void frame_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("indented object") << QByteArray("{\n    \"heartbeat\": 0\n}\n")
                                         << QByteArray("{    \"heartbeat\": 0}\n");
        QTest::newRow("no line break") << QByteArray("{\"a\":1}") << QByteArray("{\"a\":1}\n");
        // Even an empty message becomes a line of its own, so the result is never empty.
        QTest::newRow("empty") << QByteArray() << QByteArray("\n");
        // All line feeds are taken out, inner ones too, and one is put at the end: a line feed
        // inside a message would split it in two for a receiver that reads by line.
        QTest::newRow("inner blank lines") << QByteArray("a\n\nb\n\n") << QByteArray("ab\n");
    }
    void frame()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, wire);
        QCOMPARE(SocketOwner::frame(message), wire);
    }

    void writesQueuedMessagesAsLines()
    {
        FakeTcpService receiver;
        QVERIFY(receiver.listen());
        SocketOwner owner(QStringLiteral("127.0.0.1"), receiver.port());
        ChannelRecorder recorder(&owner);
        owner.startThread();
        QTRY_COMPARE(recorder.connects, 1);
        owner.write("{\n    \"requestCast\": 7\n}\n");
        owner.write(QByteArray());
        owner.write("{\n    \"replayInviteCast\": 1,\n    \"replyCastInvite\": 0\n}\n");
        // The empty second message accounts for the doubled line feed: the first line ends with
        // one and the empty message adds its own.
        QTRY_COMPARE(receiver.received(0),
                     QByteArray("{    \"requestCast\": 7}\n\n{    \"replayInviteCast\": 1,    \"replyCastInvite\": 0}\n"));
        owner.stopThread();
    }

    // An idle connection sleeps until bytes come, a message is queued or
    // a stop: no wake-ups in slices, and each of those still acts at once.
    void idleConnectionSleeps()
    {
        FakeTcpService receiver;
        QVERIFY(receiver.listen());
        SocketOwner owner(QStringLiteral("127.0.0.1"), receiver.port());
        ChannelRecorder recorder(&owner);
        owner.startThread();
        QTRY_COMPARE(recorder.connects, 1);
        QTest::qWait(100); // the connect's own wake-ups are over
        // The worker is found by its thread name. A negative result means that no single thread of
        // that name was found, and the difference below would then have no meaning.
        const qint64 before = threadwakeups::voluntarySwitches(QStringLiteral("SocketOwner"));
        QVERIFY2(before >= 0, "no single control-channel thread");
        QTest::qWait(1000);
        const qint64 wakeups = threadwakeups::voluntarySwitches(QStringLiteral("SocketOwner")) - before;
        // A 100 ms poll wakes ten times in that second.
        QVERIFY2(wakeups <= 2, qPrintable(QStringLiteral("%1 wake-ups while idle").arg(wakeups)));

        receiver.send("{\"a\":1}\n");
        QTRY_COMPARE(recorder.texts, QStringList{QStringLiteral("{\"a\":1}\n")});
        owner.write("{\"b\":2}");
        QTRY_COMPARE(receiver.received(0), QByteArray("{\"b\":2}\n"));
        // The worker is asleep without a time limit of its own here, so a stop that failed to wake
        // it would run past the 1500 ms allowed.
        QElapsedTimer elapsed;
        elapsed.start();
        owner.stopThread();
        QVERIFY2(elapsed.elapsed() < 1500, qPrintable(QString::number(elapsed.elapsed())));
    }

    void stopLetsQueuedMessagesOutFirst()
    {
        FakeTcpService receiver;
        QVERIFY(receiver.listen());
        QSignalSpy closed(&receiver, &FakeTcpService::clientDisconnected);
        SocketOwner owner(QStringLiteral("127.0.0.1"), receiver.port());
        ChannelRecorder recorder(&owner);
        owner.startThread();
        QTRY_COMPARE(recorder.connects, 1);
        owner.write("one");
        owner.write("two");
        owner.write("three");
        // No event loop runs between the writes and the stop, so some or all of the messages may
        // still be queued. The stop has to send them before it closes the connection.
        owner.stopThread();
        QTRY_COMPARE(receiver.received(0), QByteArray("one\ntwo\nthree\n"));
        // The disconnect may already have been recorded while the line above was waiting. wait()
        // looks for a further signal, so the count is tested first.
        QVERIFY(closed.count() == 1 || closed.wait(5000));
        QCOMPARE(receiver.connectionCount(), 1);
    }

    void receivesWholeLines_data()
    {
        // Rows with 0 chunk bytes must also arrive as one single emission; for the others the
        // number of emissions is left open.
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("chunkBytes");
        QTest::addColumn<QString>("delivered");
        QTest::newRow("two messages in one segment")
            << QByteArray("{\"castMode\":1}\n{\"castState\":2}\n") << 0
            << QStringLiteral("{\"castMode\":1}\n{\"castState\":2}\n");
        QTest::newRow("line split over reads") << QByteArray("{\"deviceName\":\"Hall 2\"}\n") << 4
                                               << QStringLiteral("{\"deviceName\":\"Hall 2\"}\n");
        // The text before the first accented letter is 6 bytes long, so a 7-byte chunk ends
        // between \xc3 and \xa9. Decoding each read by itself would give replacement characters;
        // bytes must be collected up to the line end first.
        QTest::newRow("letter split inside its UTF-8 bytes") << QByteArray("{\"n\":\"\xc3\xa9t\xc3\xa9\"}\n") << 7
                                                             << QStringLiteral("{\"n\":\"\u00e9t\u00e9\"}\n");
        // The length 9 is given because the constructor would otherwise stop at the zero byte. The
        // rest of that line, "cd", is lost, while the next line arrives complete.
        QTest::newRow("cut at a zero byte") << QByteArray("ab\0cd\nok\n", 9) << 0 << QStringLiteral("ab\nok\n");
        QTest::newRow("empty lines kept") << QByteArray("a\n\nb\n") << 0 << QStringLiteral("a\n\nb\n");
        // The closing brace completes the object, so it is delivered without waiting for a line
        // feed, and one is added to keep the whole-line rule.
        QTest::newRow("last object without line end") << QByteArray("{\"castMode\":1}\n{\"disconnectClient\":\"N\"}") << 0
                                                     << QStringLiteral("{\"castMode\":1}\n{\"disconnectClient\":\"N\"}\n");
        // Counting braces without regard to strings would end the object at the seventh byte,
        // after {"n":"}. The escaped quote must not end the string either, or the brace behind it
        // would count.
        QTest::newRow("braces inside strings") << QByteArray("{\"n\":\"}{\\\"}\"}") << 3
                                               << QStringLiteral("{\"n\":\"}{\\\"}\"}\n");
    }
    // A message without its final "\n" is handled at once and not glued to
    // the next one, whether that has its line end or not.
    void objectWithoutLineEndIsNotGlued()
    {
        FakeTcpService receiver;
        QVERIFY(receiver.listen());
        SocketOwner owner(QStringLiteral("127.0.0.1"), receiver.port());
        ChannelRecorder recorder(&owner);
        owner.startThread();
        // Data can only be sent once the receiver has accepted the connection, so its side is
        // awaited here rather than the owner's signal.
        QTRY_COMPARE(receiver.openConnectionCount(), 1);
        receiver.send("{\"disconnectClient\": \"N\"}");
        QTRY_COMPARE(recorder.texts, QStringList{"{\"disconnectClient\": \"N\"}\n"});
        // The leading blanks and line feed belong to the object already delivered and must not
        // produce an empty line. The last object again has no line feed, and the blanks behind it
        // must not hold it back.
        receiver.send("  \n{\"castMode\": 1}\n{\"castState\": 2}  ");
        QTRY_COMPARE(recorder.texts.join(QString()),
                     QStringLiteral("{\"disconnectClient\": \"N\"}\n{\"castMode\": 1}\n{\"castState\": 2}\n"));
        owner.stopThread();
    }

    void receivesWholeLines()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, chunkBytes);
        QFETCH(QString, delivered);

        FakeTcpService receiver;
        QVERIFY(receiver.listen());
        receiver.setReplyChunking(chunkBytes, 30);
        SocketOwner owner(QStringLiteral("127.0.0.1"), receiver.port());
        ChannelRecorder recorder(&owner);
        owner.startThread();
        QTRY_COMPARE(receiver.openConnectionCount(), 1);
        receiver.send(sent);
        // Joined before comparing, because the number of emissions depends on how the bytes fall
        // into reads.
        QTRY_COMPARE(recorder.texts.join(QString()), delivered);
        // Every emission holds whole lines only.
        for (const QString &text : recorder.texts)
            QVERIFY2(text.endsWith(QLatin1Char('\n')), qPrintable(text));
        if (chunkBytes == 0)
            QCOMPARE(recorder.texts.size(), 1);
        owner.stopThread();
    }

    void oversizedLineIsDroppedAndTheLinkStays()
    {
        FakeTcpService receiver;
        QVERIFY(receiver.listen());
        SocketOwner owner(QStringLiteral("127.0.0.1"), receiver.port());
        ChannelRecorder recorder(&owner);
        CapturedLog log(QsLogging::WarnLevel);
        owner.startThread();
        QTRY_COMPARE(receiver.openConnectionCount(), 1);
        // The long line has no end yet when it passes the limit. The 1000 bytes sent next still
        // belong to it, so dropping has to go on up to their line feed; only then does {"after":2}
        // start a new line.
        receiver.send("{\"first\":1}\n" + QByteArray(SocketOwner::kMaxLineBytes + 4096, 'x'));
        receiver.send(QByteArray(1000, 'y') + "\n{\"after\":2}\n");
        QTRY_COMPARE(recorder.texts.join(QString()), QStringLiteral("{\"first\":1}\n{\"after\":2}\n"));
        // One warning for the whole line, however many reads it is spread over.
        QTRY_VERIFY(log.count(QStringLiteral("dropping it")) == 1);
        QCOMPARE(receiver.connectionCount(), 1);
        QCOMPARE(recorder.connects, 1);

        // The line limit itself still passes.
        const QByteArray longest(SocketOwner::kMaxLineBytes, 'z');
        receiver.send(longest + "\n");
        // The two short lines take 12 characters each with their line feeds, which makes 24; the
        // long one adds its own length and 1.
        QTRY_COMPARE(recorder.texts.join(QString()).size(), 24 + SocketOwner::kMaxLineBytes + 1);
        owner.stopThread();
    }

    void reconnectsWhenTheReceiverCloses()
    {
        FakeTcpService receiver;
        QVERIFY(receiver.listen());
        SocketOwner owner(QStringLiteral("127.0.0.1"), receiver.port());
        ChannelRecorder recorder(&owner);
        owner.startThread();
        QTRY_COMPARE(recorder.connects, 1);
        receiver.closeConnection(0);
        QTRY_COMPARE(recorder.connects, 2);
        QTRY_COMPARE(receiver.openConnectionCount(), 1);
        owner.write("again");
        // Connections are numbered from 0 in the order they came, so 1 is the one made after the
        // close.
        QTRY_COMPARE(receiver.received(1), QByteArray("again\n"));
        owner.stopThread();
    }

    void immediateClosePacesAttempts()
    {
        // A receiver that accepts and drops every connection at once.
        FakeTcpService receiver;
        QVERIFY(receiver.listen());
        receiver.setRefuseConnections(true);
        SocketOwner owner(QStringLiteral("127.0.0.1"), receiver.port());
        QElapsedTimer elapsed;
        elapsed.start();
        owner.startThread();
        QTRY_VERIFY(receiver.connectionCount() >= 3);
        QTest::qWait(1000);
        const qint64 ms = elapsed.elapsed();
        const int attempts = receiver.connectionCount();
        owner.stopThread();
        // The quotient covers the attempts a full interval apart. The 2 leaves room for the first
        // one, made near time zero, and one at the edge: three intervals allow 3 + 2 = 5.
        QVERIFY2(attempts <= ms / SocketOwner::kMinAttemptIntervalMs + 2,
                 qPrintable(QStringLiteral("%1 attempts in %2 ms").arg(attempts).arg(ms)));
    }

    void refusedConnectionsArePacedAndLogged()
    {
        const quint16 port = testhelpers::refusedPort();
        CapturedLog log;
        SocketOwner owner(QStringLiteral("127.0.0.1"), port);
        QElapsedTimer elapsed;
        elapsed.start();
        owner.startThread();
        // Queued while no connection exists. The message stays in the queue through the failed
        // attempts and is reported as dropped at the stop.
        owner.write("lost");
        QTRY_VERIFY(log.count(QStringLiteral("Connect 57395 failed!")) >= 3);
        QTest::qWait(500);
        owner.stopThread();
        // Read after the stop, so the measured time covers all the attempts counted below.
        const qint64 ms = elapsed.elapsed();
        QTRY_VERIFY(log.count(QStringLiteral("dropped 1 unsent messages")) >= 1);
        const int failures = log.count(QStringLiteral("Connect 57395 failed!"));
        QVERIFY2(failures <= ms / SocketOwner::kMinAttemptIntervalMs + 2,
                 qPrintable(QStringLiteral("%1 attempts in %2 ms").arg(failures).arg(ms)));
    }

    void stalledConnect()
    {
        StalledListener stalled;
        QVERIFY(stalled.isValid());
        CapturedLog log;
        // The connect wait ends at its time-out, and the next attempt follows.
        SocketOwner owner(QStringLiteral("127.0.0.1"), stalled.port());
        // Set before the thread starts, and short enough for two time-outs to fit into the 5
        // seconds QTRY_VERIFY waits by default.
        owner.setConnectTimeoutMs(300);
        owner.startThread();
        QTRY_VERIFY(log.count(QStringLiteral("Connect 57395 failed!")) >= 2);
        owner.stopThread();

        // A stop does not wait out the whole connect time-out.
        SocketOwner patient(QStringLiteral("127.0.0.1"), stalled.port());
        patient.startThread();
        // Gives the worker time to get into the connect, so that the stop has a pending connect to
        // break off.
        QTest::qWait(200);
        QElapsedTimer elapsed;
        elapsed.start();
        patient.stopThread();
        QVERIFY2(elapsed.elapsed() < 1500, qPrintable(QString::number(elapsed.elapsed())));
    }

    void portComesFromThePortTable()
    {
        FakeTcpService receiver;
        QVERIFY(receiver.listen());
        // The port table is one object shared by the whole process. The owner takes the port when
        // it is built, so init(), which puts the defaults back, leaves this owner alone but
        // decides the port of the one built in the last check.
        socketPortTool::getInstance()->setMessengerPort(receiver.port());
        SocketOwner owner(QStringLiteral("127.0.0.1"));
        socketPortTool::getInstance()->init(); // later changes do not reach it
        QCOMPARE(owner.port(), int(receiver.port()));
        ChannelRecorder recorder(&owner);
        owner.startThread();
        QTRY_COMPARE(recorder.connects, 1);
        owner.stopThread();
        QCOMPARE(SocketOwner(QStringLiteral("127.0.0.1")).port(), socketPortTool::kDefaultMessengerPort);
    }
};

QTEST_GUILESS_MAIN(tst_SocketOwner)
#include "tst_SocketOwner.moc"
