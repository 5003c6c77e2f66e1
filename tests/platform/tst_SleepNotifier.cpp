#include "platform/SleepNotifier.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ProgramSkip.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QtTest>

// The system's sleep notice: logind's PrepareForSleep on the system bus,
// played here by this test on a private bus; without a bus the notifier is
// unavailable and says so. (The bus address is read once per process, so
// the private bus stands for the system bus throughout, and is stopped for
// the last case.)
class tst_SleepNotifier : public QObject
{
    Q_OBJECT
private:
    PrivateBus m_bus;

private slots:
    void initTestCase()
    {
        QString why;
        if (!m_bus.start(&why))
            testhelpers::skipProgram(why);
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8());
    }

    // Only PrepareForSleep(true) from logind's name is a sleep notice.
    void prepareForSleepFromLogind()
    {
        auto notifier = SleepNotifier::create();
        QVERIFY(notifier->isAvailable());
        QSignalSpy sleeping(notifier.get(), &SleepNotifier::aboutToSleep);

        QDBusConnection logind = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("logind"));
        const auto send = [&logind](bool starting) {
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                             QStringLiteral("org.freedesktop.login1.Manager"),
                                                             QStringLiteral("PrepareForSleep"));
            signal << starting;
            logind.send(signal);
        };
        send(true); // not from logind's name: ignored
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
        send(false); // waking up: no notice
        send(true);
        QTRY_COMPARE(sleeping.count(), 1);
        QTest::qWait(100);
        QCOMPARE(sleeping.count(), 1);
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    }

    void noBusIsLoggedNotFatal()
    {
        m_bus.stop();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SleepNotifier: no system bus"));
        auto notifier = SleepNotifier::create();
        QVERIFY(!notifier->isAvailable());
    }
};

QTEST_GUILESS_MAIN(tst_SleepNotifier)
#include "tst_SleepNotifier.moc"
