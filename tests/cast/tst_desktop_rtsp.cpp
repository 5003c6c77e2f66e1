// A whole cast session under Xvfb against the fake receiver: the requests
// with their CSeq, headers and property-list bodies, the screen as H.264
// behind 128-byte headers decoded at the size the receiver asked for,
// retuning and key frames through the heartbeat reply, SET_PARAMETER,
// cursor datagrams (also from a cast whose extended screen could not be
// made), pause, TEARDOWN and the order in which the senders stop; the
// failure statuses when the receiver refuses, closes or stalls; a shared
// window that is closed; the session thread's sleep between exchanges and
// the memory given back at the end.
#include "H264Check.h"
#include "SyntheticGrabber.h"

#include "app/SettingsFiles.h"
#include "app/socketPortTool.h"
#include "cast/CursorDatagram.h"
#include "cast/desktop_rtsp.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeCastReceiver.h"
#include "tests/support/FakeScreenSaver.h"
#include "tests/support/StalledListener.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/ThreadWakeups.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace {

constexpr int kWaitMs = 30000;

void setIni(const QString &key, const QVariant &value)
{
    settingsfiles::ensureDataFolder();
    QSettings s(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    s.setValue(key, value);
    s.sync();
}

int countType(const QList<FakeCastReceiver::Frame> &frames, int type, int from = 0)
{
    int n = 0;
    for (int i = from; i < frames.size(); ++i)
        n += frames.at(i).type == type ? 1 : 0;
    return n;
}

// Decodes from the last codec configuration at or after `from`.
std::unique_ptr<H264Check> decodeFrom(const QList<FakeCastReceiver::Frame> &frames, int from)
{
    auto check = std::make_unique<H264Check>();
    for (int i = from; i < frames.size(); ++i)
        check->feedPayload(frames.at(i).type, frames.at(i).payload);
    check->flush();
    return check;
}

int lastConfigIndex(const QList<FakeCastReceiver::Frame> &frames)
{
    for (int i = frames.size() - 1; i >= 0; --i)
        if (frames.at(i).type == 256)
            return i;
    return -1;
}

// The audio sender the session starts and stops, recording the calls.
class RecordingAudio : public CastAudioSender
{
public:
    explicit RecordingAudio(QStringList *calls) : m_calls(calls) {}
    void startRecorder() override { m_calls->append(QStringLiteral("start")); }
    void stopRecorder() override
    {
        m_calls->append(QStringLiteral("stop"));
        QLOG_INFO() << "test audio sender stopped";
    }
    void pauseAudio() override { m_calls->append(QStringLiteral("pause")); }
    void resumeAudio() override { m_calls->append(QStringLiteral("resume")); }

private:
    QStringList *m_calls;
};

int lineIndex(const QStringList &lines, const QString &text)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(text))
            return i;
    return -1;
}

} // namespace

class tst_desktop_rtsp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void wholeSession();
    void sleepsBetweenExchanges();
    void memoryGivenBackAtStop();
    void displayKeptAwake();
    void failures_data();
    void failures();
    void noCursorSender_data();
    void noCursorSender();
    void failedExtendedScreenSendsThePointer();
    void sharedWindowClosed();
    void silentReceiver();
    void splitReplies();
    void staleBytesBeforeAudioSetup();
    void pauseDuringSetup();
    void lateDuplicateHeartbeatReply();
    void slideShowFollowed_data();
    void slideShowFollowed();

private:
    std::unique_ptr<desktop_rtsp> makeSession(quintptr window = 0, bool older = false,
                                              CastEnvironment env = CastEnvironment::system());
    std::unique_ptr<FakeCastReceiver> m_fake;
    FakeScreenSaver m_screenSaver;
    bool m_screenSaverRuns = false;
    QList<int> m_statuses;
    QStringList m_audioCalls;
    QList<int> m_audioPorts;
};

void tst_desktop_rtsp::initTestCase()
{
    // Before anything here uses the session bus.
    m_screenSaverRuns = m_screenSaver.start() && m_screenSaver.registerService();
}

void tst_desktop_rtsp::init()
{
    m_fake = std::make_unique<FakeCastReceiver>();
    QVERIFY(m_fake->start());
    socketPortTool::getInstance()->setRtspPort(m_fake->control()->port());
    socketPortTool::getInstance()->setVideoDataPort(m_fake->video()->port());
    m_statuses.clear();
    m_audioCalls.clear();
    m_audioPorts.clear();
    setIni(QStringLiteral("AspectRatio"), 1);
    setIni(QStringLiteral("client_name"), QStringLiteral("Cast Test"));
}

