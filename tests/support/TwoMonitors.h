// The two-monitor layout of the tests registered with TWO_MONITORS
// (tests/support/run-test.sh --two-monitors): an X screen of 3840 x 1080
// split into two RandR 1.5 monitors of 1920 x 1080, the primary one on the
// RIGHT, set before the window manager and the test start, as a desktop's
// monitors are. Qt 5 still sees one screen of 3840 x 1080; the display's
// monitor list (platform::monitors()) tells the two apart, as it does for a
// desktop whose primary monitor is not the top-left one.
#pragma once

#include "platform/DisplayLayout.h"

#include <QRect>

namespace TwoMonitors {

inline QRect left()
{
    return QRect(0, 0, 1920, 1080);
}

inline QRect primary()
{
    return QRect(1920, 0, 1920, 1080);
}

// Whether the test runs on that layout: the display's primary monitor is
// the right one.
inline bool inPlace()
{
    return platform::primaryMonitorGeometry() == primary();
}

} // namespace TwoMonitors
