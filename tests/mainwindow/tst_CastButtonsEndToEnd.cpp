#include "protocol/ReceiverPorts.h"
#include "tests/mainwindow/CastingReceiverRig.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/XTestPointer.h"

#include <QProcess>
#include <QtTest>

// The real program started as "vexocastClient 127.0.0.1" (connect, no cast)
// in a network namespace of the test's own under the private X server with
// a window manager, against a whole fake receiver on the receiver's command and cursor ports.
// The user's clicks on the window's own buttons drive the cast: the share
// button starts it (the receiver decodes the picture), the pause button
// stops video, sound and cursor at the receiver and, clicked again, brings
// them back, and the stop button ends the session; the keep-alive tells the
// receiver whether a cast runs.
class tst_CastButtonsEndToEnd : public QObject
{
    Q_OBJECT
private:
    static constexpr quint16 kCommandPort = ReceiverPorts::kCommand;
    static constexpr quint16 kCursorPort = ReceiverPorts::kCursor;
    // Button centres inside the 880 x 800 window (render_mainwindow prints
    // them): the share button of the connected page, pause and stop on the
    // casting bar.
    static constexpr QPoint kShareButton{279, 461};
    static constexpr QPoint kPauseButton{385, 461};
    static constexpr QPoint kStopButton{473, 461};
    // What may still arrive after a pause took hold: a frame, a datagram or
    // two of sound already under way.
    static constexpr int kLateFrames = 1;
    static constexpr int kLateSoundPackets = 2;

    CastingReceiverRig m_rig;
    QProcess m_client;

    static bool waitForLog(const QByteArray &needle, int count = 1, int timeoutMs = 15000)
    {
        return testhelpers::waitForClientLog(needle, count, timeoutMs);
    }

    // The window minimises itself while a cast runs or pauses: the user
    // brings it back from the task bar, then clicks.
    static bool clickButton(QPoint button)
    {
        if (testhelpers::clientWindowPosition().x() < 0 && !testhelpers::restoreClientWindow())
            return false;
        QTest::qWait(200); // shown and painted
        return testhelpers::clickInClientWindow(button);
    }

    // The cast state the keep-alive last told the receiver ("Status").
    QByteArray keepAliveStatus()
    {
        const QList<FakeKeepAlive::Request> requests = m_rig.receiver.keepAlive()->requests();
        return requests.isEmpty() ? QByteArray() : requests.last().headers.value("Status");
    }

    int cursorDatagrams() { return m_rig.cast()->cursor()->received().size(); }

    // What reached the receiver while the pointer moved for a second.
    struct Flow
    {
        int frames = 0;
        int cursor = 0;
        int sound = 0;
    };
    Flow flowOverASecond()
    {
        const Flow before{m_rig.videoFrames(), cursorDatagrams(), m_rig.soundPackets()};
        XTestPointer pointer;
        for (int i = 0; i < 10; ++i) {
            pointer.moveTo(QPoint(200 + 30 * i, 150 + 20 * i));
            QTest::qWait(100);
        }
        return {m_rig.videoFrames() - before.frames, cursorDatagrams() - before.cursor,
                m_rig.soundPackets() - before.sound};
    }

private slots:
    void initTestCase()
    {
        PREPARE_CLIENT_TEST(true);
        QVERIFY(m_rig.start(kCommandPort, kCursorPort));
        QVERIFY(testhelpers::startClient(m_client, {QStringLiteral("127.0.0.1")}));
    }

    void theCommandLineOnlyConnects()
    {
        QVERIFY(waitForLog("ZelmorClientMain::connectByCommand"));
        QVERIFY(waitForLog("  state: 3 \r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(testhelpers::clientWindowPosition().x() >= 0, 5000);
        QTest::qWait(1500);
        QCOMPARE(m_rig.setupCount(), 0);
        QCOMPARE(keepAliveStatus(), QByteArray("0"));
    }

    void theShareButtonCasts()
    {
        QVERIFY(clickButton(kShareButton));
        QVERIFY(waitForLog("  state: 5 \r\n"));
        QVERIFY(m_rig.waitForCastFrames(0));
        QVERIFY(waitForLog("the mirror success"));
        H264Check decoder;
        m_rig.decodeFrom(0, decoder);
        QVERIFY(decoder.frames > 0);
        QCOMPARE(decoder.errors, 0);
        QCOMPARE(decoder.lastSize, QSize(1920, 1080)); // the private X server's screen
        QTRY_COMPARE_WITH_TIMEOUT(keepAliveStatus(), QByteArray("1"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.soundPackets() > 0, 10000);
    }

    void thePauseButtonPausesAndResumes()
    {
        QVERIFY(clickButton(kPauseButton));
        QVERIFY(waitForLog("mirror pause!"));
        QTest::qWait(500); // what was under way when the pause took hold
        const Flow paused = flowOverASecond();
        QVERIFY2(paused.frames <= kLateFrames, "frames kept coming while paused");
        QCOMPARE(paused.cursor, 0);
        QVERIFY2(paused.sound <= kLateSoundPackets, "sound kept coming while paused");

        QVERIFY(clickButton(kPauseButton));
        QVERIFY(waitForLog("  state: 9 \r\n"));
        QVERIFY(m_rig.waitForCastFrames(m_rig.videoFrames()));
        const Flow resumed = flowOverASecond();
        QVERIFY(resumed.cursor > 0);
        QVERIFY(resumed.sound > kLateSoundPackets);
    }

    void theStopButtonEndsTheCast()
    {
        const int setups = m_rig.setupCount();
        QVERIFY(clickButton(kStopButton));
        QVERIFY(waitForLog("  state: 10 \r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(m_rig.teardownCount(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.cast()->video()->openConnectionCount() == 0, 10000);
        QVERIFY(waitForLog("~desktop_rtsp")); // every sender has stopped
        const Flow stopped = flowOverASecond();
        QVERIFY(stopped.frames <= kLateFrames);
        QCOMPARE(stopped.cursor, 0);
        QCOMPARE(m_rig.setupCount(), setups);
        QTRY_COMPARE_WITH_TIMEOUT(keepAliveStatus(), QByteArray("0"), 5000);
    }

    void cleanupTestCase() { testhelpers::stopClient(m_client); }
};

QTEST_GUILESS_MAIN(tst_CastButtonsEndToEnd)
#include "tst_CastButtonsEndToEnd.moc"
