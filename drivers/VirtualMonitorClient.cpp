/*
 * Adds a named monitor to the right of the first one, delivers its picture as it changes, and
 * takes it away again, all behind C functions that work on a MonitorDevice. A device is created
 * from the current backend, plugged in, asked for images in a loop, then plugged out or destroyed.
 * requestLock keeps changes to the monitor and the picture apart, while a cancel goes round it to
 * reach a wait in progress. The calls on a device return 0 for success, 1 for failure, 2 for no
 * picture to show, 3 for a null argument and 4 for a cancelled wait.
 */
#include "drivers/VirtualMonitorClient.h"

#include "app/QsLog.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <algorithm>

const char kVirtualMonitorName[] = "Zelmor Virtual Monitor Assistant V4";

namespace virtualmonitor {

namespace {

QMutex backendMutex;
Backend &currentBackend()
{
    static Backend backend = Backend::system();
    return backend;
}

Backend backend()
{
    // The lock covers only the copy; the caller runs the factories after it is released.
    QMutexLocker locker(&backendMutex);
    return currentBackend();
}

} // namespace

Backend Backend::system()
{
    Backend b;
    b.control = [] { return platform::MonitorControl::create(); };
    b.damage = [] { return platform::DamageWatch::create(); };
    b.capture = [](const QRect &area) { return platform::ScreenCapture::create(area); };
    return b;
}

void setBackend(const Backend &b)
{
    QMutexLocker locker(&backendMutex);
    // A backend without a control factory brings the system one back, so the stored one can be
    // called unchecked in makeControl(). Devices that exist already keep the objects they were
    // made with.
    currentBackend() = b.control ? b : Backend::system();
}

std::unique_ptr<platform::MonitorControl> makeControl()
{
    return backend().control();
}

bool isVirtualMonitorName(const QString &name)
{
    // The full name must match in case too; the two short ones match in any case.
    return name == QLatin1String(kVirtualMonitorName)
        || name.compare(QLatin1String("KPRVMON"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Zelmor"), Qt::CaseInsensitive) == 0;
}

} // namespace virtualmonitor

// Owned by the caller from CreateMonitorDevice() to DestroyMonitorDevice(). image points into the
// buffer of capture, so the two have to be replaced together.
struct MonitorDevice
{
    std::unique_ptr<platform::MonitorControl> control;
    std::unique_ptr<platform::DamageWatch> damage;  // null: every wait fails
    std::function<std::unique_ptr<platform::ScreenCapture>(const QRect &)> makeCapture;
    std::unique_ptr<platform::ScreenCapture> capture;  // the mapped picture
    MonitorImage image{0, 0, 0, nullptr};
    bool fresh = false;  // mapped anew: the next wait returns at once
    bool plugged = false;
    bool borrowed = false;  // a monitor of the name that an output shows was there: used, never changed
    // Valid only while there is a growth to undo.
    QSize formerDesktop;  // the desktop's size before the plug-in grew it
    QMutex requestLock;
};

namespace {

struct Found
{
    bool queried = false;
    bool found = false;
    bool active = false;
    QRect geometry;
};

// The virtual monitor among the display's monitors; active when it lies on
// the desktop.
Found findMonitor(MonitorDevice *device)
{
    Found result;
    if (!device->control)
        return result;
    const QList<platform::MonitorInfo> list = device->control->monitors();
    // An empty list counts as a failed query, which callers must tell apart from a list that lacks
    // the monitor.
    result.queried = !list.isEmpty();
    for (const platform::MonitorInfo &m : list) {
        if (virtualmonitor::isVirtualMonitorName(m.name)) {
            result.found = true;
            result.geometry = m.geometry;
            const QRect desktop(QPoint(0, 0), device->control->desktopSize());
            // The whole area must fit: on a desktop of 1920 by 1080, a monitor at (1920, 0) is
            // found but not active.
            result.active = !m.geometry.isEmpty() && desktop.contains(m.geometry);
            break;
        }
    }
    return result;
}

// Maps the monitor's area anew; the sizes are checked against the buffer
// before anyone reads it.
bool mapPicture(MonitorDevice *device, const QRect &area)
{
    // Cleared first because its pixels belong to the capture released next. After a failure both
    // stay empty, so the next wait maps again.
    device->image = MonitorImage{0, 0, 0, nullptr};
    device->capture.reset();
    auto capture = device->makeCapture ? device->makeCapture(area) : nullptr;
    if (!capture || !capture->pixels())
        return false;
    // Four bytes a pixel: a width of 1920 gives rows of 7680 bytes.
    const int pitch = area.width() * 4;
    if (capture->area().size() != area.size()) {
        QLOG_WARN() << "virtual monitor: picture of" << capture->area().size() << "for an area of"
                    << area.size();
        return false;
    }
    device->capture = std::move(capture);
    device->image = MonitorImage{area.width(), area.height(), pitch, device->capture->pixels()};
    device->fresh = true;
    return true;
}

int plugOut(MonitorDevice *device)
{
    if (!device->control)
        return 1;
    if (device->borrowed) {
        // The user's own monitor on a real output stays as it was.
        device->borrowed = false;
        device->plugged = false;
        return 0;
    }
    const bool removed = device->control->removeMonitor(QLatin1String(kVirtualMonitorName));
    // The desktop shrinks only once the monitor is gone, since its area lies in the part that was
    // added.
    if (removed && device->formerDesktop.isValid())
        device->control->setDesktopSize(device->formerDesktop);
    device->formerDesktop = QSize();
    device->plugged = false;
    return removed ? 0 : 1;
}

} // namespace

extern "C" {

int isMonitorDriverReady()
{
    // A trial device answers the question; it was never plugged in, so destroying it leaves the
    // monitors alone.
    MonitorDevice *device = CreateMonitorDevice();
    if (!device)
        return 0;
    DestroyMonitorDevice(device);
    return 1;
}

MonitorDevice *CreateMonitorDevice()
{
    const virtualmonitor::Backend b = virtualmonitor::backend();
    auto control = b.control ? b.control() : nullptr;
    // Only the control is required. Without damage or capture the device still exists, but a wait
    // for its picture returns 1.
    if (!control)
        return nullptr;
    auto *device = new MonitorDevice;
    device->control = std::move(control);
    device->damage = b.damage ? b.damage() : nullptr;
    device->makeCapture = b.capture;
    return device;
}

int PlugInMonitor(MonitorDevice *device)
{
    if (!device)
        return 3;
    {
        // Held for the change alone and released before the polling below, which may last until
        // the timeout.
        QMutexLocker locker(&device->requestLock);
        platform::MonitorControl &control = *device->control;
        const QList<platform::MonitorInfo> list = control.monitors();
        if (list.isEmpty())
            return 1;
        // A user may give a real output this name to see the extended
        // screen on it: that monitor is cast as it stands, neither moved
        // nor resized, and left in place at the end.
        const auto shown = std::find_if(list.cbegin(), list.cend(), [](const platform::MonitorInfo &m) {
            return m.name == QLatin1String(kVirtualMonitorName) && m.outputs > 0;
        });
        if (shown != list.cend()) {
            QLOG_INFO() << "virtual monitor: casting the one an output shows at" << shown->geometry;
            device->borrowed = true;
            device->plugged = true;
            return 0;
        }
        const QRect primary = list.first().geometry;
        // A primary of 1920 by 1080 at (0, 0) puts the new monitor at (1920, 0), so the desktop
        // must be at least 1920 + kDefaultWidth wide. qMax keeps a desktop that is already larger
        // from shrinking.
        const QRect wanted(primary.x() + primary.width(), primary.y(),
                           virtualmonitor::kDefaultWidth, virtualmonitor::kDefaultHeight);
        const QSize desktop = control.desktopSize();
        const QSize needed(qMax(desktop.width(), wanted.x() + wanted.width()),
                           qMax(desktop.height(), wanted.y() + wanted.height()));
        if (needed != desktop) {
            const QSize most = control.maximumDesktopSize();
            if (needed.width() > most.width() || needed.height() > most.height()
                || !control.setDesktopSize(needed)) {
                QLOG_WARN() << "virtual monitor: the desktop cannot grow to" << needed;
                return 1;
            }
            // Noted only after the growth succeeded, so a valid size means there is something to
            // restore.
            device->formerDesktop = desktop;
        }
        if (!control.setMonitor(QLatin1String(kVirtualMonitorName), wanted)) {
            if (device->formerDesktop.isValid())
                control.setDesktopSize(device->formerDesktop);
            device->formerDesktop = QSize();
            return 1;
        }
        // Set before the monitor has been seen, so that DestroyMonitorDevice() removes it even if
        // the polling below gives up.
        device->plugged = true;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QThread::msleep(virtualmonitor::kPlugInPollMs);
        const Found found = findMonitor(device);
        if (!found.queried)
            return 1;
        if (found.found)
            return 0;
        // Tested after the look, so a monitor that appears during the last sleep is still
        // accepted.
        if (clock.elapsed() >= virtualmonitor::kPlugInTimeoutMs)
            return 1;
    }
}

int PlugOutMonitor(MonitorDevice *device)
{
    if (!device)
        return 3;
    QMutexLocker locker(&device->requestLock);
    return plugOut(device);
}

int WaitforMonitorImage(MonitorDevice *device, MonitorImage *image)
{
    if (!device || !image)
        return 3;
    const Found found = findMonitor(device);
    if (found.queried && !(found.found && found.active))
        return 2;
    {
        QMutexLocker locker(&device->requestLock);
        if (!device->damage)
            return 1;
        const QRect area = found.geometry;
        // The monitor was moved or resized: a new picture, mapped again.
        const bool newSection = !device->capture || device->capture->area() != area;
        if (newSection && !mapPicture(device, area))
            return 1;
        // A new mapping skips the wait: on a still screen no change might come, and the caller
        // would go without a first picture.
        if (!device->fresh) {
            switch (device->damage->waitForChange(area, -1)) {
            case platform::DamageWatch::Result::Cancelled:
                return 4;
            case platform::DamageWatch::Result::Failed:
                return 1;
            // Both lead to a grab, so the caller gets a picture even when nothing changed.
            case platform::DamageWatch::Result::Changed:
            case platform::DamageWatch::Result::Unchanged:
                break;
            }
        }
        device->fresh = false;
        if (!device->capture->grab())
            return 1;
    }
    *image = device->image;
    // The caller receives a pointer into the device's buffer, not a copy of the pixels; it is good
    // until the picture is mapped again or the device is destroyed.
    return image->pixels ? 0 : 2;
}

int CancelWaitMonitorImage(MonitorDevice *device)
{
    if (!device)
        return 3;
    // Taken without requestLock, which the waiting thread holds for its whole wait; locking here
    // would block until that wait had ended by itself.
    if (device->damage)
        device->damage->cancel();
    return 0;
}

int DestroyMonitorDevice(MonitorDevice *device)
{
    if (!device)
        return 3;
    // Nothing here takes requestLock, so the caller must see to it that no other call still uses
    // the device when it is deleted.
    if (device->damage)
        device->damage->cancel();
    // Skipped for a device that was never plugged in or is already out; a borrowed monitor is only
    // let go.
    if (device->plugged)
        plugOut(device);
    delete device;
    return 0;
}

} // extern "C"