std::unique_ptr<desktop_rtsp> tst_desktop_rtsp::makeSession(quintptr window, bool older, CastEnvironment env)
{
    auto session = std::make_unique<desktop_rtsp>("127.0.0.1", window, older, std::move(env));
    session->setCursorPort(m_fake->cursor()->port());
    session->setAudioSenderFactory([this](const QByteArray &, int dataPort) {
        m_audioPorts.append(dataPort);
        return std::unique_ptr<CastAudioSender>(std::make_unique<RecordingAudio>(&m_audioCalls));
    });
    connect(session.get(), &desktop_rtsp::notifyStatus, this, [this](int status) { m_statuses.append(status); });
    session->setOption(0);
    return session;
}

void tst_desktop_rtsp::wholeSession()
{
    m_fake->setVideoSetupReply({{"casting_win_width", "1280"},
                                {"casting_win_height", "720"},
                                {"Framerate", "25"},
                                {"feature", "1"}});
    m_fake->setAudioSetupReply(6000, 6001, 51050);
    CapturedLog log;
    auto session = makeSession();
    QVERIFY(!session->isPaused()); // no video sender yet
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(m_statuses.contains(0), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 5, kWaitMs);

    // The two SETUPs come first, with CSeq 0 and 1.
    const auto requests = m_fake->requests();
    QVERIFY(requests.size() >= 3);
    const auto video = requests.at(0);
    QCOMPARE(video.requestLine, QByteArray("SETUP rtsp://127.0.0.1 RTSP/1.0"));
    QCOMPARE(video.cseq(), 0);
    QCOMPARE(video.headers.value("User-Agent"), QByteArray("Zelmor (Zelmor 1.0)"));
    QCOMPARE(video.headers.value("AspectRatio"), QByteArray("1"));
    QCOMPARE(video.streamType(), 110);
    const QVariantMap stream = video.plist.value("streams").toList().value(0).toMap();
    QCOMPARE(stream.value("machine_name").toByteArray(), QByteArray("Cast Test"));
    QCOMPARE(stream.value("windowStream").toBool(), true);
    // A sender on this platform counts as a modern one.
    QCOMPARE(stream.value("window8upVersion").toBool(), true);
    QVERIFY(stream.contains("machine_ip") && stream.contains("machine_mac_address"));
    const auto audio = requests.at(1);
    QCOMPARE(audio.method, QByteArray("SETUP"));
    QCOMPARE(audio.cseq(), 1);
    QVERIFY(!audio.headers.contains("AspectRatio"));
    QCOMPARE(audio.streamType(), 96);
    QCOMPARE(audio.plist.value("streams").toList().value(0).toMap().value("audioFormat").toULongLong(), 16777216ull);
    QCOMPARE(requests.at(2).method, QByteArray("OPTIONS"));
    QCOMPARE(requests.at(2).headers.value("PPTSlideShow"), QByteArray("0"));
    // The whole screen counts as shown once the video loop runs.
    const int optionsSeen = m_fake->methods().count("OPTIONS");
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->methods().count("OPTIONS") > optionsSeen, kWaitMs);
    QCOMPARE(m_fake->requests().last().headers.value("WindowSharePause"), QByteArray("0"));
    // The audio sender was made for the reply's data port and started.
    QCOMPARE(m_audioPorts, QList<int>{6000});
    QCOMPARE(m_audioCalls, QStringList{QStringLiteral("start")});

    // The screen (1920 x 1080) in the receiver's 1280 x 720 box.
    auto frames = m_fake->frames();
    QCOMPARE(int(frames.first().type), 256);
    QCOMPARE(m_fake->badFrameHeaders(), 0);
    auto check = decodeFrom(frames, 0);
    QCOMPARE(check->errors, 0);
    QCOMPARE(check->lastSize, QSize(1280, 720));

    // Cursor datagrams, since the receiver named a mouse port.
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->cursor()->received().size() >= 3, kWaitMs);
    QVERIFY(CursorDatagram::decode(m_fake->cursor()->received().last().data));

    // A heartbeat reply retunes the encoder: a new configuration, then
    // pictures of the new size. Framerate 0 counts as 20.
    int before = frames.size();
    m_fake->setOptionsReplyBody(R"({"casting_win_width":960,"casting_win_height":540,"Framerate":0,"feature":1})");
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 256, before) >= 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257, lastConfigIndex(m_fake->frames())) >= 3, kWaitMs);
    frames = m_fake->frames();
    check = decodeFrom(frames, lastConfigIndex(frames));
    QCOMPARE(check->errors, 0);
    QCOMPARE(check->lastSize, QSize(960, 540));

    // Feature bit 0 clear: nothing changes.
    m_fake->setOptionsReplyBody(R"({"casting_win_width":640,"casting_win_height":360,"Framerate":25,"feature":0})");
    before = m_fake->frames().size();
    const int optionsBefore = m_fake->methods().count("OPTIONS");
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->methods().count("OPTIONS") >= optionsBefore + 3, kWaitMs);
    QCOMPARE(countType(m_fake->frames(), 256, before), 0);

    // A key frame on request.
    m_fake->setOptionsReplyBody(
        R"({"casting_win_width":960,"casting_win_height":540,"Framerate":0,"feature":1,"idr_req":1})");
    before = m_fake->frames().size();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 256, before) >= 1, kWaitMs);
    m_fake->setOptionsReplyBody(QByteArray());
    frames = m_fake->frames();
    const int idr = lastConfigIndex(frames);
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->frames().size() > idr + 1, kWaitMs);
    QVERIFY(nalTypes(m_fake->frames().at(idr + 1).payload).contains(5));

    // A new aspect ratio in the settings goes out as SET_PARAMETER.
    setIni(QStringLiteral("AspectRatio"), 2);
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->methods().contains("SET_PARAMETER"), kWaitMs);
    for (const auto &r : m_fake->requests())
        if (r.method == "SET_PARAMETER") {
            QCOMPARE(r.headers.value("AspectRatio"), QByteArray("2"));
            QCOMPARE(r.headers.value("Content-Length"), QByteArray("0"));
        }

    // Pause and resume reach the senders.
    session->pauseMirror();
    QVERIFY(session->isPaused());
    session->resumeMirror();
    QVERIFY(!session->isPaused());
    QCOMPARE(m_audioCalls, (QStringList{"start", "pause", "resume"}));

    session->stopRTSP();
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->methods().last(), QByteArray("TEARDOWN"), kWaitMs);
    const auto all = m_fake->requests();
    QCOMPARE(all.last().streamType(), 110);
    QCOMPARE(all.last().plist.value("streams").toList().value(0).toMap().value("window8upVersion").toBool(), true);
    QCOMPARE(all.last().headers.value("Content-Length").toInt(), all.last().body.size());
    // One counter for every request, from 0 up.
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(all.at(i).cseq(), i);
    QCOMPARE(m_audioCalls.last(), QStringLiteral("stop"));
    QCOMPARE(m_statuses, QList<int>{0});
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->videoClosedAtMs() >= 0, kWaitMs);

    // Senders stop in the order video, audio, (remote input,) cursor.
    QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("desktop_rtsp stopMirror over")) == 1, kWaitMs);
    const QStringList lines = log.lines();
    const int videoOver = lineIndex(lines, QStringLiteral("desktop_namager stopMirror over"));
    const int audioOver = lineIndex(lines, QStringLiteral("test audio sender stopped"));
    const int cursorBegin = lineIndex(lines, QStringLiteral("desktop_mouse stopSendMouse begin"));
    const int teardown = lineIndex(lines, QStringLiteral("Rtsp send Teardown"));
    QVERIFY(teardown >= 0 && videoOver > teardown);
    QVERIFY2(videoOver >= 0 && audioOver > videoOver && cursorBegin > audioOver,
             qPrintable(QStringLiteral("%1 %2 %3").arg(videoOver).arg(audioOver).arg(cursorBegin)));
    QVERIFY(!session->isPaused()); // no video sender any more
    session->resumeMirror();       // touches no deleted sender
}

