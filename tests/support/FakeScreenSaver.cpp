/*
 * Runs a private D-Bus session daemon and offers a recording screen saver service on it. start()
 * launches the daemon, points the environment at it and exports the service object, which lives on
 * its own thread; registerService() then claims the well-known name. The test thread reads the
 * call log and the active count through a mutex shared with the D-Bus slots.
 */
#include "tests/support/FakeScreenSaver.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

namespace {
const char kConnectionName[] = "fake-screensaver";
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
} // namespace

// The exported object. Its slots run on the worker thread while the test reads calls() and
// active(), so each method takes the mutex. Cookies count up from 41 and stay active until
// UnInhibit names them.
class ScreenSaverService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    int active() const
    {
        QMutexLocker lock(&m_mutex);
        return m_active.size();
    }

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        QMutexLocker lock(&m_mutex);
        const uint cookie = m_next++;
        m_active.insert(cookie);
        // The first call, with "Player" and "video", is logged as "Inhibit Player|video -> 41".
        m_calls.append(QStringLiteral("Inhibit %1|%2 -> %3").arg(application, reason).arg(cookie));
        return cookie;
    }
    void UnInhibit(uint cookie)
    {
        QMutexLocker lock(&m_mutex);
        // Removing an unknown cookie changes nothing, but the call is logged all the same.
        m_active.remove(cookie);
        m_calls.append(QStringLiteral("UnInhibit %1").arg(cookie));
    }

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
    QSet<uint> m_active;
    uint m_next = 41;
};

FakeScreenSaver::FakeScreenSaver(QObject *parent)
    : QObject(parent)
    , m_connection(QString())
{
}

FakeScreenSaver::~FakeScreenSaver()
{
    // Order matters: take the object off the bus, stop its thread, and only then delete it, so
    // that no slot can be running on it. The daemon goes last.
    if (m_connection.isConnected()) {
        m_connection.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnectionName));
    }
    m_thread.quit();
    m_thread.wait();
    delete m_service;
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
    }
}

bool FakeScreenSaver::start()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return false;
    m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                            QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000))
        return false;
    const QDeadlineTimer deadline(10000);
    // The address may arrive in pieces, so wait for a full line. The deadline covers the whole
    // loop, not each wait.
    while (!m_daemon.canReadLine() && !deadline.hasExpired())
        m_daemon.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    const QByteArray address = m_daemon.readLine().trimmed();
    if (address.isEmpty())
        return false;
    // Set before any client opens the session bus, since the address is looked up when that
    // connection is made.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    m_thread.setObjectName(QStringLiteral("fake-screensaver"));
    m_thread.start();
    // Created without a parent, because moveToThread refuses objects that have one.
    m_service = new ScreenSaverService;
    m_service->moveToThread(&m_thread);
    m_connection = QDBusConnection::connectToBus(QString::fromLatin1(address), QString::fromLatin1(kConnectionName));
    return m_connection.isConnected()
           && m_connection.registerObject(kPath, m_service, QDBusConnection::ExportAllSlots);
}

bool FakeScreenSaver::registerService()
{
    // Separate from start(), so a test can make the service appear and vanish while the object
    // stays exported.
    return m_connection.registerService(kService);
}

void FakeScreenSaver::unregisterService()
{
    m_connection.unregisterService(kService);
}

QStringList FakeScreenSaver::calls() const
{
    return m_service ? m_service->calls() : QStringList();
}

int FakeScreenSaver::activeInhibitions() const
{
    return m_service ? m_service->active() : 0;
}

#include "FakeScreenSaver.moc"
