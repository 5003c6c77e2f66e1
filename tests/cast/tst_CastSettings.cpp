#include "app/SettingsFiles.h"
#include "cast/CastSettings.h"
#include "platform/MonitorControl.h"

#include <QFile>
#include <QSettings>
#include <QWindow>
#include <QtTest>

Q_DECLARE_METATYPE(platform::MonitorInfo)

// Runs under a private Xvfb with one 1920 x 1080 screen and a private HOME.
class tst_CastSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void switches_data();
    void switches();
    void virtualMonitorRules_data();
    void virtualMonitorRules();
    void liveDisplay();
    void extendedOnOneMonitor();
    void extendedWithoutTheVirtualMonitor();

private:
    void writeSetting(const QString &key, const QVariant &value);
};

void tst_CastSettings::initTestCase()
{
    QCoreApplication::setApplicationName("vexocastClient");
    QVERIFY(settingsfiles::ensureDataFolder());
}

void tst_CastSettings::writeSetting(const QString &key, const QVariant &value)
{
    QSettings s(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    if (value.isValid())
        s.setValue(key, value);
    else
        s.remove(key);
    s.sync();
}

void tst_CastSettings::switches_data()
{
    QTest::addColumn<QVariant>("extend");
    QTest::addColumn<QVariant>("hardware");
    QTest::addColumn<bool>("extendOn");
    QTest::addColumn<int>("hardwareValue");

    QTest::newRow("absent") << QVariant() << QVariant() << false << 1;
    QTest::newRow("on, off") << QVariant(1) << QVariant(0) << true << 0;
    QTest::newRow("text values") << QVariant("2") << QVariant("3") << true << 3;
    QTest::newRow("not a number") << QVariant("yes") << QVariant("x") << false << 0;
}

void tst_CastSettings::switches()
{
    QFETCH(QVariant, extend);
    QFETCH(QVariant, hardware);
    writeSetting("extend_screen_enable", extend);
    writeSetting("HardwareEncode", hardware);
    QTEST(isExtendScreenEnabled(), "extendOn");
    QTEST(isHardwareEncodeEnabled(), "hardwareValue");
}

void tst_CastSettings::virtualMonitorRules_data()
{
    using platform::MonitorInfo;
    QTest::addColumn<QList<MonitorInfo>>("monitors");
    QTest::addColumn<QRect>("virtualGeometry");
    QTest::addColumn<bool>("virtualPrimary");
    QTest::addColumn<QRect>("extendedArea");

    const MonitorInfo primary{"eDP-1", QRect(0, 0, 1920, 1080), true};
    const MonitorInfo beside{kVirtualMonitorName, QRect(1920, 0, 1280, 720), false};
    const MonitorInfo onTop{kVirtualMonitorName, QRect(0, 0, 1280, 720), true};
    const MonitorInfo other{"HDMI-1", QRect(1920, 0, 2560, 1440), false};

    QTest::newRow("none") << QList<MonitorInfo>{primary, other} << QRect() << true
                          << primary.geometry;
    QTest::newRow("beside the primary") << QList<MonitorInfo>{primary, beside} << beside.geometry
                                        << false << beside.geometry;
    QTest::newRow("became primary") << QList<MonitorInfo>{onTop, primary} << onTop.geometry << true
                                    << onTop.geometry;
    QTest::newRow("last of the name wins")
        << QList<MonitorInfo>{primary, onTop, beside} << beside.geometry << false << beside.geometry;
    // A third monitor listed before the virtual one is not what is cast.
    QTest::newRow("third monitor") << QList<MonitorInfo>{primary, other, beside} << beside.geometry
                                   << false << beside.geometry;
    QTest::newRow("no monitors") << QList<MonitorInfo>{} << QRect() << true << QRect();
}

void tst_CastSettings::virtualMonitorRules()
{
    QFETCH(QList<platform::MonitorInfo>, monitors);
    QTEST(virtualMonitorIn(monitors), "virtualGeometry");
    QTEST(isVirtualMonitorPrimaryIn(monitors), "virtualPrimary");
    QTEST(desktopCaptureArea(monitors, true), "extendedArea");
    // Extended casting off: always the primary screen.
    QCOMPARE(desktopCaptureArea(monitors, false),
             monitors.isEmpty() ? QRect() : monitors.first().geometry);
}

void tst_CastSettings::liveDisplay()
{
    writeSetting("extend_screen_enable", QVariant());
    QVERIFY(platform::desktopWindowId() != 0);
    QCOMPARE(captureWidth(0), 1920);
    QCOMPARE(captureHeight(0), 1080);
    QCOMPARE(captureWidth(platform::desktopWindowId()), 1920);

    QWindow window;
    window.resize(320, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(captureWidth(window.winId()), 320);
    QCOMPARE(captureHeight(window.winId()), 240);
    // A window that no longer exists covers nothing.
    const WId gone = window.winId();
    window.destroy();
    QTRY_COMPARE(captureWidth(gone), 0);

    // The untouched outputs tell the caller there is no virtual monitor.
    int w = -7, h = -7, x = -7, y = -7;
    getVirtualMonitorGeometry(w, h, x, y);
    QCOMPARE(QList<int>({w, h, x, y}), QList<int>({-7, -7, -7, -7}));
    QVERIFY(isVirtualMonitorPrimary());
    // Xvfb offers MIT-SHM, DAMAGE and XFIXES.
    QVERIFY(isDxgiAvailable());
}

// Extended casting switched on while only one monitor is attached: the
// window's own size still counts.
void tst_CastSettings::extendedOnOneMonitor()
{
    writeSetting("extend_screen_enable", 1);
    QVERIFY(isExtendScreenEnabled());
    QCOMPARE(platform::monitors().size(), 1);
    QCOMPARE(captureWidth(0), 1920);
    QCOMPARE(captureHeight(0), 1080);
    writeSetting("extend_screen_enable", QVariant());
}

// Extended casting on beside a second monitor, but the virtual monitor is
// not there (it could not be made): the desktop's cast is the primary
// screen, never an empty area that nothing can be sent of.
void tst_CastSettings::extendedWithoutTheVirtualMonitor()
{
    auto control = platform::MonitorControl::create();
    QVERIFY(control);
    const QString side = QStringLiteral("tst_CastSettings side");
    QVERIFY(control->setMonitor(side, QRect(960, 0, 960, 1080)));
    QTRY_COMPARE(platform::monitors().size(), 2);
    writeSetting("extend_screen_enable", 1);
    QCOMPARE(captureWidth(0), 1920);
    QCOMPARE(captureHeight(0), 1080);
    QCOMPARE(captureWidth(platform::desktopWindowId()), 1920);
    writeSetting("extend_screen_enable", QVariant());
    QVERIFY(control->removeMonitor(side));
}

QTEST_MAIN(tst_CastSettings)
#include "tst_CastSettings.moc"