// Casting and idle between heartbeats, the session thread sleeps until the
// next exchange: a few wake-ups for each, not one every few milliseconds.
void tst_desktop_rtsp::sleepsBetweenExchanges()
{
    constexpr int kExchanges = 3;
    constexpr int kMostWakeUpsAnExchange = 10;
    auto session = makeSession();
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(m_statuses.contains(0), kWaitMs);
    const auto heartbeats = [&] { return m_fake->methods().count("OPTIONS"); };
    int from = heartbeats();
    QTRY_VERIFY_WITH_TIMEOUT(heartbeats() > from, kWaitMs);
    from = heartbeats();
    const qint64 before = threadwakeups::voluntarySwitches(QStringLiteral("CastSession"));
    QTRY_VERIFY_WITH_TIMEOUT(heartbeats() >= from + kExchanges, kWaitMs);
    const qint64 after = threadwakeups::voluntarySwitches(QStringLiteral("CastSession"));
    QVERIFY(before >= 0);
    QVERIFY2(after - before <= kExchanges * kMostWakeUpsAnExchange,
             qPrintable(QStringLiteral("%1 wake-ups over %2 heartbeats").arg(after - before).arg(kExchanges)));

    session->stopRTSP();
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->methods().last(), QByteArray("TEARDOWN"), kWaitMs);
}

