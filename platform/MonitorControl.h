// Adds and removes logical monitors of the desktop (areas the desktop treats
// as a monitor of their own), and grows the desktop to hold them. On X11
// these are RandR 1.5 monitors; a monitor need not drive a real output.
//
// One object serves one thread at a time: it holds a display connection of
// its own and no locks.
#pragma once

#include "platform/DisplayLayout.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

namespace platform {

class MonitorControl
{
public:
    virtual ~MonitorControl() = default;

    // The monitors, the primary one first (as platform::monitors()).
    virtual QList<MonitorInfo> monitors() = 0;
    // The desktop's size now, and the largest the display allows.
    virtual QSize desktopSize() = 0;
    virtual QSize maximumDesktopSize() = 0;
    // Grows or shrinks the desktop; false when the display refused.
    virtual bool setDesktopSize(const QSize &size) = 0;
    // Adds the monitor, or moves and resizes the one of that name.
    virtual bool setMonitor(const QString &name, const QRect &geometry) = 0;
    virtual bool removeMonitor(const QString &name) = 0;

    // Null when no display can be reached or it cannot list monitors.
    static std::unique_ptr<MonitorControl> create();
};

} // namespace platform
