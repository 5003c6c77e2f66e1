/*
 * Keeps the device records and the list's rows in step, index for index: whatever mergeDevices()
 * or removeVanishedDevices() changes in m_devices is repeated at the same row while the mutex is
 * held. mergeDevices() also notes each listed device in m_seenDevices; the sweep drops the records
 * missing there, then empties it. Row clicks are relayed outward through connect_device(), and a
 * drag with the left button is turned into wheel events.
 */
#include "connect/ZelmorDeviceListView.h"

#include "app/QsLog.h"
#include "widgets/ConnectScale.h"
#include "connect/ZelmorDeviceItemWidget.h"

#include <QMouseEvent>
#include <QMutexLocker>
#include <QPointer>
#include <QWheelEvent>

namespace {
QPointer<ZelmorDeviceListView> g_instance;
}

ZelmorDeviceListView::ZelmorDeviceListView(QWidget *parent)
    : QListWidget(parent)
    , m_collator(QLocale(QLocale::Chinese))
{
    DeviceInfo::registerMetaTypes();
    setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #EEEEEE; }"));
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_rowHeight = ConnectScale::scaled(60);
    g_instance = this;
}

ZelmorDeviceListView::~ZelmorDeviceListView()
{
    // A newer list may have taken the pointer over; the older one must then leave it alone.
    if (g_instance == this)
        g_instance = nullptr;
}

ZelmorDeviceListView *ZelmorDeviceListView::instance()
{
    return g_instance.data();
}

QList<DeviceInfo> ZelmorDeviceListView::devices() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

bool ZelmorDeviceListView::getServerInfo(const QString &ip, DeviceInfo &out) const
{
    QMutexLocker lock(&m_mutex);
    for (const DeviceInfo &device : m_devices) {
        if (device.ip == ip) {
            out = device;
            return true;
        }
    }
    return false;
}

// Relies on m_devices being sorted already. Among equal names the new record goes first: with
// Hall, Lab, Lab listed, a further Lab gets 1 and Office gets 3. Takes no lock, since
// mergeDevices() calls it with the non-recursive mutex held.
int ZelmorDeviceListView::insertPosition(const DeviceInfo &device) const
{
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_collator.compare(m_devices.at(i).name, device.name) >= 0)
            return i;
    }
    return m_devices.size();
}

int ZelmorDeviceListView::indexOfChangedDevice(const QList<DeviceInfo> &list, const DeviceInfo &device)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).hasChangedFrom(device))
            return i;
    }
    return -1;
}

bool ZelmorDeviceListView::containsDevice(const QList<DeviceInfo> &list, const DeviceInfo &device)
{
    return list.contains(device);
}

void ZelmorDeviceListView::mergeDevices(const QList<DeviceInfo> &devices)
{
    QMutexLocker lock(&m_mutex);
    int dropped = 0;
    for (const DeviceInfo &device : devices) {
        // A changed record is taken out first and then added again as a new one, which moves its
        // row to the right place in the order. The removal also frees a slot, so a change gets
        // through even when the list is full.
        const int changed = indexOfChangedDevice(m_devices, device);
        if (changed != -1) {
            m_devices.removeAt(changed);
            removeRow(changed);
        }
        if (containsDevice(m_devices, device)) {
            // Already listed: only note that it was heard.
        } else if (m_devices.size() >= kMaxDevices) {
            ++dropped;
            continue;
        } else {
            const int position = insertPosition(device);
            m_devices.insert(position, device);
            addDeviceItem(device, position);
        }
        bool replaced = false;
        for (DeviceInfo &seen : m_seenDevices) {
            if (seen.ip == device.ip) {
                seen = device;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_seenDevices.append(device);
    }
    if (dropped > 0) {
        QLOG_WARN() << "ZelmorDeviceListView::mergeDevices: list full at" << kMaxDevices << "receivers;"
                    << dropped << "new ones dropped";
    }
}

void ZelmorDeviceListView::removeVanishedDevices()
{
    QMutexLocker lock(&m_mutex);
    // i stays put after a removal because the next record slides into its place: with the second
    // of three gone, index 1 is the former third.
    for (int i = 0; i < m_devices.size();) {
        if (containsDevice(m_seenDevices, m_devices.at(i))) {
            ++i;
            continue;
        }
        m_devices.removeAt(i);
        removeRow(i);
    }
    // Each device must be heard again before the next sweep; two sweeps with no merge between them
    // empty the list.
    m_seenDevices.clear();
}

void ZelmorDeviceListView::clearDevices()
{
    QMutexLocker lock(&m_mutex);
    m_devices.clear();
    m_seenDevices.clear();
    clear();
}

void ZelmorDeviceListView::connect_device(QString ip, QString name, QString sn)
{
    emit connect_device_signal(ip, name, sn);
}

void ZelmorDeviceListView::addDeviceItem(const DeviceInfo &device, int row)
{
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(m_rowHeight, m_rowHeight));
    auto *rowWidget = new ZelmorDeviceItemWidget(this, device);
    connect(rowWidget, &ZelmorDeviceItemWidget::connect_device, this, &ZelmorDeviceListView::connect_device);
    insertItem(row, item);
    setItemWidget(item, rowWidget);
}

void ZelmorDeviceListView::removeRow(int row)
{
    QListWidgetItem *rowItem = item(row);
    if (!rowItem)
        return;
    // The view releases (deletes later) the row widget when its row goes.
    QWidget *rowWidget = itemWidget(rowItem);
    // takeItem() gives the item up, so it is deleted here. The deleteLater() below lets a row
    // finish handling its own click first.
    delete takeItem(row);
    if (rowWidget)
        rowWidget->deleteLater();
}

void ZelmorDeviceListView::mousePressEvent(QMouseEvent *event)
{
    m_lastMouseY = qRound(event->localPos().y());
    QListWidget::mousePressEvent(event);
}

void ZelmorDeviceListView::mouseMoveEvent(QMouseEvent *event)
{
    // Drag scrolling: a move with the left button alone turns the wheel.
    if (event->buttons() != Qt::LeftButton)
        return;
    const int y = qRound(event->localPos().y());
    // Twice the distance moved, as a wheel angle: from y 100 to 90 gives -20, which scrolls down,
    // so the rows follow the mouse.
    QWheelEvent wheel(event->localPos(), event->screenPos(), QPoint(), QPoint(0, (y - m_lastMouseY) * 2),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    wheelEvent(&wheel);
    m_lastMouseY = y;
}
