// The video sender against the fake receiver's video data port: frame
// headers, the codec configuration ahead of every key-frame cycle, an H.264
// stream that libavcodec decodes at the size the box fitting gives, key
// frames on request and by interval, rebuilds on a size change, pause, the
// secure-desktop pictures from shared memory, and the failure codes.
#include "H264Check.h"
#include "SyntheticGrabber.h"

#include "app/SettingsFiles.h"
#include "app/socketPortTool.h"
#include "cast/desktop_namager.h"
#include "encoder/core/FFEncoder.h"
#include "platform/SharedMemorySegment.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeCastReceiver.h"
#include "tests/support/StalledListener.h"

#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

#include <limits>

namespace {

constexpr int kWaitMs = 20000;

int countType(const QList<FakeCastReceiver::Frame> &frames, int type, int from = 0)
{
    int n = 0;
    for (int i = from; i < frames.size(); ++i)
        n += frames.at(i).type == type ? 1 : 0;
    return n;
}

// Decodes every payload; returns the decoder for its counters.
std::unique_ptr<H264Check> decodeAll(const QList<FakeCastReceiver::Frame> &frames, QPoint probe = QPoint())
{
    auto check = std::make_unique<H264Check>();
    check->probe = probe;
    for (const auto &f : frames) {
        const int errors = check->errors;
        check->feedPayload(f.type, f.payload);
        if (check->errors != errors)
            qWarning() << "decode error at payload of type" << f.type << f.payload.size() << "bytes" << nalTypes(f.payload);
    }
    check->flush();
    return check;
}

// Index of the codec configuration of a fresh key-frame cycle, so the
// decoder starts at a key frame showing the current picture; -1 when none
// came.
int freshKeyFrame(FakeCastReceiver &fake, desktop_namager &sender)
{
    const int from = fake.frames().size();
    sender.requestIdr();
    if (!QTest::qWaitFor([&] { return countType(fake.frames(), 256, from) >= 1
                                      && countType(fake.frames(), 257, from) >= 3; },
                         kWaitMs))
        return -1;
    int at = fake.frames().size() - 1;
    while (fake.frames().at(at).type != 256)
        --at;
    return at;
}

// The software encoder behind a switch: while `opens` is clear, Init fails
// as an encoder that cannot open would.
class SwitchedEncoder : public FFEncoder
{
public:
    SwitchedEncoder(std::atomic<bool> *opens, std::atomic<int> *inits) : m_opens(opens), m_inits(inits) {}
    int Init(int srcW, int srcH, int quality, int fps, int bitrate, int boxW, int boxH) override
    {
        ++*m_inits;
        if (!m_opens->load())
            return -1;
        return FFEncoder::Init(srcW, srcH, quality, fps, bitrate, boxW, boxH);
    }

private:
    std::atomic<bool> *m_opens;
    std::atomic<int> *m_inits;
};

} // namespace

class tst_desktop_namager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fpsSetting_data();
    void fpsSetting();
    void encodesAtFittedSize_data();
    void encodesAtFittedSize();
    void keyFramesOnRequestAndInterval();
    void rebuildsOnSizeChange();
    void pauseSendsNothing();
    void receiverFramerateBounded_data();
    void receiverFramerateBounded();
    void deliveredRate_data();
    void deliveredRate();
    void encoderThatCannotOpen();
    void extendedScreenMoveRebuilds();
    void emptySourceGivesUpDuplication();
    void extendedMonitorLifecycle();
    void screenWithoutSizeEndsTheCast();
    void secureDesktopPictures();
    void secureDesktopLookedForRarely();
    void dataPortNeverOpens();
    void receiverClosesDataConnection();
    void receiverStopsReading();

private:
    std::unique_ptr<FakeCastReceiver> m_fake;
};

void tst_desktop_namager::init()
{
    m_fake = std::make_unique<FakeCastReceiver>();
    QVERIFY(m_fake->start());
    socketPortTool::getInstance()->setVideoDataPort(m_fake->video()->port());
    QSettings(settingsfiles::captureIniPath(), QSettings::IniFormat).remove(QStringLiteral("/Video/fps"));
}

