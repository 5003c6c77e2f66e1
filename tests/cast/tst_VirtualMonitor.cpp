// The extended screen's monitor and its mode, over a display in memory; the
// extended-monitor grabber's copy.
#include "FakeMonitorBackend.h"
#include "cast/CastSettings.h"
#include "cast/VirtualMonitor.h"
#include "cast/desktop_excapture.h"

#include <QtTest>

class tst_VirtualMonitor : public QObject
{
    Q_OBJECT
private slots:
    void nearestMode_data();
    void nearestMode();
    void createSetDestroy();
    void noMonitor();
    void leftoverRemoved_data();
    void leftoverRemoved();
    void ownMonitorIsNoLeftover();
    void monitorOnAnOutputCastAsItStands();
    void copyWithPitch_data();
    void copyWithPitch();
};

void tst_VirtualMonitor::nearestMode_data()
{
    QTest::addColumn<QSize>("request");
    QTest::addColumn<QSize>("mode");
    QTest::newRow("exact") << QSize(1366, 768) << QSize(1366, 768);
    QTest::newRow("just below") << QSize(1365, 768) << QSize(1360, 768);
    QTest::newRow("too small") << QSize(1000, 700) << QSize();
    QTest::newRow("portrait") << QSize(768, 1024) << QSize(1080, 1920);
    QTest::newRow("square") << QSize(1920, 1920) << QSize(1920, 1440);
    QTest::newRow("largest") << QSize(5000, 3000) << QSize(3840, 2160);
    QTest::newRow("smallest") << QSize(1024, 768) << QSize(1024, 768);
}

void tst_VirtualMonitor::nearestMode()
{
    QFETCH(QSize, request);
    QFETCH(QSize, mode);
    QCOMPARE(nearestMonitorMode(request.width(), request.height()), mode);
}

// The monitor made beside the primary one is the one the capture set-up
// recognises; its mode follows the receiver's size; destroy removes it.
void tst_VirtualMonitor::createSetDestroy()
{
    FakeMonitorBackend fake;
    FakeDisplay &d = *fake.display();
    QCOMPARE(createVirtualMonitor(), 0);
    QVERIFY(virtualMonitorDevice.load());
    QCOMPARE(virtualMonitorIn(d.monitors), QRect(1920, 0, 1920, 1080));
    QVERIFY(!isVirtualMonitorPrimaryIn(d.monitors));

    QCOMPARE(setNearestMonitorResolution(1365, 768), 0);
    QCOMPARE(virtualMonitorIn(d.monitors), QRect(1920, 0, 1360, 768));
    QCOMPARE(SetMonitorResolution(2560, 1440), 0);
    QCOMPARE(virtualMonitorIn(d.monitors), QRect(1920, 0, 2560, 1440));
    QCOMPARE(d.desktop, QSize(4480, 1440));
    // Beyond what the display allows: refused, logged, the mode stays.
    d.maximum = QSize(4480, 1440);
    QCOMPARE(SetMonitorResolution(3840, 2160), 0);
    QCOMPARE(virtualMonitorIn(d.monitors), QRect(1920, 0, 2560, 1440));

    QCOMPARE(destroyVirtualMonitor(), 0);
    QCOMPARE(virtualMonitorDevice.load(), nullptr);
    QCOMPARE(virtualMonitorIn(d.monitors), QRect());
    QCOMPARE(destroyVirtualMonitor(), 0);
}

// A user who gave a real output the monitor's name (to see the extended
// screen on it) gets that monitor cast as it stands: a cast neither moves
// nor resizes it, nor grows the desktop, and its end leaves it in place.
void tst_VirtualMonitor::monitorOnAnOutputCastAsItStands()
{
    FakeMonitorBackend fake;
    FakeDisplay &d = *fake.display();
    const QRect shown(1920, 0, 1280, 1024);
    d.monitors.append({QLatin1String(kVirtualMonitorName), shown, false, 1});
    d.desktop = QSize(3200, 1080);
    QCOMPARE(createVirtualMonitor(), 0);
    QCOMPARE(virtualMonitorIn(d.monitors), shown);
    QCOMPARE(setNearestMonitorResolution(1920, 1080), 0);
    QCOMPARE(virtualMonitorIn(d.monitors), shown);
    QCOMPARE(d.desktop, QSize(3200, 1080));
    QCOMPARE(destroyVirtualMonitor(), 0);
    QCOMPARE(virtualMonitorIn(d.monitors), shown);
    QCOMPARE(d.monitors.size(), 2);
    QCOMPARE(d.desktop, QSize(3200, 1080));
}

