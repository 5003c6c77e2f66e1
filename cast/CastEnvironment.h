// What the cast's senders take from the rest of the system: the settings
// they consult on every pass, the capture geometry, and the factories of
// frame sources and encoders. system() wires the real ones; tests hand the
// senders their own (synthetic frames of any size, a counting encoder).
//
// Threads: the functions are called on the sender threads; they must not
// rely on the GUI thread.
#pragma once

#include "cast/FramePacer.h"
#include "cast/IScreenGrabber.h"
#include "encoder/core/IScreenEncoder.h"

#include <QRect>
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
    // Where that area lies on the desktop: for the desktop window the
    // monitor that desktop_dccapture grabs, for a window its own rectangle;
    // empty when unknown.
    std::function<QRect(quintptr window)> captureArea;
    // A frame source of the window; null when none can be made.
    std::function<std::unique_ptr<IScreenGrabber>(quintptr window)> makeGrabber;
    // A frame source gave no frame and had no size (giveUpDuplication): the
    // next choice of source takes another kind.
    std::function<void()> frameSourceEmpty;
    // The software encoder; null when none can be made.
    std::function<std::unique_ptr<IScreenEncoder>()> makeEncoder;
    // The hardware encoder when it is allowed ("HardwareEncode") and the
    // hardware answers; null (or no function) otherwise. Tried first until
    // it fails once in a cast.
    std::function<std::unique_ptr<IScreenEncoder>()> makeHardwareEncoder;
    // The desktop window (the whole screen).
    std::function<quintptr()> desktopWindow;
    // The extended screen's virtual monitor (empty: none is made): made when
    // a sender is built with extended casting on (false: it could not be
    // made, and the primary screen is cast instead), given a mode at the
    // first choice of source, its picture wait ended from the stopping
    // thread, removed once the sender has stopped.
    std::function<bool()> createExtendedMonitor;
    std::function<void(int width, int height)> setExtendedMonitorMode;
    std::function<void()> cancelExtendedMonitorWait;
    std::function<void()> destroyExtendedMonitor;
    // The clock and the sleep the video sender paces its frames by; unset,
    // the system's (tests hand in a clock whose sleep moves it on).
    FramePacer::Clock pacingClock;

    static CastEnvironment system();
};