// What the cast's threads freed goes back to the system when it stops.
void tst_desktop_rtsp::memoryGivenBackAtStop()
{
#ifndef __GLIBC__
    QSKIP("the C library gives freed memory back on its own terms");
#endif
    SyntheticScreen screen; // small: its encoder's own memory is no matter
    screen.set(QSize(320, 240));
    auto session = makeSession(0, false, screen.environment());
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(m_statuses.contains(0), kWaitMs);
    void *kept = testhelpers::leaveFreedHeap(64);
    const qint64 beforeKiB = testhelpers::residentKiB();
    session->stopRTSP();
    const qint64 afterKiB = testhelpers::residentKiB();
    std::free(kept);
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->methods().last(), QByteArray("TEARDOWN"), kWaitMs);
    QVERIFY(beforeKiB > 0 && afterKiB > 0);
    QVERIFY2(beforeKiB - afterKiB >= 48 * 1024,
             qPrintable(QStringLiteral("resident %1 KiB before the stop, %2 KiB after").arg(beforeKiB).arg(afterKiB)));
}

void tst_desktop_rtsp::displayKeptAwake()
{
    // The display is kept awake while the cast runs, and let go after it.
    if (!m_screenSaverRuns)
        QSKIP("no private session bus (dbus-daemon missing?)");
    const int before = m_screenSaver.calls().size();
    auto session = makeSession();
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(m_statuses.contains(0), kWaitMs);
    QCOMPARE(m_screenSaver.activeInhibitions(), 1);
    const QStringList during = m_screenSaver.calls().mid(before);
    QCOMPARE(during.size(), 1);
    QVERIFY2(during.first().startsWith(QStringLiteral("Inhibit vexocastClient|")), qPrintable(during.first()));
    const QString cookie = during.first().section(QStringLiteral(" -> "), 1);
    session->stopRTSP();
    QCOMPARE(m_screenSaver.activeInhibitions(), 0);
    QCOMPARE(m_screenSaver.calls().mid(before), (QStringList{during.first(), QStringLiteral("UnInhibit ") + cookie}));
}

void tst_desktop_rtsp::failures_data()
{
    QTest::addColumn<QString>("misbehaviour");
    QTest::addColumn<int>("status");
    QTest::newRow("control refused") << "refuse" << 256;
    QTest::newRow("control closed") << "close" << 259;
    QTest::newRow("video stalls") << "stall" << 260;
}

void tst_desktop_rtsp::failures()
{
    QFETCH(QString, misbehaviour);
    QFETCH(int, status);
    StalledListener stalled;
    if (misbehaviour == "refuse") {
        socketPortTool::getInstance()->setRtspPort(testhelpers::refusedPort());
    } else if (misbehaviour == "close") {
        m_fake->setCloseAfterRequest(2); // after the first heartbeat's reply
    } else {
        QVERIFY(stalled.isValid());
        socketPortTool::getInstance()->setVideoDataPort(stalled.port());
    }
    auto session = makeSession();
    QElapsedTimer clock;
    clock.start();
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(!m_statuses.isEmpty() && m_statuses.last() == status, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!session->isRunning(), kWaitMs);
    QVERIFY(!session->isPaused()); // the senders are gone
    session->stopRTSP();
    QVERIFY(!m_fake->methods().contains("TEARDOWN"));
    if (misbehaviour == "refuse") {
        QVERIFY(m_fake->requests().isEmpty());
        QCOMPARE(m_fake->video()->connectionCount(), 0);
        QVERIFY(m_audioCalls.isEmpty());
    } else {
        QCOMPARE(m_audioCalls, (QStringList{"start", "stop"}));
    }
    if (misbehaviour == "stall")
        QCOMPARE(m_fake->frames().size(), 0);
}