void tst_desktop_namager::fpsSetting_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("fps");
    QTest::newRow("missing") << QVariant() << 25;
    QTest::newRow("zero") << QVariant(0) << 25;
    QTest::newRow("negative") << QVariant(-3) << 25;
    QTest::newRow("text") << QVariant("fast") << 25;
    QTest::newRow("15") << QVariant(15) << 15;
    QTest::newRow("5000") << QVariant(5000) << desktop_namager::kMaxFps;
}

void tst_desktop_namager::fpsSetting()
{
    QFETCH(QVariant, value);
    QFETCH(int, fps);
    settingsfiles::ensureDataFolder();
    {
        QSettings s(settingsfiles::captureIniPath(), QSettings::IniFormat);
        if (value.isValid())
            s.setValue(QStringLiteral("/Video/fps"), value);
        else
            s.remove(QStringLiteral("/Video/fps"));
    }
    SyntheticScreen screen;
    const desktop_namager sender("127.0.0.1", screen.environment());
    QCOMPARE(sender.fps(), fps);
}

void tst_desktop_namager::encodesAtFittedSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("2560x1440 into 1920x1080") << QSize(2560, 1440) << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("1366x768 kept") << QSize(1366, 768) << QSize(1920, 1080) << QSize(1366, 768);
    QTest::newRow("1920x1200 to even 1728x1080") << QSize(1920, 1200) << QSize(1920, 1080) << QSize(1728, 1080);
    QTest::newRow("portrait into turned 1280x720") << QSize(1080, 1920) << QSize(1280, 720) << QSize(720, 1280);
    QTest::newRow("odd height") << QSize(1366, 767) << QSize(1920, 1080) << QSize(1366, 768);
}

void tst_desktop_namager::encodesAtFittedSize()
{
    QFETCH(QSize, source);
    QFETCH(QSize, box);
    QFETCH(QSize, decoded);
    SyntheticScreen screen;
    screen.set(source);
    desktop_namager sender("127.0.0.1", screen.environment());
    sender.setCaptureWindow(0);
    sender.updateEncodeParams(box.width(), box.height(), 30, 0);
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 4, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(sender.firstFrameSent(), kWaitMs);
    sender.stopMirror();
    QCOMPARE(sender.errorCode(), 0);

    const auto frames = m_fake->frames();
    QCOMPARE(m_fake->badFrameHeaders(), 0);
    QCOMPARE(int(frames.first().type), 256);
    QCOMPARE(int(frames.at(1).type), 257);
    QCOMPARE(countType(frames, 256), 1);
    // The configuration is SPS then PPS; the first frame is an IDR picture.
    QCOMPARE(nalTypes(frames.first().payload).mid(0, 2), (QList<int>{7, 8}));
    QVERIFY(nalTypes(frames.at(1).payload).contains(5));
    for (const auto &f : frames) {
        QCOMPARE(int(f.length), f.payload.size());
        QVERIFY(f.timeFraction != 0 || f.timeSeconds != 0);
    }
    const auto check = decodeAll(frames);
    QCOMPARE(check->errors, 0);
    QCOMPARE(check->frames, countType(frames, 257));
    QCOMPARE(check->lastSize, decoded);
}

void tst_desktop_namager::keyFramesOnRequestAndInterval()
{
    SyntheticScreen screen;
    desktop_namager sender("127.0.0.1", screen.environment());
    sender.setCaptureWindow(0);
    sender.updateEncodeParams(1920, 1080, 25, 0);
    sender.setIdrInterval(500); // below 1000 ms: no periodic key frames
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 30, kWaitMs);
    QCOMPARE(countType(m_fake->frames(), 256), 1);

    const int before = m_fake->frames().size();
    sender.requestIdr();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 256, before) == 1 && countType(m_fake->frames(), 257, before) >= 1,
                             kWaitMs);
    const auto frames = m_fake->frames();
    int at = before;
    while (frames.at(at).type != 256)
        ++at;
    QCOMPARE(int(frames.at(at + 1).type), 257);
    QVERIFY(nalTypes(frames.at(at + 1).payload).contains(5));

    const int beforeInterval = frames.size();
    sender.setIdrInterval(1000);
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 256, beforeInterval) >= 2, kWaitMs);
    sender.stopMirror();
    const auto check = decodeAll(m_fake->frames());
    QCOMPARE(check->errors, 0);
}

