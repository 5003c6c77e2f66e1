// Client functions of the virtual monitor, exported by name with C linkage
// so that other local programs can use the same client. On X11 the virtual
// monitor is a RandR 1.5 monitor beside the primary one, named
// kVirtualMonitorName; its pictures are the desktop's contents in that area,
// handed out when the display server reports a repaint there.
//
// Return codes: 0 success (for WaitforMonitorImage: an image is available),
// 1 the request failed, 2 no image (the monitor is not present, or nothing
// is mapped), 3 a null handle or output, 4 the wait was cancelled.
//
// Threads: one thread waits; CancelWaitMonitorImage may come from any other
// and takes no lock. Plug-in, plug-out and the whole wait are serialised by
// the record's request lock, so a plug-out waits for a pending wait.
// DestroyMonitorDevice only after every waiting thread has returned.
#pragma once

#include "platform/DamageWatch.h"
#include "platform/MonitorControl.h"
#include "platform/ScreenCapture.h"

#include <QtGlobal>

#include <functional>
#include <memory>

#define VIRTUAL_MONITOR_EXPORT Q_DECL_EXPORT

extern "C" {

// The picture of the monitor: rows of 32-bit pixels (blue, green, red,
// fourth byte), top row first, pitch bytes apart. pixels stays valid until
// the next wait or the record's destruction; null when nothing is mapped.
struct MonitorImage
{
    int width;
    int height;
    int pitch;
    const unsigned char *pixels;
};

struct MonitorDevice;

// 1 when a monitor device can be made (the display offers RandR 1.5
// monitors), else 0. Does not plug a monitor in.
VIRTUAL_MONITOR_EXPORT int isMonitorDriverReady();
// A record with a display connection of its own; null when none can be made.
VIRTUAL_MONITOR_EXPORT MonitorDevice *CreateMonitorDevice();
// Adds the monitor right of the primary one (growing the desktop where the
// display allows) and waits, looking every 50 ms, until it is listed: 0, or
// 1 when the display refused or it was not listed within 2000 ms.
VIRTUAL_MONITOR_EXPORT int PlugInMonitor(MonitorDevice *device);
// Removes the monitor and gives the desktop its former size: 0 or 1.
VIRTUAL_MONITOR_EXPORT int PlugOutMonitor(MonitorDevice *device);
// Blocks until the monitor's area was repainted (the first call after the
// picture was mapped returns at once), then copies the area: 0, 1, 2, 3 or 4.
VIRTUAL_MONITOR_EXPORT int WaitforMonitorImage(MonitorDevice *device, MonitorImage *image);
// Ends a pending wait (or, when none is pending, the next one) with 4: 0 or 3.
VIRTUAL_MONITOR_EXPORT int CancelWaitMonitorImage(MonitorDevice *device);
// Removes a monitor this record added, frees the record: 0 or 3.
VIRTUAL_MONITOR_EXPORT int DestroyMonitorDevice(MonitorDevice *device);

} // extern "C"

// Name of the virtual monitor the client makes.
extern const char kVirtualMonitorName[];

namespace virtualmonitor {

// What the client is built on; tests hand it fakes.
struct Backend
{
    std::function<std::unique_ptr<platform::MonitorControl>()> control;
    std::function<std::unique_ptr<platform::DamageWatch>()> damage;
    std::function<std::unique_ptr<platform::ScreenCapture>(const QRect &area)> capture;
    static Backend system();
};
// Replaces the backend for records made afterwards (an empty one: the system's).
void setBackend(const Backend &backend);
std::unique_ptr<platform::MonitorControl> makeControl();

// The size the monitor gets when plugged in.
constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;
constexpr int kPlugInPollMs = 50;
constexpr int kPlugInTimeoutMs = 2000;

// Whether a monitor name is the virtual monitor's: kVirtualMonitorName, or
// "KPRVMON" or "Zelmor" in any case.
bool isVirtualMonitorName(const QString &name);

} // namespace virtualmonitor
