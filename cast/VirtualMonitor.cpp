/*
 * Keeps the process's one virtual monitor behind an atomic pointer and fits the desktop around it.
 * Creation publishes the pointer only after the plug-in succeeded, and destruction swaps it for
 * null before the device goes. Resizing and the start-up removal do not go through that device:
 * they use a control object and find the monitor by its exact name. SetMonitorResolution enlarges
 * the desktop before it changes the monitor, while removeLeftoverVirtualMonitor shrinks it after
 * the monitor is gone.
 */
#include "cast/VirtualMonitor.h"

#include "app/QsLog.h"

#include <QElapsedTimer>
#include <QRect>

std::atomic<MonitorDevice *> virtualMonitorDevice{nullptr};

namespace {

// Searched in this order; the first one that fits is taken.
const QSize kMonitorModes[] = {
    {3840, 2160}, {3840, 1080}, {2880, 1620}, {2560, 1600}, {2560, 1440}, {2400, 1350},
    {2048, 1536}, {1920, 1440}, {1920, 1200}, {1920, 1080}, {1680, 1050}, {1600, 1200},
    {1600, 1024}, {1600, 900},  {1440, 900},  {1366, 768},  {1360, 768},  {1280, 1024},
    {1280, 960},  {1280, 800},  {1280, 768},  {1280, 720},  {1152, 864},  {1024, 768},
};

} // namespace

int createVirtualMonitor()
{
    QLOG_DEBUG() << "Create monitor  begin ";
    QElapsedTimer clock;
    clock.start();
    MonitorDevice *device = CreateMonitorDevice();
    // A device that was created but could not be plugged in never reaches virtualMonitorDevice; it
    // is destroyed below.
    if (device && PlugInMonitor(device) == 0) {
        virtualMonitorDevice = device;
        QLOG_DEBUG() << "Create monitor success waste time: " << clock.elapsed();
        return 0;
    }
    if (device)
        DestroyMonitorDevice(device);
    QLOG_DEBUG() << "Create monitor failed waste time: " << clock.elapsed();
    return -1;
}

int destroyVirtualMonitor()
{
    // The exchange hands the device to one caller only, so a repeated call finds null and does
    // nothing.
    if (MonitorDevice *device = virtualMonitorDevice.exchange(nullptr)) {
        CancelWaitMonitorImage(device);
        DestroyMonitorDevice(device);
    }
    return 0;
}

int cancelVirtualMonitorWait()
{
    // The pointer stays set: the monitor still exists afterwards, and destroyVirtualMonitor has to
    // remove it.
    if (MonitorDevice *device = virtualMonitorDevice.load())
        CancelWaitMonitorImage(device);
    return 0;
}

bool removeLeftoverVirtualMonitor()
{
    // The monitor of this process bears the same name and would match the search below.
    if (virtualMonitorDevice.load())
        return false;
    auto control = virtualmonitor::makeControl();
    if (!control)
        return false;
    // Ours only, by its exact name: monitors of the driver's other names
    // belong to someone else. And only one that no output shows, as the one
    // the client makes: a user may give a real output this name (README).
    QRect leftover;
    QRect others;
    for (const platform::MonitorInfo &m : control->monitors()) {
        if (m.name == QLatin1String(kVirtualMonitorName) && m.outputs == 0) {
            leftover = m.geometry;
        } else {
            if (m.name == QLatin1String(kVirtualMonitorName))
                QLOG_INFO() << "virtual monitor: the one at" << m.geometry << "shows on an output: kept";
            others |= m.geometry;
        }
    }
    if (leftover.isNull())
        return false;
    QLOG_INFO() << "virtual monitor: removing the one an earlier run left at" << leftover;
    if (!control->removeMonitor(QLatin1String(kVirtualMonitorName))) {
        QLOG_WARN() << "virtual monitor: the leftover one could not be removed";
        return false;
    }
    const QSize desktop = control->desktopSize();
    QSize wanted = desktop;
    // With no other monitor there is nothing to shrink to, so the desktop keeps its size.
    // Otherwise each side is judged alone: with a 1920 x 1080 monitor at 0,0 and the leftover of
    // that size at 1920,0 on a 3840 x 1080 desktop, the width drops to 1920 and the height stays
    // 1080.
    if (!others.isEmpty()) {
        const int holdsWidth = others.x() + others.width();
        const int holdsHeight = others.y() + others.height();
        if (leftover.x() + leftover.width() >= desktop.width() && holdsWidth < desktop.width())
            wanted.setWidth(holdsWidth);
        if (leftover.y() + leftover.height() >= desktop.height() && holdsHeight < desktop.height())
            wanted.setHeight(holdsHeight);
    }
    if (wanted != desktop) {
        if (control->setDesktopSize(wanted)) {
            QLOG_INFO() << "virtual monitor: the desktop is" << wanted << "again (was" << desktop << ")";
        } else {
            QLOG_WARN() << "virtual monitor: the desktop stays" << desktop << "- it cannot shrink to" << wanted;
        }
    }
    // Reports the removal, even when the desktop could not shrink.
    return true;
}

