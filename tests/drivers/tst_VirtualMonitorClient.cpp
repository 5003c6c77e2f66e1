// The virtual-monitor client functions over a display in memory.
#include "FakeMonitorBackend.h"

#include <QElapsedTimer>
#include <QtTest>

#include <thread>

namespace {

// Returns a null rectangle when the virtual monitor is not listed, so comparing with QRect() tests
// for its absence. Takes the display's mutex, so the caller must not hold it.
QRect virtualGeometry(FakeDisplay &d)
{
    std::lock_guard<std::mutex> lock(d.mutex);
    for (const platform::MonitorInfo &m : d.monitors) {
        if (m.name == QLatin1String(kVirtualMonitorName))
            return m.geometry;
    }
    return QRect();
}

} // namespace

class tst_VirtualMonitorClient : public QObject
{
    Q_OBJECT
private slots:
    void nullArguments();
    void ready();
    void plugInAndOut();
    void desktopCannotGrow();
    void neverListed();
    void pictures();
    void cancelFromAnotherThread();
    void publishedSizeChecked();
    void names_data();
    void names();
};

// Null arguments give 3. The null device calls come before a back-end is installed; the null image
// needs a live device, so that the image is the one bad argument.
void tst_VirtualMonitorClient::nullArguments()
{
    QCOMPARE(PlugInMonitor(nullptr), 3);
    QCOMPARE(PlugOutMonitor(nullptr), 3);
    MonitorImage image{};
    QCOMPARE(WaitforMonitorImage(nullptr, &image), 3);
    QCOMPARE(CancelWaitMonitorImage(nullptr), 3);
    QCOMPARE(DestroyMonitorDevice(nullptr), 3);
    FakeMonitorBackend fake;
    MonitorDevice *device = CreateMonitorDevice();
    QVERIFY(device);
    QCOMPARE(WaitforMonitorImage(device, nullptr), 3);
    QCOMPARE(DestroyMonitorDevice(device), 0);
}

void tst_VirtualMonitorClient::ready()
{
    {
        FakeMonitorBackend fake;
        QCOMPARE(isMonitorDriverReady(), 1);
    }
    // The factory exists but yields no control, as on a system without a usable display: not
    // ready, and no device can be created.
    virtualmonitor::Backend none;
    none.control = [] { return std::unique_ptr<platform::MonitorControl>(); };
    virtualmonitor::setBackend(none);
    QCOMPARE(isMonitorDriverReady(), 0);
    QCOMPARE(CreateMonitorDevice(), nullptr);
    // The back-end is global, so the failing one is taken out before the next test.
    virtualmonitor::setBackend(virtualmonitor::Backend());
}

// Right of the primary monitor, the desktop grown to hold it; plug-out and
// destroy give the desktop back.
void tst_VirtualMonitorClient::plugInAndOut()
{
    FakeMonitorBackend fake;
    FakeDisplay &d = *fake.display();
    MonitorDevice *device = CreateMonitorDevice();
    QCOMPARE(PlugInMonitor(device), 0);
    // The primary monitor covers x 0 to 1919, so the new one starts at 1920; the desktop width
    // becomes 1920 + 1920 = 3840 while the height stays at 1080.
    QCOMPARE(virtualGeometry(d), QRect(1920, 0, 1920, 1080));
    QCOMPARE(d.desktop, QSize(3840, 1080));
    QCOMPARE(PlugOutMonitor(device), 0);
    QCOMPARE(virtualGeometry(d), QRect());
    QCOMPARE(d.desktop, QSize(1920, 1080));
    QCOMPARE(PlugOutMonitor(device), 1);  // nothing left to remove

    // Plugged in again and left so, to show that destroying the device removes the monitor and
    // restores the desktop as an explicit plug-out does.
    QCOMPARE(PlugInMonitor(device), 0);
    QCOMPARE(DestroyMonitorDevice(device), 0);
    QCOMPARE(virtualGeometry(d), QRect());
    QCOMPARE(d.desktop, QSize(1920, 1080));
}

void tst_VirtualMonitorClient::desktopCannotGrow()
{
    FakeMonitorBackend fake;
    // The maximum equals the present desktop, so the 3840 pixels of width needed for a second
    // monitor are refused. The failed plug-in must leave no monitor listed.
    fake.display()->maximum = QSize(1920, 1080);
    MonitorDevice *device = CreateMonitorDevice();
    QCOMPARE(PlugInMonitor(device), 1);
    QCOMPARE(virtualGeometry(*fake.display()), QRect());
    DestroyMonitorDevice(device);
}