void tst_desktop_namager::rebuildsOnSizeChange()
{
    SyntheticScreen screen;
    screen.set(QSize(800, 600));
    desktop_namager sender("127.0.0.1", screen.environment());
    sender.setCaptureWindow(0);
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    const int before = m_fake->frames().size();
    screen.set(QSize(1024, 768));
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 256, before) >= 1 && countType(m_fake->frames(), 257, before) >= 3,
                             kWaitMs);
    // The same encode values again change nothing; new ones rebuild once.
    const int grabbers = screen.grabbersMade.load();
    sender.updateEncodeParams(1920, 1080, 25, 0);
    sender.updateEncodeParams(1920, 1080, 25, 0);
    const int beforeSame = m_fake->frames().size();
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->frames().size() >= beforeSame + 10, kWaitMs);
    QCOMPARE(screen.grabbersMade.load(), grabbers);
    sender.updateEncodeParams(640, 360, 25, 0);
    QTRY_VERIFY_WITH_TIMEOUT(screen.grabbersMade.load() == grabbers + 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257, beforeSame + 10) >= 3, kWaitMs);
    sender.stopMirror();

    const auto frames = m_fake->frames();
    const auto first = decodeAll(frames.mid(0, before));
    QCOMPARE(first->errors, 0);
    QCOMPARE(first->lastSize, QSize(800, 600));
    int lastConfig = frames.size() - 1;
    while (frames.at(lastConfig).type != 256)
        --lastConfig;
    const auto last = decodeAll(frames.mid(lastConfig));
    QCOMPARE(last->errors, 0);
    QCOMPARE(last->lastSize, QSize(480, 360));
}

void tst_desktop_namager::pauseSendsNothing()
{
    SyntheticScreen screen;
    desktop_namager sender("127.0.0.1", screen.environment());
    sender.setCaptureWindow(0);
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    sender.pause();
    QVERIFY(sender.isPaused());
    // Let a frame that was on its way arrive, then nothing more may come.
    QTest::qWait(300);
    const int paused = m_fake->frames().size();
    QTest::qWait(600);
    QCOMPARE(m_fake->frames().size(), paused);
    sender.resume();
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->frames().size() >= paused + 3, kWaitMs);
    sender.stopMirror();
    QCOMPARE(decodeAll(m_fake->frames())->errors, 0);
}

void tst_desktop_namager::receiverFramerateBounded_data()
{
    QTest::addColumn<int>("framerate");
    QTest::newRow("1001") << 1001;
    QTest::newRow("5000") << 5000;
    QTest::newRow("2^31-1") << std::numeric_limits<int>::max();
}

void tst_desktop_namager::receiverFramerateBounded()
{
    // A frame rate above 1000 would make the frame period 0 and the loop
    // spin; the receiver's wish is bounded, and the bound holds.
    QFETCH(int, framerate);
    SyntheticScreen screen;
    screen.set(QSize(64, 48)); // cheap frames: only the pacing holds the rate
    desktop_namager sender("127.0.0.1", screen.environment());
    sender.setCaptureWindow(0);
    sender.updateEncodeParams(64, 48, framerate, 0);
    QCOMPARE(sender.fps(), desktop_namager::kMaxFps);
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    QTest::qWait(1500);
    sender.stopMirror();
    // Counted by the sender's own send times in the frame headers, so a
    // backlog read late by this test's thread does not count as a burst.
    QVector<double> sentAt;
    for (const FakeCastReceiver::Frame &frame : m_fake->frames()) {
        if (frame.type == 257)
            sentAt.append(frame.timeSeconds + frame.timeFraction / 4294967296.0);
    }
    QVERIFY(sentAt.size() > 3);
    int busiest = 0;
    for (int first = 0, last = 0; first < sentAt.size(); ++first) {
        while (last < sentAt.size() && sentAt[last] - sentAt[first] < 1.0)
            ++last;
        busiest = qMax(busiest, last - first);
    }
    // Each pass lasts at least one whole period; a quarter more allows for
    // a pass held up between its start and its send time.
    const int most = desktop_namager::kMaxFps * 5 / 4 + 5;
    QVERIFY2(busiest <= most, qPrintable(QStringLiteral("%1 frames in one second").arg(busiest)));
}

