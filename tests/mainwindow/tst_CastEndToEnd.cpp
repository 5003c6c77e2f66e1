#include "protocol/ReceiverPorts.h"
#include "tests/mainwindow/CastingReceiverRig.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/XTestKeyboard.h"

#include <QProcess>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// The real program started as "vexocastClient 127.0.0.1 sharescreen" in a
// network namespace of the test's own under the private X server, against a
// whole fake receiver on the receiver's command and cursor ports: it
// connects and casts by itself; the hot keys pause, resume, stop and start
// again; the receiver's stop text ends a cast without a restart; a lost
// stream brings the reconnect dialog and a restart; a second copy's command
// reaches the first.
class tst_CastEndToEnd : public QObject
{
    Q_OBJECT
private:
    static constexpr quint16 kCommandPort = ReceiverPorts::kCommand;
    static constexpr quint16 kCursorPort = ReceiverPorts::kCursor;

    CastingReceiverRig m_rig;
    QProcess m_client;

    static QByteArray log() { return testhelpers::clientLog(); }
    static bool waitForLog(const QByteArray &needle, int count = 1, int timeoutMs = 15000)
    {
        return testhelpers::waitForClientLog(needle, count, timeoutMs);
    }

    // The level name that begins the last log line holding needle.
    static QByteArray levelOfLine(const QByteArray &needle)
    {
        const QList<QByteArray> lines = log().split('\n');
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            if (line->contains(needle))
                return line->left(5);
        }
        return QByteArray();
    }

    bool hotKey(quint32 key)
    {
        XTestKeyboard keyboard;
        return keyboard.isReady() && keyboard.press({XK_Control_L, key});
    }

    void movePointer(int x, int y)
    {
        Display *display = XOpenDisplay(nullptr);
        if (!display)
            return;
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XFlush(display);
        XCloseDisplay(display);
    }

private slots:
    void initTestCase()
    {
        PREPARE_CLIENT_TEST(true);
        QVERIFY(m_rig.start(kCommandPort, kCursorPort));
        QVERIFY(testhelpers::startClient(m_client, {QStringLiteral("127.0.0.1"), QStringLiteral("sharescreen")}));
    }

    void theCommandLineConnectsAndCasts()
    {
        QVERIFY(waitForLog("ZelmorClientMain::connectByCommand"));
        QVERIFY(waitForLog("  state: 3 \r\n"));
        QVERIFY(waitForLog("cmd start mirror:: \"127.0.0.1\""));
        QVERIFY(m_rig.waitForCastFrames(0));
        QVERIFY(waitForLog("the mirror success"));
        QCOMPARE(m_rig.cast()->badFrameHeaders(), 0);

        // FFmpeg decodes what arrived.
        H264Check decoder;
        QVERIFY(decoder.isOpen());
        m_rig.decodeFrom(0, decoder);
        QVERIFY(decoder.frames > 0);
        QCOMPARE(decoder.errors, 0);
        QVERIFY(decoder.lastSize.width() > 0);

        // The cursor moves: its datagrams come; the sound comes as RTP.
        for (int i = 0; i < 10 && m_rig.cast()->cursor()->received().isEmpty(); ++i) {
            movePointer(100 + 20 * i, 100 + 10 * i);
            QTest::qWait(200);
        }
        QVERIFY(!m_rig.cast()->cursor()->received().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.soundPackets() > 0, 10000);
    }

    void hotKeysPauseResumeAndStop()
    {
        QVERIFY(hotKey(XK_p));
        QVERIFY(waitForLog("mirror pause!"));
        QTest::qWait(500); // frames under way when the pause took hold
        const int paused = m_rig.videoFrames();
        QTest::qWait(1000);
        QVERIFY2(m_rig.videoFrames() <= paused + 1, "frames kept coming while paused");

        QVERIFY(hotKey(XK_p));
        QVERIFY(waitForLog("  state: 9 \r\n"));
        QVERIFY(m_rig.waitForCastFrames(m_rig.videoFrames()));

        QVERIFY(hotKey(XK_e));
        QVERIFY(waitForLog("  state: 36 \r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.cast()->methods().contains("TEARDOWN"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.cast()->video()->openConnectionCount() == 0, 10000);
    }

    // The receiver says STOP_MIRROR, then drops the stream: no restart.
    void theReceiversStopEndsTheCast()
    {
        const int setups = m_rig.setupCount();
        QVERIFY(hotKey(XK_e));
        QVERIFY(waitForLog("  state: 5 \r\n", 2));
        QVERIFY(m_rig.waitForCastFrames(m_rig.videoFrames()));
        QTRY_VERIFY(m_rig.cast()->mirrorState()->openConnectionCount() > 0);
        m_rig.cast()->mirrorState()->send("STOP_MIRROR");
        QTest::qWait(200);
        m_rig.cast()->video()->closeConnection();
        QVERIFY(waitForLog(" is disconnected by user cutoff"));
        // The receiver's own stop is no fault.
        QCOMPARE(levelOfLine(" is disconnected by user cutoff"), QByteArray("INFO "));
        const int setupsAfterStop = m_rig.setupCount();
        QVERIFY(setupsAfterStop > setups);
        QTest::qWait(2500);
        QCOMPARE(m_rig.setupCount(), setupsAfterStop);
        QVERIFY(!log().contains("isReconnect is true,reset connect count"));
    }

    // A lost stream without the stop text: the reconnect dialog counts and
    // the cast starts again by itself.
    void aLostStreamRestarts()
    {
        QVERIFY(hotKey(XK_e));
        QVERIFY(waitForLog("  state: 5 \r\n", 3));
        QVERIFY(m_rig.waitForCastFrames(m_rig.videoFrames()));
        const int setups = m_rig.setupCount();
        m_rig.cast()->video()->closeConnection();
        QVERIFY(waitForLog("isReconnect is true,reset connect count"));
        QCOMPARE(levelOfLine("isReconnect is true,reset connect count"), QByteArray("WARN "));
        QVERIFY(waitForLog("  state: 32 \r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.setupCount() > setups, 10000);
        QVERIFY(m_rig.waitForCastFrames(m_rig.videoFrames()));
    }

    // A second copy hands its command over and ends; the first disconnects
    // and connects again by the command.
    void aSecondCopysCommandReachesTheFirst()
    {
        const int connects = log().count("ZelmorClientMain::connectByCommand");
        QProcess second;
        QVERIFY(testhelpers::startClient(second, {QStringLiteral("127.0.0.1"), QStringLiteral("tvmirror")}));
        QVERIFY(second.waitForFinished(10000));
        QVERIFY(waitForLog("ZelmorClientMain::disconnectServer"));
        QVERIFY(waitForLog("ZelmorClientMain::connectByCommand", connects + 1));
        QVERIFY(waitForLog("  state: 3 \r\n", 2));
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.cast()->video()->openConnectionCount() == 0, 10000);
    }

    void cleanupTestCase()
    {
        testhelpers::stopClient(m_client);
    }
};

QTEST_GUILESS_MAIN(tst_CastEndToEnd)
#include "tst_CastEndToEnd.moc"
