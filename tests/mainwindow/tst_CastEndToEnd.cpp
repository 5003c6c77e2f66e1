#include "tests/cast/H264Check.h"
#include "tests/support/FakeWholeReceiver.h"
#include "tests/support/NetnsPeer.h"
#include "tests/support/RtpAudioPort.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/XTestKeyboard.h"

#include <QJsonObject>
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
    static constexpr quint16 kCommandPort = 8121;
    static constexpr quint16 kCursorPort = 51050;
    static constexpr const char *kMask = "0x11100300";

    FakeWholeReceiver m_receiver;
    std::unique_ptr<RtpAudioPort> m_audio;
    QProcess m_client;

    static QByteArray log() { return testhelpers::clientLog(); }
    static bool waitForLog(const QByteArray &needle, int count = 1, int timeoutMs = 15000)
    {
        return testhelpers::waitForClientLog(needle, count, timeoutMs);
    }

    int framesOfType(quint16 type)
    {
        int n = 0;
        for (const FakeCastReceiver::Frame &f : m_receiver.cast()->frames())
            n += f.type == type ? 1 : 0;
        return n;
    }
    int setupCount() { return m_receiver.cast()->methods().count("SETUP"); }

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

    // A new cast: its control connection set up video, then frames came.
    bool waitForCastFrames(int framesBefore)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            if (framesOfType(257) > framesBefore + 2)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        if (!testhelpers::inIsolatedNetwork())
            QSKIP("needs the isolated network of the test runner");
        QVERIFY2(!testhelpers::clientExecutable().isEmpty(), "VEXOCAST_CLIENT_EXE not set");
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs the X server of the test runner");
        // A namespace of this test's own (the client started later shares
        // it): the receiver's fixed ports are free whatever else runs.
        QString why;
        if (!NetnsPeer::isolateProcess(&why))
            QSKIP(qPrintable(why));
        QVERIFY(testhelpers::prepareClientSettings());
        QVERIFY(m_receiver.start(kCommandPort, kCursorPort));
        m_receiver.commandPort()->setPasswordConfigReply("nopass");
        m_receiver.commandPort()->setServerInfo(
            FakeCommandPort::serverInfoJson(QStringLiteral("Room 1"), QString::fromLatin1(kMask)));
        // The receiver lets this client cast without asking, once it knows it.
        FakeControlChannel *control = m_receiver.controlChannel();
        connect(control, &FakeControlChannel::lineReceived, this, [control](const FakeControlChannel::Line &line) {
            if (line.object.contains(QStringLiteral("reportClientInfo")))
                control->sendMessage({{QStringLiteral("castMode"), 1}}, line.connection);
        });
        m_audio = std::make_unique<RtpAudioPort>();
        m_receiver.cast()->setAudioSetupReply(m_audio->port(), 0, kCursorPort);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No system bus: the sleep notice is simply not heard.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
        m_client.setProcessEnvironment(env);
        m_client.setProcessChannelMode(QProcess::ForwardedChannels);
        m_client.start(testhelpers::clientExecutable(),
                       {QStringLiteral("127.0.0.1"), QStringLiteral("sharescreen")});
        QVERIFY(m_client.waitForStarted());
    }

    void theCommandLineConnectsAndCasts()
    {
        QVERIFY(waitForLog("ZelmorClientMain::connectByCommand"));
        QVERIFY(waitForLog("  state: 3 \r\n"));
        QVERIFY(waitForLog("cmd start mirror:: \"127.0.0.1\""));
        QVERIFY(waitForCastFrames(0));
        QVERIFY(waitForLog("the mirror success"));
        QCOMPARE(m_receiver.cast()->badFrameHeaders(), 0);

        // FFmpeg decodes what arrived.
        H264Check decoder;
        QVERIFY(decoder.isOpen());
        for (const FakeCastReceiver::Frame &f : m_receiver.cast()->frames())
            decoder.feedPayload(f.type, f.payload);
        decoder.flush();
        QVERIFY(decoder.frames > 0);
        QCOMPARE(decoder.errors, 0);
        QVERIFY(decoder.lastSize.width() > 0);

        // The cursor moves: its datagrams come; the sound comes as RTP.
        for (int i = 0; i < 10 && m_receiver.cast()->cursor()->received().isEmpty(); ++i) {
            movePointer(100 + 20 * i, 100 + 10 * i);
            QTest::qWait(200);
        }
        QVERIFY(!m_receiver.cast()->cursor()->received().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(m_audio->count() > 0, 10000);
    }

    void hotKeysPauseResumeAndStop()
    {
        QVERIFY(hotKey(XK_p));
        QVERIFY(waitForLog("mirror pause!"));
        QTest::qWait(500); // frames under way when the pause took hold
        const int paused = framesOfType(257);
        QTest::qWait(1000);
        QVERIFY2(framesOfType(257) <= paused + 1, "frames kept coming while paused");

        QVERIFY(hotKey(XK_p));
        QVERIFY(waitForLog("  state: 9 \r\n"));
        QVERIFY(waitForCastFrames(framesOfType(257)));

        QVERIFY(hotKey(XK_e));
        QVERIFY(waitForLog("  state: 36 \r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(m_receiver.cast()->methods().contains("TEARDOWN"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_receiver.cast()->video()->openConnectionCount() == 0, 10000);
    }

    // The receiver says STOP_MIRROR, then drops the stream: no restart.
    void theReceiversStopEndsTheCast()
    {
        const int setups = setupCount();
        QVERIFY(hotKey(XK_e));
        QVERIFY(waitForLog("  state: 5 \r\n", 2));
        QVERIFY(waitForCastFrames(framesOfType(257)));
        QTRY_VERIFY(m_receiver.cast()->mirrorState()->openConnectionCount() > 0);
        m_receiver.cast()->mirrorState()->send("STOP_MIRROR");
        QTest::qWait(200);
        m_receiver.cast()->video()->closeConnection();
        QVERIFY(waitForLog(" is disconnected by user cutoff"));
        const int setupsAfterStop = setupCount();
        QVERIFY(setupsAfterStop > setups);
        QTest::qWait(2500);
        QCOMPARE(setupCount(), setupsAfterStop);
        QVERIFY(!log().contains("isReconnect is true,reset connect count"));
    }

    // A lost stream without the stop text: the reconnect dialog counts and
    // the cast starts again by itself.
    void aLostStreamRestarts()
    {
        QVERIFY(hotKey(XK_e));
        QVERIFY(waitForLog("  state: 5 \r\n", 3));
        QVERIFY(waitForCastFrames(framesOfType(257)));
        const int setups = setupCount();
        m_receiver.cast()->video()->closeConnection();
        QVERIFY(waitForLog("isReconnect is true,reset connect count"));
        QVERIFY(waitForLog("  state: 32 \r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(setupCount() > setups, 10000);
        QVERIFY(waitForCastFrames(framesOfType(257)));
    }

    // A second copy hands its command over and ends; the first disconnects
    // and connects again by the command.
    void aSecondCopysCommandReachesTheFirst()
    {
        const int connects = log().count("ZelmorClientMain::connectByCommand");
        QProcess second;
        second.setProcessEnvironment(m_client.processEnvironment());
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(testhelpers::clientExecutable(), {QStringLiteral("127.0.0.1"), QStringLiteral("tvmirror")});
        QVERIFY(second.waitForFinished(10000));
        QVERIFY(waitForLog("ZelmorClientMain::disconnectServer"));
        QVERIFY(waitForLog("ZelmorClientMain::connectByCommand", connects + 1));
        QVERIFY(waitForLog("  state: 3 \r\n", 2));
        QTRY_VERIFY_WITH_TIMEOUT(m_receiver.cast()->video()->openConnectionCount() == 0, 10000);
    }

    void cleanupTestCase()
    {
        if (m_client.state() != QProcess::NotRunning) {
            m_client.terminate();
            if (!m_client.waitForFinished(5000)) {
                m_client.kill();
                m_client.waitForFinished(3000);
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_CastEndToEnd)
#include "tst_CastEndToEnd.moc"
