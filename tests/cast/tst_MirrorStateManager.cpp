// The mirror-state channel against a receiver that writes commands: the
// stop command anywhere in the text, split over two segments or in lower
// case; overlong lines and binary junk; destruction while still connecting.
#include "cast/MirrorStateManager.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeReceiver.h"
#include "tests/support/StalledListener.h"

#include <QElapsedTimer>
#include <QtTest>

class tst_MirrorStateManager : public QObject
{
    Q_OBJECT
private slots:
    void stopCommand_data();
    void stopCommand();
    void junkThenStop();
    void portFromTable();
    void destroyWhileConnecting();
};

void tst_MirrorStateManager::stopCommand_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("stops");
    QTest::newRow("line") << QList<QByteArray>{"STOP_MIRROR\n"} << true;
    QTest::newRow("inside text") << QList<QByteArray>{"state:STOP_MIRROR now"} << true;
    QTest::newRow("after another line") << QList<QByteArray>{"PAUSE\nxSTOP_MIRROR"} << true;
    QTest::newRow("split") << QList<QByteArray>{"STOP_MI", "RROR"} << true;
    QTest::newRow("split in a line") << QList<QByteArray>{"abc STOP_", "MIRROR\n"} << true;
    QTest::newRow("lower case") << QList<QByteArray>{"stop_mirror\n"} << false;
    QTest::newRow("other") << QList<QByteArray>{"START_MIRROR\n", "STOP\n"} << false;
}

void tst_MirrorStateManager::stopCommand()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, stops);
    FakeTcpService receiver;
    QVERIFY(receiver.listen());
    CapturedLog log;
    MirrorStateManager channel(QStringLiteral("127.0.0.1"), receiver.port());
    QCOMPARE(channel.needReconnect.load(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(receiver.openConnectionCount(), 1, 10000);
    for (const QByteArray &piece : pieces) {
        receiver.send(piece);
        // Each piece is read on its own before the next is written.
        const int lines = log.count(QStringLiteral("Receive command"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300 && log.count(QStringLiteral("Receive command")) == lines)
            QTest::qWait(20);
    }
    if (stops) {
        QTRY_COMPARE_WITH_TIMEOUT(channel.needReconnect.load(), 0, 10000);
    } else {
        QTest::qWait(300);
        QCOMPARE(channel.needReconnect.load(), 1);
    }
    QVERIFY(receiver.received().isEmpty()); // the client never writes
}

void tst_MirrorStateManager::junkThenStop()
{
    FakeTcpService receiver;
    QVERIFY(receiver.listen());
    CapturedLog log;
    MirrorStateManager channel(QStringLiteral("127.0.0.1"), receiver.port());
    QTRY_COMPARE_WITH_TIMEOUT(receiver.openConnectionCount(), 1, 10000);
    // Binary junk without line breaks, far beyond a line's limit, then the
    // command: the junk is dropped and logged, the command still counts.
    QByteArray junk(3 * MirrorStateManager::kMaxLineBytes, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 37) & 0xff) == '\n' ? 'x' : char((i * 37) & 0xff);
    receiver.send(junk);
    receiver.send("\x01\x02\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("dropped")) >= 1, 10000);
    QCOMPARE(channel.needReconnect.load(), 1);
    receiver.send("STOP_MIRROR\n");
    QTRY_COMPARE_WITH_TIMEOUT(channel.needReconnect.load(), 0, 10000);
    // Control bytes reach the log escaped, never raw.
    for (const QString &line : log.lines())
        QVERIFY2(!line.contains(QChar(0x01)) && !line.contains(QChar(0)), qPrintable(line.left(80)));
}

void tst_MirrorStateManager::portFromTable()
{
    MirrorStateManager channel(QStringLiteral("127.0.0.1"));
    QCOMPARE(int(channel.port()), 52030);
}

void tst_MirrorStateManager::destroyWhileConnecting()
{
    StalledListener stalled;
    QVERIFY(stalled.isValid());
    QElapsedTimer t;
    t.start();
    {
        MirrorStateManager channel(QStringLiteral("127.0.0.1"), stalled.port());
        QTest::qWait(50);
    }
    // Also straight after construction, before the thread may have started
    // its loop.
    for (int i = 0; i < 20; ++i)
        MirrorStateManager(QStringLiteral("127.0.0.1"), stalled.port());
    QVERIFY(t.elapsed() < 10000);
}

QTEST_GUILESS_MAIN(tst_MirrorStateManager)
#include "tst_MirrorStateManager.moc"
