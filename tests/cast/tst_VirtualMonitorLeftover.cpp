// The start-up clean-up of the extended screen's monitor on a private X
// server, with monitors set by xrandr as a user or a killed run leaves them:
// a monitor of the client's name that no output shows is removed, and the
// screen grown for it shrinks back; one set on a real output stays.
#include "cast/VirtualMonitor.h"
#include "platform/MonitorControl.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

bool xrandr(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("xrandr"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitCode() == 0;
}

// Asked afresh of the X server each time.
platform::MonitorInfo ours()
{
    auto control = platform::MonitorControl::create();
    if (control) {
        for (const platform::MonitorInfo &m : control->monitors()) {
            if (m.name == QLatin1String(kVirtualMonitorName))
                return m;
        }
    }
    return {};
}

QSize screenSize()
{
    auto control = platform::MonitorControl::create();
    return control ? control->desktopSize() : QSize();
}

} // namespace

class tst_VirtualMonitorLeftover : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
            QSKIP("no xrandr");
        QVERIFY(platform::MonitorControl::create());
        QByteArray query;
        QVERIFY(xrandr({"--query"}, &query));
        for (const QByteArray &line : query.split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() >= 2 && words.at(1) == "connected") {
                m_output = QString::fromLatin1(words.at(0));
                break;
            }
        }
        QVERIFY2(!m_output.isEmpty(), query.constData());
        // The X server allows the size it started with (3840 x 1080) at most:
        // the output and the screen start at half of it, room for a second.
        if (!xrandr({"--newmode", "1920x1080", "0", "1920", "1920", "1920", "1920", "1080", "1080", "1080",
                     "1080"})
            || !xrandr({"--addmode", m_output, "1920x1080"})
            || !xrandr({"--output", m_output, "--mode", "1920x1080", "--fb", "1920x1080"}))
            QSKIP("xrandr cannot narrow the output");
        m_screen = screenSize();
        QCOMPARE(m_screen, QSize(1920, 1080));
    }

    void startUp_data()
    {
        QTest::addColumn<bool>("onOutput");
        QTest::addColumn<bool>("removed");
        QTest::newRow("left by a killed run, no output") << false << true;
        QTest::newRow("a user's real output") << true << false;
    }
    void startUp()
    {
        QFETCH(bool, onOutput);
        QFETCH(bool, removed);
        const QSize grown(m_screen.width() * 2, m_screen.height());
        const QString area = QStringLiteral("%1/508x%2/286+%3+0")
                                 .arg(m_screen.width())
                                 .arg(m_screen.height())
                                 .arg(onOutput ? 0 : m_screen.width());
        QVERIFY(xrandr({"--fb", QStringLiteral("%1x%2").arg(grown.width()).arg(grown.height())}));
        QVERIFY(xrandr({"--setmonitor", QLatin1String(kVirtualMonitorName), area,
                        onOutput ? m_output : QStringLiteral("none")}));
        const auto cleanUp = qScopeGuard([this] {
            if (!ours().name.isEmpty())
                xrandr({"--delmonitor", QLatin1String(kVirtualMonitorName)});
            xrandr({"--fb", QStringLiteral("%1x%2").arg(m_screen.width()).arg(m_screen.height())});
        });
        QTRY_VERIFY(!ours().name.isEmpty());
        QCOMPARE(ours().outputs, onOutput ? 1 : 0);

        QCOMPARE(removeLeftoverVirtualMonitor(), removed);
        if (removed) {
            QTRY_VERIFY(ours().name.isEmpty());
            QCOMPARE(screenSize(), m_screen);
        } else {
            QCOMPARE(ours().geometry, QRect(QPoint(0, 0), m_screen));
            QCOMPARE(ours().outputs, 1);
            QCOMPARE(screenSize(), grown);
        }
    }

private:
    QString m_output;
    QSize m_screen;
};

QTEST_GUILESS_MAIN(tst_VirtualMonitorLeftover)
#include "tst_VirtualMonitorLeftover.moc"
