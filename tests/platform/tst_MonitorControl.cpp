// Logical monitors on a private Xvfb of 3840 x 1080: a monitor set on the
// right half is listed, to this connection and to others, can be moved and
// resized, and is gone once removed.
#include "platform/DisplayLayout.h"
#include "platform/MonitorControl.h"
#include "tests/support/ProgramSkip.h"

#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

namespace {

const QString kName = QStringLiteral("tst_MonitorControl monitor");

QRect geometryOf(const QList<platform::MonitorInfo> &monitors)
{
    for (const platform::MonitorInfo &m : monitors) {
        if (m.name == kName)
            return m.geometry;
    }
    return QRect();
}

} // namespace

class tst_MonitorControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            testhelpers::skipProgram("needs an X server");
    }

    void setMoveRemove()
    {
        auto control = platform::MonitorControl::create();
        QVERIFY(control);
        QCOMPARE(control->desktopSize(), QSize(3840, 1080));
        const int before = control->monitors().size();
        QVERIFY(before >= 1);

        const QRect right(1920, 0, 1920, 1080);
        QVERIFY(control->setMonitor(kName, right));
        // The same connection still answers, and others see the monitor.
        QCOMPARE(geometryOf(control->monitors()), right);
        QCOMPARE(geometryOf(platform::monitors()), right);

        const QRect smaller(1920, 0, 1280, 720);
        QVERIFY(control->setMonitor(kName, smaller));
        QCOMPARE(geometryOf(control->monitors()), smaller);

        QVERIFY(control->removeMonitor(kName));
        QCOMPARE(geometryOf(platform::monitors()), QRect());
        QCOMPARE(control->monitors().size(), before);
        // Nothing of that name is left to remove.
        QVERIFY(!control->removeMonitor(kName));
        QCOMPARE(control->monitors().size(), before);
    }

    // The monitor list is kept between calls: a monitor another program
    // sets or deletes (the server sends no notice for it) is seen within a
    // second.
    void changeByAnotherProgramIsSeen()
    {
        const QString name = QStringLiteral("tst_MonitorControl other");
        const auto xrandr = [](const QStringList &arguments) {
            QProcess process;
            process.start(QStringLiteral("xrandr"), arguments);
            return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit
                   && process.exitCode() == 0;
        };
        const auto geometry = [&name] {
            for (const platform::MonitorInfo &m : platform::monitors()) {
                if (m.name == name)
                    return m.geometry;
            }
            return QRect();
        };
        QCOMPARE(geometry(), QRect());
        if (!xrandr({"--setmonitor", name, "1920/508x1080/286+1920+0", "none"}))
            QSKIP("xrandr cannot set a monitor here");
        QTRY_COMPARE(geometry(), QRect(1920, 0, 1920, 1080));
        QVERIFY(xrandr({"--delmonitor", name}));
        QTRY_COMPARE(geometry(), QRect());
    }
};

QTEST_MAIN(tst_MonitorControl)
#include "tst_MonitorControl.moc"
