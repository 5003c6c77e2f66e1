// The network manager client against a stand-in NetworkManager on a private
// message bus that this test starts and names as the system bus.
#include "platform/ActiveNetworks.h"
#include "tests/support/ProgramSkip.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

namespace {

// Exports fake objects on a private dbus-daemon and lets queryNetworkManager() read them over the
// bus. initTestCase() points the process at that bus and opens a second connection for the service
// side, whose objects live on their own thread and can answer while the test thread waits in a
// query. The tests depend on their order: noManager() needs the service name unclaimed,
// activeConnections() creates the manager and claims the name, and offline() changes the state of
// that same manager.
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kBase = QStringLiteral("/org/freedesktop/NetworkManager");

class FakeManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ state)
    Q_PROPERTY(QList<QDBusObjectPath> ActiveConnections READ activeConnections)
public:
    uint state() const { return m_state.loadAcquire(); }
    QList<QDBusObjectPath> activeConnections() const { return m_active; }
    // Atomic because offline() stores a new value from the test thread while the property is read
    // on the service thread. With the initial 70 the client must report online.
    QAtomicInteger<uint> m_state{70};
    // Filled before the service name is claimed and not changed afterwards, so it needs no lock.
    QList<QDBusObjectPath> m_active;
};

class FakeActiveConnection : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Connection.Active")
    Q_PROPERTY(uint State MEMBER m_state)
    Q_PROPERTY(QString Type MEMBER m_type)
    Q_PROPERTY(QString Id MEMBER m_id)
    Q_PROPERTY(QDBusObjectPath SpecificObject MEMBER m_specificObject)
public:
    FakeActiveConnection(uint state, const QString &type, const QString &id, const QString &specific)
        : m_state(state), m_type(type), m_id(id), m_specificObject(specific)
    {
    }
    uint m_state;
    QString m_type;
    QString m_id;
    // Path of the access point whose SSID names the network, or "/" for none, since a D-Bus object
    // path cannot be empty.
    QDBusObjectPath m_specificObject;
};

class FakeAccessPoint : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.AccessPoint")
    Q_PROPERTY(QByteArray Ssid MEMBER m_ssid)
public:
    QByteArray m_ssid = "Office Wi-Fi";
};

} // namespace

class tst_ActiveNetworks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            testhelpers::skipProgram("no dbus-daemon");
        // With --nofork the daemon stays this QProcess's child, so cleanup can end it. The bus
        // address is printed to standard output, where it is read once a full line has arrived.
        m_daemon.start(daemon, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        QVERIFY(m_daemon.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
        const QByteArray address = m_daemon.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Before anything in this process touches the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        // Qt opens the system bus connection once and then shares it, so this first use ties it to
        // the private daemon for the whole run.
        QVERIFY(QDBusConnection::systemBus().isConnected());

        // The stand-in answers on a thread of its own, as a separate process would.
        m_serviceThread.setObjectName("fake-networkmanager");
        m_serviceThread.start();
        m_service = QDBusConnection::connectToBus(QString::fromLatin1(address), "fake-networkmanager");
        QVERIFY(m_service.isConnected());
    }

    void cleanupTestCase()
    {
        m_service.unregisterService(kService);
        QDBusConnection::disconnectFromBus("fake-networkmanager");
        // The thread must have finished before the objects living on it are deleted from this one;
        // otherwise a call could still be running in them.
        m_serviceThread.quit();
        m_serviceThread.wait();
        qDeleteAll(m_objects);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
    }

    void noManager()
    {
        // The bus works but nobody owns the name, so the result must be empty, not a state that
        // says offline.
        QVERIFY(!platform::queryNetworkManager(2000));
    }

    void activeConnections()
    {
        m_manager = add<FakeManager>(kBase);
        auto *ap = add<FakeAccessPoint>(kBase + "/AccessPoint/5");
        Q_UNUSED(ap)
        m_manager->m_active = {
            // Of the six paths four survive: number 2 is dropped for its state 1 and number 99
            // because no object is registered there. Number 3 takes its name from the access
            // point; number 4 has none and falls back to its profile name.
            connection(1, 2, "802-3-ethernet", "Wired connection 1", "/"),
            connection(2, 1, "802-11-wireless", "Activating", kBase + "/AccessPoint/5"),
            connection(3, 2, "802-11-wireless", "Office profile", kBase + "/AccessPoint/5"),
            connection(4, 2, "802-11-wireless", "Hotspot profile", "/"),
            connection(5, 2, "vpn", "vpn0", "/"),
            QDBusObjectPath(kBase + "/ActiveConnection/99"), // vanished meanwhile
        };
        // Claimed only after the objects are registered and the list is filled, so a client that
        // finds the service finds it complete.
        QVERIFY(m_service.registerService(kService));

        const std::optional<platform::NetworkState> state = platform::queryNetworkManager(5000);
        QVERIFY(state);
        QVERIFY(state->online);
        using Bearer = platform::ActiveNetwork::Bearer;
        QCOMPARE(state->active.size(), 4);
        QCOMPARE(state->active.at(0).bearer, Bearer::Ethernet);
        QCOMPARE(state->active.at(0).name, QString("Wired connection 1"));
        QCOMPARE(state->active.at(1).bearer, Bearer::Wlan);
        QCOMPARE(state->active.at(1).name, QString("Office Wi-Fi")); // the SSID, not the profile
        QCOMPARE(state->active.at(2).name, QString("Hotspot profile"));
        QCOMPARE(state->active.at(3).bearer, Bearer::Other);
    }

    void offline()
    {
        QVERIFY(m_manager);
        m_manager->m_state.storeRelease(20); // NM_STATE_DISCONNECTED
        const std::optional<platform::NetworkState> state = platform::queryNetworkManager(5000);
        QVERIFY(state);
        QVERIFY(!state->online);
        m_manager->m_state.storeRelease(50); // connected, no default route
        QVERIFY(platform::queryNetworkManager(5000)->online);
    }

private:
    template <typename T, typename... Args>
    T *add(const QString &path, Args &&...args)
    {
        // Created without a parent, because an object with a parent cannot be moved to another
        // thread; m_objects owns it until cleanup. The move comes before registration so that
        // calls are served on the service thread from the start.
        T *object = new T(std::forward<Args>(args)...);
        object->moveToThread(&m_serviceThread);
        m_objects.append(object);
        if (!m_service.registerObject(path, object, QDBusConnection::ExportAllProperties))
            qWarning() << "cannot register" << path;
        return object;
    }

    QDBusObjectPath connection(int number, uint state, const QString &type, const QString &id,
                               const QString &specific)
    {
        const QString path = kBase + QStringLiteral("/ActiveConnection/%1").arg(number);
        add<FakeActiveConnection>(path, state, type, id, specific);
        return QDBusObjectPath(path);
    }

    QProcess m_daemon;
    QThread m_serviceThread;
    // QDBusConnection has no default constructor, so it gets a name here and is replaced in
    // initTestCase().
    QDBusConnection m_service{QString()};
    QList<QObject *> m_objects;
    // Null until activeConnections() has run, which offline() checks first. Owned through
    // m_objects.
    FakeManager *m_manager = nullptr;
};

QTEST_GUILESS_MAIN(tst_ActiveNetworks)
#include "tst_ActiveNetworks.moc"
