// What the cast's senders take from the rest of the system: the settings
// they consult on every pass, the capture geometry, and the factories of
// frame sources and encoders. system() wires the real ones; tests hand the
// senders their own (synthetic frames of any size, a counting encoder).
//
// Threads: the functions are called on the sender threads; they must not
// rely on the GUI thread.
#pragma once

#include "cast/IScreenGrabber.h"
#include "encoder/core/IScreenEncoder.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

struct CastEnvironment
{
    // "extend_screen_enable" of settings.ini.
    std::function<bool()> extendScreenEnabled;
    // The virtual extended monitor is absent or has become the primary
    // screen (isVirtualMonitorPrimary).
    std::function<bool()> virtualMonitorPrimary;
    // The area a cast of the window covers (the whole screen for the
    // desktop window); empty when unknown.
    std::function<QSize(quintptr window)> captureSize;
    // A frame source of the window; null when none can be made.
    std::function<std::unique_ptr<IScreenGrabber>(quintptr window)> makeGrabber;
    // The software encoder; null when none can be made.
    std::function<std::unique_ptr<IScreenEncoder>()> makeEncoder;
    // The hardware encoder when it is allowed ("HardwareEncode") and the
    // hardware answers; null (or no function) otherwise. Tried first until
    // it fails once in a cast.
    std::function<std::unique_ptr<IScreenEncoder>()> makeHardwareEncoder;
    // The desktop window (the whole screen).
    std::function<quintptr()> desktopWindow;

    static CastEnvironment system();
};
