// Which frame source the video sender builds for a cast of a window (the
// desktop window standing for the whole screen).
#pragma once

#include "cast/IScreenGrabber.h"

#include <QtGlobal>

#include <memory>

enum class FrameSourceKind {
    ScreenCopy = 1,   // desktop_dccapture
    Duplication = 2,  // desktop_dxgicapture
    OneWindow = 3,    // desktop_pwcapture
    ExtendedMonitor = 4,  // desktop_excapture
};

struct FrameSourceFacts
{
    bool isDesktop = true;               // the whole screen is cast
    bool extendEnabled = false;          // "extend_screen_enable"
    bool virtualMonitorPrimary = true;   // isVirtualMonitorPrimary
    bool duplicationAvailable = false;   // isDxgiAvailable
    bool virtualMonitorMade = false;     // virtualMonitorDevice is set
    bool duplicationGivenUp = false;     // see giveUpDuplication
};

// The choice itself: with extended casting on and the virtual monitor made
// the primary screen, the screen copy; with a virtual monitor made, its
// pictures; a single window, its own picture;
// the whole screen through duplication where the
// display offers it, else the screen copy.
FrameSourceKind chooseFrameSource(const FrameSourceFacts &facts);

// A frame source gave no frame and had no size: from now on the whole screen
// is copied plainly, for the rest of the process. Any thread.
void giveUpDuplication();

// The source of the live system for the window, null when none can be made.
std::unique_ptr<IScreenGrabber> makeFrameSource(quintptr window);