void tst_desktop_namager::deliveredRate_data()
{
    QTest::addColumn<int>("fps");
    QTest::newRow("25") << 25;
    QTest::newRow("30") << 30;
    QTest::newRow("60") << 60;
}

void tst_desktop_namager::deliveredRate()
{
    // The sender paced by a clock of the test's own, whose sleep moves it on
    // at once: the frames sent in two seconds of that clock are the rate's,
    // whatever the passes cost in real time. At the end of the two seconds
    // the sleep holds the sender until the frames are counted.
    QFETCH(int, fps);
    constexpr qint64 kEndUs = 2000000;
    std::atomic<qint64> nowUs{0};
    std::atomic<bool> atEnd{false};
    std::atomic<bool> release{false};
    SyntheticScreen screen;
    screen.set(QSize(64, 48));
    CastEnvironment env = screen.environment();
    env.pacingClock.nowUs = [&] { return nowUs.load(); };
    env.pacingClock.sleepUs = [&](qint64 us) {
        if (nowUs.load() + us >= kEndUs && !release.load()) {
            atEnd = true;
            while (!release.load())
                QThread::msleep(5);
        }
        nowUs += us;
    };
    desktop_namager sender("127.0.0.1", env);
    // Let go before the sender stops, also when a check fails.
    struct Release
    {
        std::atomic<bool> &flag;
        ~Release() { flag = true; }
    } releaseAtExit{release};
    sender.setCaptureWindow(0);
    sender.updateEncodeParams(64, 48, fps, 0);
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(atEnd.load(), kWaitMs);
    // Every frame sent is in; the sender waits in its sleep.
    QTest::qWaitFor([&] { return countType(m_fake->frames(), 257) >= 2 * fps; }, 5000);
    QTest::qWait(200);
    const int frames = countType(m_fake->frames(), 257);
    release = true;
    sender.stopMirror();
    QCOMPARE(frames, 2 * fps);
}

void tst_desktop_namager::encoderThatCannotOpen()
{
    // An encoder that cannot open is retried with growing pauses and
    // reported once, not rebuilt with the frame source on every pass; once
    // it opens, the pictures flow.
    SyntheticScreen screen;
    std::atomic<bool> opens{false};
    std::atomic<int> inits{0};
    CastEnvironment env = screen.environment();
    env.makeEncoder = [&] { return std::unique_ptr<IScreenEncoder>(std::make_unique<SwitchedEncoder>(&opens, &inits)); };
    CapturedLog log;
    desktop_namager sender("127.0.0.1", env);
    sender.setCaptureWindow(0);
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(inits.load() >= 1, kWaitMs);
    QTest::qWait(2000);
    const int tries = inits.load();
    // At 25 passes a second a rebuild per pass would be about 50 tries.
    QVERIFY2(tries >= 2 && tries <= 8, qPrintable(QString::number(tries)));
    QCOMPARE(screen.grabbersMade.load(), 1);
    QCOMPARE(log.count(QStringLiteral("encoder cannot open")), 1);
    QCOMPARE(m_fake->frames().size(), 0);

    opens = true;
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    sender.stopMirror();
    QCOMPARE(sender.errorCode(), 0);
    QCOMPARE(decodeAll(m_fake->frames())->errors, 0);
}

void tst_desktop_namager::extendedScreenMoveRebuilds()
{
    SyntheticScreen screen;
    std::atomic<bool> primary{false};
    CastEnvironment env = screen.environment();
    env.extendScreenEnabled = [] { return true; };
    env.virtualMonitorPrimary = [&primary] { return primary.load(); };
    desktop_namager sender("127.0.0.1", env);
    sender.setCaptureWindow(0);
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    const int grabbers = screen.grabbersMade.load();
    const int before = m_fake->frames().size();
    // The virtual monitor became the primary screen: source and encoder
    // are built anew and a fresh key-frame cycle starts.
    primary = true;
    QTRY_COMPARE_WITH_TIMEOUT(screen.grabbersMade.load(), grabbers + 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 256, before) >= 1, kWaitMs);
    sender.stopMirror();
    QCOMPARE(screen.grabbersMade.load(), grabbers + 1);
}