void tst_VirtualMonitor::noMonitor()
{
    FakeMonitorBackend fake;
    QCOMPARE(SetMonitorResolution(1920, 1080), -1);
    // A monitor of another name (even a name the driver client answers to)
    // is not the one whose mode is set, nor is ours made in its place.
    fake.display()->monitors.append({QStringLiteral("ZELMOR"), QRect(1920, 0, 1280, 720), false});
    QCOMPARE(SetMonitorResolution(1920, 1080), -1);
    QCOMPARE(virtualMonitorIn(fake.display()->monitors), QRect());
    QCOMPARE(fake.display()->monitors.last().geometry, QRect(1920, 0, 1280, 720));
    fake.display()->monitors.removeLast();
    fake.display()->maximum = QSize(1920, 1080);  // no room beside the primary
    QCOMPARE(createVirtualMonitor(), -1);
    QCOMPARE(virtualMonitorDevice.load(), nullptr);
    QCOMPARE(cancelVirtualMonitorWait(), 0);

    // A grabber without a monitor: an empty buffer, handed back unchanged.
    desktop_excapture grabber(nullptr);
    QCOMPARE(grabber.frameSize(), 0);
    QCOMPARE(grabber.grabFrame(), grabber.frameBuffer());
}

// A monitor left by an earlier run: ours (by its exact name, on no output)
// goes, and the desktop gives back what was grown for it.
void tst_VirtualMonitor::leftoverRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QSize>("desktopAfter");
    const QString ours = QString::fromLatin1(kVirtualMonitorName);
    QTest::newRow("beside the primary") << ours << QRect(1920, 0, 1920, 1080) << 0 << QSize(3840, 1080) << true
                                        << QSize(1920, 1080);
    QTest::newRow("taller than the primary") << ours << QRect(1920, 0, 2560, 1440) << 0 << QSize(4480, 1440)
                                             << true << QSize(1920, 1080);
    QTest::newRow("the desktop's own height stays") << ours << QRect(1920, 0, 1280, 720) << 0 << QSize(3200, 1440)
                                                    << true << QSize(1920, 1440);
    QTest::newRow("inside the desktop") << ours << QRect(960, 0, 960, 1080) << 0 << QSize(1920, 1080) << true
                                        << QSize(1920, 1080);
    // A user's real output given our name (the README suggests it).
    QTest::newRow("on a real output") << ours << QRect(1920, 0, 1920, 1080) << 1 << QSize(3840, 1080) << false
                                      << QSize(3840, 1080);
    QTest::newRow("another program's name") << QStringLiteral("ZELMOR") << QRect(1920, 0, 1920, 1080) << 0
                                            << QSize(3840, 1080) << false << QSize(3840, 1080);
    QTest::newRow("none") << QString() << QRect() << 0 << QSize(1920, 1080) << false << QSize(1920, 1080);
}

void tst_VirtualMonitor::leftoverRemoved()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, outputs);
    QFETCH(QSize, desktop);
    QFETCH(bool, removed);
    QFETCH(QSize, desktopAfter);
    FakeMonitorBackend fake;
    FakeDisplay &d = *fake.display();
    d.desktop = desktop;
    if (!name.isEmpty())
        d.monitors.append({name, geometry, false, outputs});
    const int before = d.monitors.size();
    QCOMPARE(removeLeftoverVirtualMonitor(), removed);
    QCOMPARE(d.monitors.size(), before - (removed ? 1 : 0));
    QCOMPARE(d.desktop, desktopAfter);
    QCOMPARE(d.monitors.first().name, QStringLiteral("primary"));
}

// The monitor this process made for its cast is not a leftover.
void tst_VirtualMonitor::ownMonitorIsNoLeftover()
{
    FakeMonitorBackend fake;
    QCOMPARE(createVirtualMonitor(), 0);
    QVERIFY(!removeLeftoverVirtualMonitor());
    QCOMPARE(virtualMonitorIn(fake.display()->monitors), QRect(1920, 0, 1920, 1080));
    QCOMPARE(destroyVirtualMonitor(), 0);
    QCOMPARE(fake.display()->desktop, QSize(1920, 1080));
}

void tst_VirtualMonitor::copyWithPitch_data()
{
    QTest::addColumn<int>("pitch");
    QTest::newRow("packed") << 3 * 4;
    QTest::newRow("padded rows") << 8 * 4;
    QTest::newRow("pitch not whole pixels") << 5 * 4 + 2;
}

void tst_VirtualMonitor::copyWithPitch()
{
    QFETCH(int, pitch);
    const int width = 3, height = 2;
    const int step = pitch / 4 * 4;
    QByteArray source(step * height, char(0x77));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            reinterpret_cast<quint32 *>(source.data() + y * step)[x] = quint32(10 * y + x + 1);
    }
    QVector<quint32> target(width * height, 0);
    desktop_excapture::copyPicture(
        MonitorImage{width, height, pitch, reinterpret_cast<const unsigned char *>(source.constData())},
        reinterpret_cast<unsigned char *>(target.data()));
    QCOMPARE(target, (QVector<quint32>{1, 2, 3, 11, 12, 13}));
}

QTEST_MAIN(tst_VirtualMonitor)
#include "tst_VirtualMonitor.moc"
