// The companion-service query against no bus, a bus without systemd, and a
// private bus on which the test plays systemd.
#include "app/QtServiceController.h"
#include "platform/ServiceManager.h"
#include "tests/support/ProgramSkip.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFutureWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

namespace {

// Answers LoadUnit and the unit's LoadState / ActiveState like systemd does.
class FakeSystemd : public QDBusVirtualObject
{
public:
    QString unit;        // the one unit that exists
    QString activeState; // its state
    // The names LoadUnit was asked for, in order. states() checks them because (false, false) in
    // its "not installed" row is also what a controller that asked nobody would give.
    QStringList loadRequests;

    QString introspect(const QString &) const override { return QString(); }

    // Calls are sorted by member name alone, without a look at the interface. LoadUnit puts its
    // verdict into the object path it returns, and Get reads it back from there, so no table of
    // units is kept.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusMessage reply;
        if (message.member() == QLatin1String("LoadUnit")) {
            const QString name = message.arguments().value(0).toString();
            loadRequests << name;
            // systemd hands out an object for any valid name; unknown units
            // report LoadState "not-found".
            reply = message.createReply(QVariant::fromValue(QDBusObjectPath(
                QStringLiteral("/org/freedesktop/systemd1/unit/u%1").arg(name == unit ? 1 : 2))));
        } else if (message.member() == QLatin1String("Get")) {
            // With unit set to "ZSystemRemoteService.service", LoadUnit of that name gives
            // .../unit/u1, and Get on it reports "loaded" and activeState. Any other name gives
            // .../unit/u2, then "not-found" and "inactive".
            const bool known = message.path().endsWith(QLatin1String("/u1"));
            // Get takes the interface name first and the property name second.
            const QString property = message.arguments().value(1).toString();
            QString value;
            if (property == QLatin1String("LoadState"))
                value = known ? QStringLiteral("loaded") : QStringLiteral("not-found");
            else if (property == QLatin1String("ActiveState"))
                value = known ? activeState : QStringLiteral("inactive");
            // Get returns a variant by the D-Bus standard, so the string is wrapped; a bare string
            // would have another signature.
            reply = message.createReply(QVariant::fromValue(QDBusVariant(value)));
        } else {
            return false;
        }
        connection.send(reply);
        return true;
    }
};

} // namespace

class tst_QtServiceController : public QObject
{
    Q_OBJECT
private:
    // Declared before m_daemon and so destroyed after it: the configuration and the socket of the
    // bus are in this directory.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;