// A frame source that yields nothing and has no size is reported (the
// process then stops choosing desktop duplication) and rebuilt; the source
// chosen after that gives the pictures.
void tst_desktop_namager::emptySourceGivesUpDuplication()
{
    struct EmptyGrabber : IScreenGrabber
    {
        unsigned char *grabFrame() override { return nullptr; }
        unsigned char *frameBuffer() override { return nullptr; }
        int frameSize() override { return 0; }
        void setDrawCursor(bool) override {}
    };
    SyntheticScreen screen;
    std::atomic<int> givenUp{0};
    CastEnvironment env = screen.environment();
    const auto synthetic = env.makeGrabber;
    env.makeGrabber = [&](quintptr window) {
        return givenUp.load() ? synthetic(window) : std::make_unique<EmptyGrabber>();
    };
    env.frameSourceEmpty = [&] { ++givenUp; };
    desktop_namager sender("127.0.0.1", env);
    sender.setCaptureWindow(0);
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
    sender.stopMirror();
    QCOMPARE(givenUp.load(), 1);
    QCOMPARE(sender.errorCode(), 0);
}

// The virtual monitor: made with the sender, given the receiver's size once,
// its wait ended before the stop waits for the worker, removed after it.
void tst_desktop_namager::extendedMonitorLifecycle()
{
    SyntheticScreen screen;
    QMutex mutex;
    QStringList calls;
    auto note = [&](const QString &call) {
        QMutexLocker locker(&mutex);
        calls << call;
    };
    CastEnvironment env = screen.environment();
    env.extendScreenEnabled = [] { return true; };
    env.createExtendedMonitor = [&] {
        note(QStringLiteral("create"));
        return true;
    };
    env.setExtendedMonitorMode = [&](int w, int h) { note(QStringLiteral("mode %1x%2").arg(w).arg(h)); };
    env.cancelExtendedMonitorWait = [&] { note(QStringLiteral("cancel")); };
    env.destroyExtendedMonitor = [&] { note(QStringLiteral("destroy")); };
    {
        desktop_namager sender("127.0.0.1", env);
        sender.updateEncodeParams(1280, 720, 30, 4000000);
        sender.setCaptureWindow(0);
        sender.startMirror();
        QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 3, kWaitMs);
        sender.stopMirror();
        QMutexLocker locker(&mutex);
        QCOMPARE(calls, (QStringList{"create", "mode 1280x720", "cancel", "destroy"}));
    }
    // Too large for the monitor's modes: 1920 x 1080.
    {
        QMutexLocker locker(&mutex);
        calls.clear();
    }
    auto called = [&](const QString &call) {
        QMutexLocker locker(&mutex);
        return calls.contains(call);
    };
    desktop_namager large("127.0.0.1", env);
    large.updateEncodeParams(3840, 2160, 30, 4000000);
    large.setCaptureWindow(0);
    large.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(called(QStringLiteral("mode 1920x1080")), kWaitMs);
    large.stopMirror();
}