void tst_desktop_rtsp::noCursorSender_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<int>("mousePort");
    QTest::newRow("older receiver") << true << 51050;
    QTest::newRow("no mouse port") << false << -1;
}

void tst_desktop_rtsp::noCursorSender()
{
    QFETCH(bool, older);
    QFETCH(int, mousePort);
    m_fake->setAudioSetupReply(0, 0, mousePort); // no audio data port either
    auto session = makeSession(0, older);
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 5, kWaitMs);
    QTest::qWait(200);
    QCOMPARE(m_fake->cursor()->received().size(), 0);
    QVERIFY(m_audioPorts.isEmpty());
    session->stopRTSP();
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->methods().last(), QByteArray("TEARDOWN"), kWaitMs);
}

// Extended casting on and its monitor not made: the cast shows the primary
// screen, and its cursor sender sends the pointer.
void tst_desktop_rtsp::failedExtendedScreenSendsThePointer()
{
    CastEnvironment env = CastEnvironment::system();
    env.extendScreenEnabled = [] { return true; };
    env.createExtendedMonitor = [] { return false; };
    env.destroyExtendedMonitor = [] {};
    m_fake->setAudioSetupReply(0, 0, 51050);
    auto session = makeSession(0, false, env);
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->cursor()->received().size() >= 3, kWaitMs);
    QVERIFY(CursorDatagram::decode(m_fake->cursor()->received().last().data));
    session->stopRTSP();
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->methods().last(), QByteArray("TEARDOWN"), kWaitMs);
}

void tst_desktop_rtsp::sharedWindowClosed()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        QSKIP("no X display");
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 320, 240, 0, 0,
                                              0x3366cc);
    XMapWindow(display, window);
    XSync(display, False);

    auto session = makeSession(window);
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    auto check = decodeFrom(m_fake->frames(), 0);
    QCOMPARE(check->errors, 0);
    QCOMPARE(check->lastSize, QSize(320, 240));

    // Hidden: frames stop for a while and the heartbeat says the share is
    // paused; shown again: frames resume and the pause is lifted.
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->requests().last().headers.value("WindowSharePause") == "0", kWaitMs);
    XUnmapWindow(display, window);
    XSync(display, False);
    QTest::qWait(300);
    const int hidden = m_fake->frames().size();
    QTest::qWait(1000);
    QCOMPARE(m_fake->frames().size(), hidden);
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->requests().last().headers.value("WindowSharePause") == "1", kWaitMs);
    XMapWindow(display, window);
    XSync(display, False);
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->requests().last().headers.value("WindowSharePause") == "0", kWaitMs);
    const int shown = m_fake->frames().size();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257, shown) >= 3, kWaitMs);

    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    QTRY_VERIFY_WITH_TIMEOUT(m_statuses.contains(-261), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!session->isRunning(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->methods().last(), QByteArray("TEARDOWN"), kWaitMs);
    QCOMPARE(m_audioCalls.last(), QStringLiteral("stop"));
    session->stopRTSP();
}

void tst_desktop_rtsp::silentReceiver()
{
    // A receiver that takes the requests but answers none: the video still
    // flows at the default box, heartbeats fail without ending the session,
    // and with four or more failures at the end no TEARDOWN is sent.
    m_fake->setSilent(true);
    auto session = makeSession();
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(m_statuses.contains(0), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->methods().count("OPTIONS") >= 5, 60000);
    QVERIFY(session->isRunning());
    QCOMPARE(m_statuses, QList<int>{0});
    QVERIFY(m_audioPorts.isEmpty());
    QCOMPARE(m_fake->cursor()->received().size(), 0);
    session->stopRTSP();
    QTest::qWait(300);
    QVERIFY(!m_fake->methods().contains("TEARDOWN"));
    const auto check = decodeFrom(m_fake->frames(), 0);
    QCOMPARE(check->errors, 0);
    QCOMPARE(check->lastSize, QSize(1920, 1080));
}

