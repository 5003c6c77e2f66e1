/*
 * Turns logind's PrepareForSleep D-Bus signal into aboutToSleep(). The constructor opens a private
 * system bus connection and subscribes on it, and the destructor closes that connection by name.
 * If either step of the setup fails, the object still exists but reports itself unavailable and
 * emits nothing.
 */
#include "platform/SleepNotifier.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDebug>

namespace {

const char kService[] = "org.freedesktop.login1";
const char kPath[] = "/org/freedesktop/login1";
const char kInterface[] = "org.freedesktop.login1.Manager";

class LogindSleepNotifier : public SleepNotifier
{
    Q_OBJECT
public:
    explicit LogindSleepNotifier(QObject *parent)
        : SleepNotifier(parent)
        , m_busName(QStringLiteral("sleep-notifier-%1").arg(quintptr(this), 0, 16))
    {
        // A connection of its own: the shared one keeps its first result
        // for the life of the process, bus or not.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, m_busName);
        if (!bus.isConnected()) {
            qWarning() << "SleepNotifier: no system bus:" << bus.lastError().message()
                       << "- the connection is not closed before the system sleeps";
            return;
        }
        m_available = bus.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                                  QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
        if (!m_available)
            qWarning() << "SleepNotifier: cannot watch logind's PrepareForSleep:" << bus.lastError().message();
    }

    ~LogindSleepNotifier() override { QDBusConnection::disconnectFromBus(m_busName); }

    bool isAvailable() const override { return m_available; }

private slots:
    void onPrepareForSleep(bool starting)
    {
        // logind sends true before sleeping and false after resuming; only the first is passed on.
        if (starting)
            emit aboutToSleep();
    }

private:
    // Built from the object's address in hex, so notifiers alive together have distinct connection
    // names.
    QString m_busName;
    bool m_available = false;
};

} // namespace

std::unique_ptr<SleepNotifier> SleepNotifier::create(QObject *parent)
{
    // Returns an object even when there is no bus, so callers should consult isAvailable() rather
    // than test for null.
    return std::make_unique<LogindSleepNotifier>(parent);
}

#include "SleepNotifier_logind.moc"