void tst_desktop_namager::secureDesktopPictures()
{
    const QSize size(320, 240);
    const int frameBytes = size.width() * size.height() * 4;
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    const QString visibleName = QStringLiteral("vexocast_test_uac_visible_") + suffix;
    const QString frameName = QStringLiteral("vexocast_test_uac_") + suffix;
    platform::SharedMemorySegment visible(visibleName);
    platform::SharedMemorySegment picture(frameName);
    QVERIFY2(visible.create(4), qPrintable(visible.errorString()));
    QVERIFY2(picture.create(4 + frameBytes), qPrintable(picture.errorString()));
    const auto publish = [&](quint32 count, quint32 flag) {
        visible.lock();
        qToLittleEndian<quint32>(flag, visible.data());
        visible.unlock();
        picture.lock();
        qToLittleEndian<quint32>(count, picture.data());
        for (int i = 0; i < frameBytes; i += 4) { // red
            picture.data()[4 + i] = 0;
            picture.data()[4 + i + 1] = 0;
            picture.data()[4 + i + 2] = 255;
            picture.data()[4 + i + 3] = 255;
        }
        picture.unlock();
    };

    SyntheticScreen screen; // blue
    screen.set(size);
    desktop_namager sender("127.0.0.1", screen.environment());
    sender.setSecureDesktopNames(visibleName, frameName);
    sender.setCaptureWindow(0);
    const auto lastColour = [&](int from) {
        auto check = decodeAll(m_fake->frames().mid(from), QPoint(200, 200));
        return std::make_pair(check->u, check->v);
    };
    const auto waitFrames = [&](int n) {
        const int from = m_fake->frames().size();
        return QTest::qWaitFor([&] { return countType(m_fake->frames(), 257, from) >= n; }, kWaitMs);
    };
    const auto requestKeyFrame = [&] { return freshKeyFrame(*m_fake, sender); };

    publish(quint32(frameBytes), 1);
    sender.startMirror();
    QVERIFY(waitFrames(4));
    auto colour = lastColour(0);
    QVERIFY2(colour.second > 200 && colour.first < 128, "published red picture not sent");

    // A count that does not match the frame, or exceeds the segment, is
    // ignored: nothing is sent while such a picture is published.
    for (quint32 bad : {quint32(frameBytes - 4), quint32(frameBytes + 4), 0xffffffffu}) {
        publish(bad, 1);
        QTest::qWait(300);
        const int from = m_fake->frames().size();
        QTest::qWait(500);
        QVERIFY2(countType(m_fake->frames(), 257, from) == 0,
                 qPrintable(QStringLiteral("count %1 was used").arg(bad)));
    }
    // Flag cleared: the screen again.
    publish(quint32(frameBytes), 0);
    int at = requestKeyFrame();
    QVERIFY(at >= 0);
    colour = lastColour(at);
    QVERIFY(colour.first > 200);
    // Segments others could write are refused: a picture segment sends
    // nothing, a flag segment lets the screen through.
    publish(quint32(frameBytes), 1);
    at = requestKeyFrame();
    QVERIFY(at >= 0);
    QVERIFY(lastColour(at).second > 200);
    const QByteArray picturePath = "/dev/shm/" + frameName.toUtf8();
    const QByteArray visiblePath = "/dev/shm/" + visibleName.toUtf8();
    QCOMPARE(chmod(picturePath.constData(), 0666), 0);
    QTest::qWait(300);
    const int from = m_fake->frames().size();
    QTest::qWait(500);
    QCOMPARE(countType(m_fake->frames(), 257, from), 0);
    QCOMPARE(chmod(picturePath.constData(), 0600), 0);
    QCOMPARE(chmod(visiblePath.constData(), 0622), 0);
    at = requestKeyFrame();
    QVERIFY(at >= 0);
    QVERIFY2(lastColour(at).first > 200, "a flag others could write was obeyed");
    sender.stopMirror();
    visible.unlink();
    picture.unlink();
}

