// The volume watch of the virtual cast device, driven by pactl as a user's
// mixer would.
#include "cast/AudioDeviceMonitor.h"
#include "cast/AudioUtils.h"
#include "tests/support/AacTestDecoder.h"

#include <QtTest>

#include <cmath>
#include <mutex>

using AudioDevMonitorSpace::AudioDeviceMonitor;

namespace {
const QString kCast = QString::fromLatin1(platform::audio::kCastSinkName);

// Calls made by the monitor's callback, kept under a mutex so that the test can poll them while
// the callback adds more.
struct Seen
{
    std::mutex mutex;
    QList<QPair<int, float>> calls;
    QList<void *> users;
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls.size();
    }
    QPair<int, float> last()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The pair given before the first call matches none of the expected values, so polling
        // goes on until a real call arrives.
        return calls.isEmpty() ? qMakePair(0, -9.0f) : calls.last();
    }
};

void pactlSet(const char *what, const QString &value)
{
    pactl::run({QString::fromLatin1(what), kCast, value});
}
} // namespace

class tst_AudioDeviceMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void reportsVolumeAndMute();
    void unknownNameEndsTheWatch();

private:
    // A member, so the device made in initTestCase() lasts through both test functions.
    CastAudioDevice m_device;
};

void tst_AudioDeviceMonitor::initTestCase()
{
    if (!platform::audio::serverAvailable())
        QSKIP("no sound server (run under the test runner's --pulse)");
    QVERIFY(m_device.ensure());
}

void tst_AudioDeviceMonitor::reportsVolumeAndMute()
{
    AudioDeviceMonitor *monitor = AudioDeviceMonitor::instance();
    QCOMPARE(AudioDeviceMonitor::instance(), monitor);
    Seen seen;
    int tag = 0;
    monitor->setUserData(&tag);
    // The callback refers to locals of this function, so it has to be cleared before they go out
    // of scope.
    monitor->setCallback([&](int type, float value, void *user) {
        std::lock_guard<std::mutex> lock(seen.mutex);
        seen.calls.append({type, value});
        seen.users.append(user);
    });
    QVERIFY(monitor->startRenderMonitorByName(QStringLiteral("cast audio")));
    QVERIFY(!monitor->isRenderMutedOrSilent());

    pactlSet("set-sink-mute", QStringLiteral("1"));
    // Mute arrives as type 2 with the value -1 in place of a volume.
    QTRY_COMPARE_WITH_TIMEOUT(seen.last(), qMakePair(2, -1.0f), 10000);
    QVERIFY(monitor->isRenderMutedOrSilent());

    pactlSet("set-sink-volume", QStringLiteral("30%"));
    pactlSet("set-sink-mute", QStringLiteral("0"));
    // Steps in between may be reported too, so only the last value is polled, with a tolerance for
    // rounding 30% to a float.
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(seen.last().second - 0.3f) < 0.01f, 10000);
    QCOMPARE(seen.last().first, 2);
    QVERIFY(!monitor->isRenderMutedOrSilent());

    // Volume 0 without mute counts as silent.
    pactlSet("set-sink-volume", QStringLiteral("0%"));
    QTRY_COMPARE_WITH_TIMEOUT(seen.last().second, 0.0f, 10000);
    QVERIFY(monitor->isRenderMutedOrSilent());
    {
        // The lock ends with this block because seen.count() below takes the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(seen.mutex);
        for (void *user : seen.users)
            QCOMPARE(user, static_cast<void *>(&tag));
    }

    // Without a callback, changes have no effect.
    monitor->setCallback(nullptr);
    const int before = seen.count();
    pactlSet("set-sink-volume", QStringLiteral("100%"));
    // Waiting until the monitor itself has seen the new volume gives the unchanged count a
    // meaning; compared at once, it could merely be too early.
    QTRY_VERIFY_WITH_TIMEOUT(!monitor->isRenderMutedOrSilent(), 10000);
    QCOMPARE(seen.count(), before);
    monitor->setUserData(nullptr);
    monitor->stopRenderMonitor();
    QVERIFY(!monitor->isRenderMutedOrSilent());
}

void tst_AudioDeviceMonitor::unknownNameEndsTheWatch()
{
    AudioDeviceMonitor *monitor = AudioDeviceMonitor::instance();
    // Muted before the watch begins, so the check right after the start, made without a wait,
    // needs the start itself to pick up the present state.
    pactlSet("set-sink-mute", QStringLiteral("1"));
    QVERIFY(monitor->startRenderMonitorByName(QStringLiteral("cast audio")));
    QVERIFY(monitor->isRenderMutedOrSilent());
    // A failed start also ends the watch that was running: the device is still muted, yet the
    // monitor no longer says so.
    QVERIFY(!monitor->startRenderMonitorByName(QStringLiteral("no such device")));
    QVERIFY(!monitor->isRenderMutedOrSilent()); // no watch left
    pactlSet("set-sink-mute", QStringLiteral("0"));

    QVERIFY(monitor->startRenderMonitor(0));
    QVERIFY(!monitor->startRenderMonitor(99));
    QVERIFY(!monitor->startCaptureMonitor(0)); // only monitors of outputs here
    QVERIFY(monitor->stopRenderMonitor());
    QVERIFY(monitor->stopCaptureMonitor());
}

QTEST_GUILESS_MAIN(tst_AudioDeviceMonitor)
#include "tst_AudioDeviceMonitor.moc"
