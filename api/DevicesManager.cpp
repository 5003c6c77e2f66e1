/*
 * Merges discovery batches into a name-ordered list of receivers and removes those that have gone
 * silent. updateDeviceList writes each record to the visible list and to m_seen; the timer's
 * clearUselessDevices keeps what appears in both and then empties m_seen for the next period.
 * Readers on other threads get copies or JSON made under the same mutex. The singleton also has to
 * let go of the discovery before the application ends.
 */
#include "api/DevicesManager.h"

#include "app/QsLog.h"
#include "connect/desktop_mdns.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThread>

namespace {
QAtomicPointer<DevicesManager> g_instance;
QMutex g_instanceMutex;
} // namespace

// Called while the application object is destroyed, on its thread.
void DevicesManager::releaseInstanceDiscovery()
{
    if (DevicesManager *manager = g_instance.loadAcquire())
        manager->releaseDiscovery();
}

DevicesManager *DevicesManager::instance()
{
    DevicesManager *existing = g_instance.loadAcquire();
    if (existing)
        return existing;
    // Two threads may both have found null above; the second one waits here and then finds the
    // first one's object in the repeated load.
    QMutexLocker lock(&g_instanceMutex);
    existing = g_instance.loadAcquire();
    if (existing)
        return existing;
    existing = new DevicesManager(desktop_mdns::acquireShared());
    // The first command may come from a connection's thread, which ends;
    // the list's timer and batches belong on the application's thread.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        if (app->thread() != QThread::currentThread())
            existing->moveToThread(app->thread());
        qAddPostRoutine(releaseInstanceDiscovery);
    }
    // Published last, so a thread that takes the lock-free path above never sees a list that is
    // still being moved.
    g_instance.storeRelease(existing);
    return existing;
}

DevicesManager::DevicesManager(std::shared_ptr<desktop_mdns> discovery, int sweepIntervalMs, QObject *parent)
    : QObject(parent)
    , m_sweepTimer(this)
    , m_collator(QLocale(QLocale::Chinese))
    , m_discovery(std::move(discovery))
{
    // Needed before the queued connection below, which has to copy the device list into an event.
    DeviceInfo::registerMetaTypes();
    m_sweepTimer.setInterval(sweepIntervalMs);
    connect(&m_sweepTimer, &QTimer::timeout, this, &DevicesManager::clearUselessDevices);
    // Started from the object's own thread once its event loop runs, so a
    // list moved to another thread right after construction starts there.
    QMetaObject::invokeMethod(this, [this] { m_sweepTimer.start(); }, Qt::QueuedConnection);
    if (m_discovery) {
        connect(m_discovery.get(), &desktop_mdns::notifyResults, this, &DevicesManager::updateDeviceList,
                Qt::QueuedConnection);
        // Started after the connection is made, so the first batch is not lost.
        m_discovery->startSearch();
    }
}

DevicesManager::~DevicesManager() = default;

void DevicesManager::releaseDiscovery()
{
    if (!m_discovery)
        return;
    // Cuts the signal first, because the discovery is shared and may live on with other owners
    // after this reference is dropped.
    disconnect(m_discovery.get(), nullptr, this, nullptr);
    m_discovery.reset();
}

int DevicesManager::sortedInsertIndex(const DeviceInfo &record) const
{
    QMutexLocker lock(&m_mutex);
    return insertIndexLocked(record);
}

int DevicesManager::insertIndexLocked(const DeviceInfo &record) const
{
    for (int i = 0; i < m_devices.size(); ++i) {
        // With "A", "C", "C" listed, a new "C" gets index 1 and a "D" gets 3, the end.
        if (m_collator.compare(m_devices.at(i).name, record.name) >= 0)
            return i;
    }
    return m_devices.size();
}

void DevicesManager::updateDeviceList(const QList<DeviceInfo> &devices)
{
    QMutexLocker lock(&m_mutex);
    int dropped = 0;
    for (const DeviceInfo &device : devices) {
        // Takes out the outdated record of a known receiver first. This also frees its slot: in a
        // full list of 256, a renamed receiver leaves 255 and is inserted again, while an unknown
        // one is dropped.
        for (int i = 0; i < m_devices.size(); ++i) {
            if (m_devices.at(i).hasChangedFrom(device)) {
                m_devices.removeAt(i);
                break;
            }
        }
        if (!m_devices.contains(device)) {
            if (m_devices.size() >= kMaxDevices) {
                ++dropped;
                // Skips m_seen as well, so that list cannot outgrow the limit through dropped
                // receivers.
                continue;
            }
            // Uses the variant without locking; sortedInsertIndex would lock the mutex already
            // held here and hang.
            m_devices.insert(insertIndexLocked(device), device);
        }
        bool replaced = false;
        for (DeviceInfo &seen : m_seen) {
            if (seen.ip == device.ip) {
                seen = device;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_seen.append(device);
    }
    if (dropped > 0) {
        QLOG_WARN() << "DevicesManager::updateDeviceList: list full at" << kMaxDevices << "receivers;" << dropped
                    << "new ones dropped";
    }
}

void DevicesManager::clearUselessDevices()
{
    // Returns without emptying m_seen, so what was heard before the pause still counts at the next
    // sweep.
    if (m_discovery && m_discovery->isPaused())
        return;
    QMutexLocker lock(&m_mutex);
    const int before = m_devices.size();
    for (int i = 0; i < m_devices.size();) {
        // With sweeps at 10, 20 and 30 seconds, a receiver last heard at 11 survives the one at 20
        // and goes at 30.
        if (m_seen.contains(m_devices.at(i)))
            ++i;
        else
            m_devices.removeAt(i);
    }
    m_seen.clear();
    if (m_devices.size() != before) {
        QLOG_DEBUG() << "DevicesManager::clearUselessDevices" << before - m_devices.size() << "receivers gone,"
                     << m_devices.size() << "listed";
    }
}

void DevicesManager::getDeviceListJson(int *count, QJsonArray *array) const
{
    QMutexLocker lock(&m_mutex);
    // Either pointer may be null, so a caller can ask for the count alone. Entries are appended,
    // leaving earlier content of the array in place.
    if (count)
        *count = m_devices.size();
    if (!array)
        return;
    for (const DeviceInfo &device : m_devices) {
        QJsonObject object;
        object.insert(QStringLiteral("name"), device.name);
        object.insert(QStringLiteral("ip"), device.ip);
        array->append(object);
    }
}

bool DevicesManager::findDeviceByIp(const QString &ip, DeviceInfo *out) const
{
    QMutexLocker lock(&m_mutex);
    for (const DeviceInfo &device : m_devices) {
        if (device.ip == ip) {
            if (out)
                *out = device;
            return true;
        }
    }
    return false;
}

QList<DeviceInfo> DevicesManager::devices() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}