// Nothing published, the usual case: the flag segment is looked for about
// once a second, not on every pass; a picture published later is sent.
void tst_desktop_namager::secureDesktopLookedForRarely()
{
    const QSize size(320, 240);
    const int frameBytes = size.width() * size.height() * 4;
    const QString suffix = QStringLiteral("late_") + QString::number(QCoreApplication::applicationPid());
    const QString visibleName = QStringLiteral("vexocast_test_uac_visible_") + suffix;
    const QString frameName = QStringLiteral("vexocast_test_uac_") + suffix;
    SyntheticScreen screen; // blue
    screen.set(size);
    desktop_namager sender("127.0.0.1", screen.environment());
    sender.setSecureDesktopNames(visibleName, frameName);
    sender.setCaptureWindow(0);
    QElapsedTimer clock;
    clock.start();
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 30, kWaitMs);
    const int lookups = sender.secureDesktopLookups();
    const qint64 elapsedMs = clock.elapsed();
    QVERIFY2(lookups >= 1 && lookups <= elapsedMs / desktop_namager::kSecureLookIntervalMs + 1,
             qPrintable(QStringLiteral("%1 look-ups in %2 ms").arg(lookups).arg(elapsedMs)));

    platform::SharedMemorySegment visible(visibleName);
    platform::SharedMemorySegment picture(frameName);
    QVERIFY2(visible.create(4), qPrintable(visible.errorString()));
    QVERIFY2(picture.create(4 + frameBytes), qPrintable(picture.errorString()));
    qToLittleEndian<quint32>(1, visible.data());
    qToLittleEndian<quint32>(quint32(frameBytes), picture.data());
    for (int i = 0; i < frameBytes; i += 4) { // red
        picture.data()[4 + i + 2] = 255;
        picture.data()[4 + i + 3] = 255;
    }
    // Red from a fresh key frame on.
    const auto redSent = [&] {
        const int at = freshKeyFrame(*m_fake, sender);
        if (at < 0)
            return false;
        const auto check = decodeAll(m_fake->frames().mid(at), QPoint(200, 200));
        return check->v > 200 && check->u < 128;
    };
    QVERIFY(QTest::qWaitFor(redSent, kWaitMs));
    sender.stopMirror();
    visible.unlink();
    picture.unlink();
}

void tst_desktop_namager::dataPortNeverOpens()
{
    StalledListener stalled;
    QVERIFY(stalled.isValid());
    socketPortTool::getInstance()->setVideoDataPort(stalled.port());
    SyntheticScreen screen;
    desktop_namager sender("127.0.0.1", screen.environment());
    sender.startMirror();
    QTRY_COMPARE_WITH_TIMEOUT(sender.errorCode(), int(CastStatus::VideoConnectFailed), kWaitMs);
    QVERIFY(!sender.firstFrameSent());
    sender.stopMirror();
    QCOMPARE(screen.grabbersMade.load(), 0);
}

void tst_desktop_namager::receiverClosesDataConnection()
{
    SyntheticScreen screen;
    desktop_namager sender("127.0.0.1", screen.environment());
    sender.setCaptureWindow(0);
    sender.startMirror();
    QTRY_VERIFY_WITH_TIMEOUT(countType(m_fake->frames(), 257) >= 2, kWaitMs);
    m_fake->video()->closeConnection();
    QTRY_COMPARE_WITH_TIMEOUT(sender.errorCode(), int(CastStatus::StreamLost), kWaitMs);
    sender.stopMirror();
}

void tst_desktop_namager::receiverStopsReading()
{
    // A receiver that accepts and then takes no byte: the sender gives up
    // instead of buffering without bound.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTcpSocket *peer = nullptr;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        peer = server.nextPendingConnection();
        peer->setReadBufferSize(1024);
    });
    socketPortTool::getInstance()->setVideoDataPort(server.serverPort());
    SyntheticScreen screen;
    screen.noise = true; // frames that do not compress fill the buffers fast
    desktop_namager sender("127.0.0.1", screen.environment());
    sender.setCaptureWindow(0);
    sender.startMirror();
    QTRY_COMPARE_WITH_TIMEOUT(sender.errorCode(), int(CastStatus::StreamLost), 60000);
    sender.stopMirror();
    QVERIFY(peer);
}

// The whole screen without a size (no monitor known): the cast ends with
// that status instead of running on without sending anything.
void tst_desktop_namager::screenWithoutSizeEndsTheCast()
{
    SyntheticScreen screen;
    CastEnvironment env = screen.environment();
    env.captureSize = [](quintptr) { return QSize(); };
    desktop_namager sender("127.0.0.1", env);
    sender.setCaptureWindow(0);
    sender.startMirror();
    QTRY_COMPARE_WITH_TIMEOUT(sender.errorCode(), int(CastStatus::NoScreenSize),
                              desktop_namager::kNoScreenSizeLimitMs + kWaitMs);
    QCOMPARE(countType(m_fake->frames(), 257), 0);
    sender.stopMirror();
}

QTEST_GUILESS_MAIN(tst_desktop_namager)
#include "tst_desktop_namager.moc"