// The monitor never shows up: 1 after the plug-in time-out.
void tst_VirtualMonitorClient::neverListed()
{
    FakeMonitorBackend fake;
    // setMonitor reports success but adds nothing, so the plug-in can end only by running out of
    // time.
    fake.display()->hideNewMonitors = true;
    MonitorDevice *device = CreateMonitorDevice();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(PlugInMonitor(device), 1);
    QVERIFY(clock.elapsed() >= virtualmonitor::kPlugInTimeoutMs);
    DestroyMonitorDevice(device);
}

// No monitor: 2 at once. The first picture at once, the next after a
// repaint, both of the monitor's area.
void tst_VirtualMonitorClient::pictures()
{
    FakeMonitorBackend fake;
    MonitorDevice *device = CreateMonitorDevice();
    MonitorImage image{};
    QCOMPARE(WaitforMonitorImage(device, &image), 2);
    QCOMPARE(PlugInMonitor(device), 0);

    // No repaint has been reported yet. The fake's wait ignores its time-out, so a first call that
    // waited for a change would hang here.
    QCOMPARE(WaitforMonitorImage(device, &image), 0);
    QCOMPARE(image.width, 1920);
    QCOMPARE(image.height, 1080);
    QCOMPARE(image.pitch, 1920 * 4);
    const auto *pixels = reinterpret_cast<const quint32 *>(image.pixels);
    // The monitor starts at desktop x 1920, so its first pixel carries 1920, not 0; the picture is
    // of the monitor and not of the desktop's corner.
    QCOMPARE(pixels[0], FakeMonitorBackend::patternAt(1920, 0));
    // The last pixel: row 1079, column 1919, which is index 2073599 of 2073600. On the desktop
    // that column is 1920 + 1919 = 3839.
    QCOMPARE(pixels[1079 * 1920 + 1919], FakeMonitorBackend::patternAt(3839, 1079));

    fake.repaint();
    QCOMPARE(WaitforMonitorImage(device, &image), 0);
    QCOMPARE(fake.display()->captures, 1);  // the same picture mapping

    // Another place: mapped anew, handed out at once.
    {
        // The display is changed behind the client's back, as if another program had resized the
        // monitor; last() is the virtual one because new monitors are appended.
        std::lock_guard<std::mutex> lock(fake.display()->mutex);
        fake.display()->monitors.last().geometry = QRect(1920, 0, 1280, 720);
    }
    QCOMPARE(WaitforMonitorImage(device, &image), 0);
    QCOMPARE(QSize(image.width, image.height), QSize(1280, 720));
    QCOMPARE(image.pitch, 1280 * 4);
    QCOMPARE(fake.display()->captures, 2);
    DestroyMonitorDevice(device);
}

void tst_VirtualMonitorClient::cancelFromAnotherThread()
{
    FakeMonitorBackend fake;
    MonitorDevice *device = CreateMonitorDevice();
    QCOMPARE(PlugInMonitor(device), 0);
    MonitorImage image{};
    // Takes the picture that is handed out at once, so that the call in the thread below really
    // waits.
    QCOMPARE(WaitforMonitorImage(device, &image), 0);

    int result = -1;
    std::thread waiter([&] { result = WaitforMonitorImage(device, &image); });
    // Without this the cancel could run before the thread has reached its wait, and the test would
    // not show that a blocked wait is ended.
    fake.waitUntilWaiting();
    QCOMPARE(CancelWaitMonitorImage(device), 0);
    // Joining also makes it valid to read result, a plain int written by the other thread.
    waiter.join();
    QCOMPARE(result, 4);
    DestroyMonitorDevice(device);
}

// A picture that does not have the size of the monitor is never read.
void tst_VirtualMonitorClient::publishedSizeChecked()
{
    FakeMonitorBackend fake;
    // Pictures come one row short, 1920x1079 for a monitor of 1920x1080. The call must fail with 1
    // and leave pixels null.
    fake.display()->pictureShrink = QSize(0, 1);
    MonitorDevice *device = CreateMonitorDevice();
    QCOMPARE(PlugInMonitor(device), 0);
    MonitorImage image{1, 1, 4, nullptr};
    QCOMPARE(WaitforMonitorImage(device, &image), 1);
    QCOMPARE(image.pixels, nullptr);
    DestroyMonitorDevice(device);
}

// Two shorter names count as ours besides the full one, while an ordinary output name must not be
// taken for the virtual monitor.
void tst_VirtualMonitorClient::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::newRow("full") << QString::fromLatin1(kVirtualMonitorName) << true;
    QTest::newRow("short") << QStringLiteral("zelmor") << true;
    QTest::newRow("target") << QStringLiteral("kprvmon") << true;
    QTest::newRow("output") << QStringLiteral("HDMI-1") << false;
}

void tst_VirtualMonitorClient::names()
{
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(virtualmonitor::isVirtualMonitorName(name), ours);
}

QTEST_MAIN(tst_VirtualMonitorClient)
#include "tst_VirtualMonitorClient.moc"
