// The local control API's own list of the receivers that answer on the
// network, kept apart from the device page's rows but fed by the same, one
// discovery of the process (desktop_mdns::acquireShared). Each batch is
// merged into a list ordered by name (Chinese collation); a receiver not
// heard between two sweeps (every 10000 ms) is dropped. "getDeviceList"
// reads the list as JSON.
//
// Threads: the object lives on the application's thread (instance() moves
// it there when first called elsewhere); the batches and the sweep run
// there. getDeviceListJson, findDeviceByIp and devices() may be called from
// any thread (a command runs on its connection's thread); one mutex guards
// both lists.
#pragma once

#include "connect/DeviceInfo.h"

#include <QCollator>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <memory>

class QJsonArray;
class desktop_mdns;

class DevicesManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSweepIntervalMs = 10000;
    // More receivers than this on one network is a flood, not a meeting
    // room: further new addresses are dropped (and logged) until a sweep.
    static constexpr int kMaxDevices = 256;

    // The process-wide list, created on first use (double-checked under a
    // mutex) on the shared discovery, which it starts. It lives until the
    // process ends; its hold on the discovery is let go when the application
    // object is destroyed, so the discovery thread is joined before exit.
    static DevicesManager *instance();

    // A list fed by discovery when one is given (it is started, and its
    // batches are connected queued), else only by updateDeviceList. The
    // sweep starts with the event loop of the object's thread. Separate
    // lists are for tests; the program uses instance().
    explicit DevicesManager(std::shared_ptr<desktop_mdns> discovery = nullptr,
                            int sweepIntervalMs = kSweepIntervalMs, QObject *parent = nullptr);
    ~DevicesManager() override;

    // count = the number of receivers; for each, in list order, appends
    // {"name": name, "ip": ip} to array.
    void getDeviceListJson(int *count, QJsonArray *array) const;
    // Copies the first record with exactly this address into out; false
    // when there is none.
    bool findDeviceByIp(const QString &ip, DeviceInfo *out) const;
    // The records, in list order.
    QList<DeviceInfo> devices() const;
    // Where a record would be inserted: before the first record whose name
    // does not collate before its name (so, among equal names, first).
    int sortedInsertIndex(const DeviceInfo &record) const;

    int sweepIntervalMs() const { return m_sweepTimer.interval(); }

public slots:
    // Merges one discovery batch: a record of a known address with another
    // name or mask replaces the old one (at its new place); a new record is
    // inserted in order; an unchanged one keeps its place. All of them
    // count as heard for the next sweep.
    void updateDeviceList(const QList<DeviceInfo> &devices);
    // The sweep: drops every record not heard since the previous sweep.
    // While the discovery is paused (during a cast from the main window)
    // nothing can be heard, so the sweep waits for it to resume.
    void clearUselessDevices();

private:
    void releaseDiscovery();
    static void releaseInstanceDiscovery();
    int insertIndexLocked(const DeviceInfo &record) const; // m_mutex held

    QList<DeviceInfo> m_devices;
    mutable QMutex m_mutex;
    // The latest record heard from each address since the last sweep: the
    // list holds one record per address, so this decides the sweep alike
    // and stays bounded while a receiver keeps changing its name.
    QList<DeviceInfo> m_seen;
    QTimer m_sweepTimer;
    QCollator m_collator;
    std::shared_ptr<desktop_mdns> m_discovery;
};