void tst_desktop_rtsp::splitReplies()
{
    // Replies dribbled out a few bytes at a time are still read whole: the
    // SETUP reply's box and a heartbeat's retune both take effect.
    m_fake->control()->setReplyChunking(7, 3);
    m_fake->setVideoSetupReply({{"casting_win_width", "1280"},
                                {"casting_win_height", "720"},
                                {"Framerate", "25"},
                                {"feature", "1"}});
    auto session = makeSession();
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    QCOMPARE(m_audioPorts, QList<int>{6000});
    QCOMPARE(decodeFrom(m_fake->frames(), 0)->lastSize, QSize(1280, 720));
    const int before = m_fake->frames().size();
    m_fake->setOptionsReplyBody(R"({"casting_win_width":640,"casting_win_height":480,"Framerate":15,"feature":1})");
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 256, before) >= 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257, lastConfigIndex(m_fake->frames())) >= 2, kWaitMs);
    const auto frames = m_fake->frames();
    const auto check = decodeFrom(frames, lastConfigIndex(frames));
    QCOMPARE(check->errors, 0);
    QCOMPARE(check->lastSize, QSize(640, 360));
    session->stopRTSP();
    QVERIFY(m_statuses == QList<int>{0});
}

void tst_desktop_rtsp::staleBytesBeforeAudioSetup()
{
    // A late duplicate answer behind the video SETUP reply belongs to no
    // request: the audio SETUP takes its ports from its own reply.
    const QByteArray staleBody = FakeCastReceiver::variantToPlist(QVariantMap{
        {"streams", QVariantList{QVariantMap{{"dataPort", 7777ull}, {"controlPort", 7778ull}}}}});
    m_fake->setVideoSetupReply({{"casting_win_width", "640"}, {"casting_win_height", "360"}});
    m_fake->setVideoSetupReplyTail("RTSP/1.0 200 OK\r\nCSeq: 0\r\nContent-Length: "
                                   + QByteArray::number(staleBody.size()) + "\r\n\r\n" + staleBody);
    m_fake->setAudioSetupReply(6000, 6001, -1);
    auto session = makeSession();
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(m_statuses.contains(0), kWaitMs);
    QCOMPARE(m_audioPorts, QList<int>{6000});
    session->stopRTSP();
}

void tst_desktop_rtsp::pauseDuringSetup()
{
    // The owner's thread asks while the session waits for its SETUP replies:
    // the calls return at once, and the pause reaches the senders made
    // afterwards.
    m_fake->setSetupReplyDelayMs(1200);
    m_fake->setVideoSetupReply({{"casting_win_width", "640"}, {"casting_win_height", "360"}});
    m_fake->setAudioSetupReply(6000, 6001, 51050);
    auto session = makeSession();
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->methods().contains("SETUP"), kWaitMs);
    QElapsedTimer clock;
    clock.start();
    session->pauseMirror();
    const bool paused = session->isPaused();
    const qint64 callsMs = clock.elapsed();
    // A wait for the set-up would take more than a second.
    QVERIFY2(callsMs < 500, qPrintable(QString::number(callsMs)));
    QVERIFY(!paused); // no video sender yet
    QVERIFY(m_audioCalls.isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(m_fake->methods().contains("OPTIONS"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(session->isPaused(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_audioCalls, (QStringList{"start", "pause"}), kWaitMs);
    // Paused: neither pictures nor cursor datagrams.
    QTest::qWait(300);
    const int frames = m_fake->frames().size();
    const int cursor = m_fake->cursor()->received().size();
    QTest::qWait(600);
    QCOMPARE(m_fake->frames().size(), frames);
    QCOMPARE(m_fake->cursor()->received().size(), cursor);

    session->resumeMirror();
    QVERIFY(!session->isPaused());
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->cursor()->received().size() > cursor, kWaitMs);
    QCOMPARE(m_audioCalls, (QStringList{"start", "pause", "resume"}));
    session->stopRTSP();
}

void tst_desktop_rtsp::lateDuplicateHeartbeatReply()
{
    // The first heartbeat's reply comes again, 100 ms later, with values that
    // would retune the encoder; it lands while the session thread sleeps
    // between heartbeats and must not be read as the next heartbeat's reply.
    m_fake->setVideoSetupReply({{"casting_win_width", "1280"},
                                {"casting_win_height", "720"},
                                {"Framerate", "25"},
                                {"feature", "1"}});
    bool sent = false;
    connect(m_fake.get(), &FakeCastReceiver::requestReceived, this,
            [this, &sent](const FakeCastReceiver::Request &request) {
                if (request.method != "OPTIONS" || sent)
                    return;
                sent = true;
                const QByteArray body(R"({"casting_win_width":640,"casting_win_height":480,"Framerate":15,"feature":1})");
                QTimer::singleShot(100, this, [this, request, body] {
                    m_fake->control()->send("RTSP/1.0 200 OK\r\nCSeq: " + request.headers.value("CSeq")
                                            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                                            + body);
                });
            });
    auto session = makeSession();
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->methods().count("OPTIONS") >= 3, kWaitMs);
    session->stopRTSP();
    QVERIFY(sent);
    // One codec configuration, from the start: no retune.
    QCOMPARE(countType(m_fake->frames(), 256), 1);
    QVERIFY(m_statuses == QList<int>{0});
}

namespace {

void setCardinal(Display *d, Window w, const char *name, Atom type, unsigned long value)
{
    const Atom property = XInternAtom(d, name, False);
    XChangeProperty(d, w, property, type, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&value), 1);
}

} // namespace