int SetMonitorResolution(int width, int height)
{
    QLOG_DEBUG() << "SetMonitorResolution: " << width << " x " << height;
    auto control = virtualmonitor::makeControl();
    QRect current;
    bool found = false;
    bool shownOnOutput = false;
    if (control) {
        // Ours only, by its exact name: a monitor the driver client would
        // also answer to is not resized, nor is ours made in its place.
        for (const platform::MonitorInfo &m : control->monitors()) {
            if (m.name == QLatin1String(kVirtualMonitorName)) {
                current = m.geometry;
                found = true;
                shownOnOutput = m.outputs > 0;
            }
        }
    }
    if (!found) {
        QLOG_DEBUG() << "SetMonitorResolution failed!";
        return -1;
    }
    if (shownOnOutput) {
        // The output's own mode sets its size; the receiver scales.
        QLOG_INFO() << "SetMonitorResolution: the monitor shows on an output, it keeps" << current.size();
        return 0;
    }
    QLOG_DEBUG() << "cur resolution:   " << current.width() << " x " << current.height();
    if (current.size() == QSize(width, height))
        return 0;
    const QRect wanted(current.topLeft(), QSize(width, height));
    const QSize desktop = control->desktopSize();
    // The desktop only grows here. For a monitor at 1920,0 on a 3840 x 1080 desktop, 2560 x 1440
    // needs 4480 x 1440, while 1280 x 720 needs no change.
    const QSize needed(qMax(desktop.width(), wanted.x() + wanted.width()),
                       qMax(desktop.height(), wanted.y() + wanted.height()));
    const QSize most = control->maximumDesktopSize();
    const bool fits = needed.width() <= most.width() && needed.height() <= most.height();
    // The order counts: the desktop must hold the new rectangle before the monitor takes it, and a
    // failed step skips those after it.
    if (fits && (needed == desktop || control->setDesktopSize(needed))
        && control->setMonitor(QLatin1String(kVirtualMonitorName), wanted)) {
        QLOG_DEBUG() << "SetMonitorResolution success ";
    } else {
        QLOG_DEBUG() << "SetMonitorResolution failed!" << needed << most;
    }
    return 0;
}

// A portrait size gives 1080 x 1920 without a look at the table. Otherwise the table's order
// decides, not the area: 3840 x 2000 gives 3840 x 1080, although 2880 x 1620 would fit too. A
// square counts as landscape, so 1080 x 1080 gives 1024 x 768.
QSize nearestMonitorMode(int width, int height)
{
    if (width < height)
        return QSize(1080, 1920);
    for (const QSize &mode : kMonitorModes) {
        if (mode.width() <= width && mode.height() <= height)
            return mode;
    }
    return QSize();
}

int setNearestMonitorResolution(int width, int height)
{
    const QSize mode = nearestMonitorMode(width, height);
    // The empty size means that no mode fits; the monitor then keeps its present one.
    if (!mode.isEmpty())
        SetMonitorResolution(mode.width(), mode.height());
    return 0;
}
