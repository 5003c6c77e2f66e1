// The list of discovered receivers: one ZelmorDeviceItemWidget row per
// receiver, ordered by name (Chinese collation). Discovery results are merged
// in; receivers not heard since the previous sweep are swept out; a row's
// button becomes one connect_device_signal (ip, name, sn).
//
// Threads: everything on the GUI thread except getServerInfo, which any
// thread may call; the record lists are guarded by a mutex, the rows are
// touched on the GUI thread only.
#pragma once

#include "connect/DeviceInfo.h"

#include <QCollator>
#include <QList>
#include <QListWidget>
#include <QMutex>

class ZelmorDeviceListView : public QListWidget
{
    Q_OBJECT
public:
    // More receivers than this on one network is a flood, not a meeting
    // room: further new addresses are dropped (and logged) until a sweep.
    static constexpr int kMaxDevices = 256;

    explicit ZelmorDeviceListView(QWidget *parent = nullptr);
    ~ZelmorDeviceListView() override;

    // The list constructed last (null before any, or after it is destroyed).
    static ZelmorDeviceListView *instance();

    // Records behind the rows, in row order.
    QList<DeviceInfo> devices() const;
    int rowHeight() const { return m_rowHeight; }

    // The first record with exactly this address; false when none. Any thread.
    bool getServerInfo(const QString &ip, DeviceInfo &out) const;

    int insertPosition(const DeviceInfo &device) const;
    static int indexOfChangedDevice(const QList<DeviceInfo> &list, const DeviceInfo &device);
    static bool containsDevice(const QList<DeviceInfo> &list, const DeviceInfo &device);

signals:
    void connect_device_signal(QString ip, QString name, QString sn);

public slots:
    // Merges one discovery pass (desktop_mdns::notifyResults).
    void mergeDevices(const QList<DeviceInfo> &devices);
    // Drops the rows of receivers not heard since the previous sweep.
    void removeVanishedDevices();
    void clearDevices();
    void connect_device(QString ip, QString name, QString sn);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void addDeviceItem(const DeviceInfo &device, int row);
    void removeRow(int row);

    QList<DeviceInfo> m_devices;
    mutable QMutex m_mutex;
    // The latest record heard from each address since the last sweep. The
    // list holds one record per address, so keeping one per address here
    // decides the sweep alike and stays bounded while a receiver keeps
    // changing its name.
    QList<DeviceInfo> m_seenDevices;
    int m_rowHeight = 60;
    int m_lastMouseY = 0;
    QCollator m_collator;
};