    // Asks on a worker thread: the fake answers on this one.
    QPair<bool, bool> askInBackground(const QString &name, const QString &busAddress)
    {
        QFutureWatcher<QPair<bool, bool>> watcher;
        // In place before setFuture(), so that even a worker that finishes at once is noticed.
        QSignalSpy done(&watcher, &QFutureWatcher<QPair<bool, bool>>::finished);
        // Captured by copy, because the worker can outlast this function when the wait below gives
        // up.
        watcher.setFuture(QtConcurrent::run([name, busAddress] {
            QtServiceController controller(name, platform::createServiceManager(busAddress));
            return qMakePair(controller.isInstalled(), controller.isRunning());
        }));
        // wait() runs an event loop on this thread, which is what lets FakeSystemd answer;
        // blocking here until the future is done would hold up the very calls the worker waits
        // for.
        if (!done.wait(20000))
            return qMakePair(true, true);
        return watcher.result();
    }

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            testhelpers::skipProgram("no dbus-daemon");
        const QString config = m_dir.path() + QStringLiteral("/bus.conf");
        QFile f(config);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // With unix:dir the daemon chooses a socket name inside m_dir, so the address is known
        // only once it is printed. The policy lets any client own any name, which states() needs
        // to appear as org.freedesktop.systemd1.
        f.write(QStringLiteral(
                    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                    .arg(m_dir.path())
                    .toUtf8());
        // Writes out the buffered text before the daemon reads the file.
        f.close();
        // --nofork keeps the daemon a direct child of this QProcess, so that cleanupTestCase() can
        // end it; --print-address=1 sends the address to descriptor 1, standard output.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        QVERIFY(m_daemon.waitForStarted());
        // Waits for a whole line, so readLine() cannot return half an address.
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000))
                m_daemon.kill();
        }
    }

    void noBusMeansNotInstalled()
    {
        const auto answer = askInBackground(QString::fromLatin1(kCompanionServiceName),
                                            QStringLiteral("unix:path=") + m_dir.path() + QStringLiteral("/no-bus"));
        QCOMPARE(answer, qMakePair(false, false));
        // The system bus: absent in the test sandbox, and without this
        // service on a developer's machine.
        QtServiceController controller(QString::fromLatin1(kCompanionServiceName));
        QVERIFY(!controller.isInstalled());
        QVERIFY(!controller.isRunning());
    }

    void busWithoutSystemdMeansNotInstalled()
    {
        // The bus works, but nobody owns org.freedesktop.systemd1 on it, and its configuration
        // names no service directory from which the daemon could start an owner.
        const auto answer = askInBackground(QString::fromLatin1(kCompanionServiceName), m_address);
        QCOMPARE(answer, qMakePair(false, false));
    }

    void states_data()
    {
        QTest::addColumn<QString>("installedUnit");
        QTest::addColumn<QString>("activeState");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("running");
        // The unit that exists is active but has another name, so its state must not show in the
        // answer.
        QTest::newRow("not installed") << "Other.service" << "active" << false << false;
        // Of the states below, only "inactive" and "failed" count as not running; a unit on its
        // way up or down counts as running.
        QTest::newRow("stopped") << "ZSystemRemoteService.service" << "inactive" << true << false;
        QTest::newRow("failed") << "ZSystemRemoteService.service" << "failed" << true << false;
        QTest::newRow("running") << "ZSystemRemoteService.service" << "active" << true << true;
        QTest::newRow("starting") << "ZSystemRemoteService.service" << "activating" << true << true;
        QTest::newRow("stopping") << "ZSystemRemoteService.service" << "deactivating" << true << true;
        QTest::newRow("reloading") << "ZSystemRemoteService.service" << "reloading" << true << true;
    }
    void states()
    {
        QFETCH(QString, installedUnit);
        QFETCH(QString, activeState);
        QFETCH(bool, installed);
        QFETCH(bool, running);

        const QString connectionName = QStringLiteral("fake-systemd");
        {
            // The enclosing block drops `bus` before disconnectFromBus() below, so each data row
            // opens a fresh connection under the same name.
            QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName);
            QVERIFY(bus.isConnected());
            QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.systemd1")));
            FakeSystemd systemd;
            systemd.unit = installedUnit;
            systemd.activeState = activeState;
            // SubPath makes the fake answer for the manager object and for everything below it,
            // such as unit/u1.
            QVERIFY(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/systemd1"), &systemd,
                                              QDBusConnection::SubPath));
            const auto answer = askInBackground(QString::fromLatin1(kCompanionServiceName), m_address);
            QCOMPARE(answer, qMakePair(installed, running));
            QVERIFY(systemd.loadRequests.contains(QStringLiteral("ZSystemRemoteService.service")));
            bus.unregisterObject(QStringLiteral("/org/freedesktop/systemd1"), QDBusConnection::UnregisterTree);
            bus.unregisterService(QStringLiteral("org.freedesktop.systemd1"));
        }
        QDBusConnection::disconnectFromBus(connectionName);
    }

    // Names a unit could not have are never sent to the manager.
    void oddNamesNotAsked()
    {
        const auto answer = askInBackground(QStringLiteral("a/b c"), m_address);
        QCOMPARE(answer, qMakePair(false, false));
    }
};

QTEST_GUILESS_MAIN(tst_QtServiceController)
#include "tst_QtServiceController.moc"