void tst_desktop_rtsp::slideShowFollowed_data()
{
    // Where a cast of the desktop looks: the whole screen, or a primary
    // monitor that does not start at (0, 0).
    QTest::addColumn<QRect>("monitor");
    QTest::newRow("whole screen") << QRect(0, 0, 1920, 1080);
    QTest::newRow("monitor at 400,200") << QRect(400, 200, 960, 540);
}

void tst_desktop_rtsp::slideShowFollowed()
{
    QFETCH(QRect, monitor);
    CastEnvironment env = CastEnvironment::system();
    const auto systemArea = env.captureArea;
    const auto desktop = env.desktopWindow;
    env.captureArea = [monitor, systemArea, desktop](quintptr window) {
        return window == desktop() ? monitor : systemArea(window);
    };
    // A presentation program's process: a copy of sleep named "wpp".
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("wpp"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QProcess presenter;
    presenter.start(program, {QStringLiteral("120")});
    QVERIFY(presenter.waitForStarted());
    const auto pid = static_cast<unsigned long>(presenter.processId());

    Display *d = XOpenDisplay(nullptr);
    if (!d)
        QSKIP("no X display");
    const Window root = DefaultRootWindow(d);
    const Window shared = XCreateSimpleWindow(d, root, 100, 100, 320, 240, 0, 0, 0x3366cc);
    setCardinal(d, shared, "_NET_WM_PID", XA_CARDINAL, pid);
    XMapWindow(d, shared);
    XSync(d, False);

    m_fake->setVideoSetupReply({});
    auto session = makeSession(shared, false, env);
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    QCOMPARE(decodeFrom(m_fake->frames(), 0)->lastSize, QSize(320, 240));

    // The program shows its slide show full screen and in front: that is
    // cast instead, and the heartbeat says so.
    const Window show = XCreateSimpleWindow(d, root, monitor.x(), monitor.y(), uint(monitor.width()),
                                            uint(monitor.height()), 0, 0, 0x000000);
    setCardinal(d, show, "_NET_WM_PID", XA_CARDINAL, pid);
    XMapWindow(d, show);
    setCardinal(d, root, "_NET_ACTIVE_WINDOW", XA_WINDOW, show);
    XSync(d, False);
    int before = m_fake->frames().size();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 256, before) >= 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257, lastConfigIndex(m_fake->frames())) >= 2, kWaitMs);
    auto frames = m_fake->frames();
    QCOMPARE(decodeFrom(frames, lastConfigIndex(frames))->lastSize, monitor.size());
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->requests().last().headers.value("PPTSlideShow") == "1", kWaitMs);

    // The show ends: back to the shared window.
    setCardinal(d, root, "_NET_ACTIVE_WINDOW", XA_WINDOW, 0);
    XDestroyWindow(d, show);
    XSync(d, False);
    before = m_fake->frames().size();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 256, before) >= 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257, lastConfigIndex(m_fake->frames())) >= 2, kWaitMs);
    frames = m_fake->frames();
    QCOMPARE(decodeFrom(frames, lastConfigIndex(frames))->lastSize, QSize(320, 240));
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->requests().last().headers.value("PPTSlideShow") == "0", kWaitMs);
    QCOMPARE(m_statuses, QList<int>{0});

    session->stopRTSP();
    XDestroyWindow(d, shared);
    XCloseDisplay(d);
    presenter.kill();
    presenter.waitForFinished();
}

QTEST_MAIN(tst_desktop_rtsp)
#include "tst_desktop_rtsp.moc"
