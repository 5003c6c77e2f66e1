#include "cast/CastEnvironment.h"

#include "cast/CastSettings.h"
#include "cast/desktop_dccapture.h"
#include "encoder/core/FFEncoder.h"
#include "platform/WindowState.h"

CastEnvironment CastEnvironment::system()
{
    CastEnvironment env;
    env.extendScreenEnabled = [] { return isExtendScreenEnabled(); };
    env.virtualMonitorPrimary = [] { return isVirtualMonitorPrimary(); };
    env.captureSize = [](quintptr window) {
        return QSize(captureWidth(WId(window)), captureHeight(WId(window)));
    };
    env.captureArea = [](quintptr window) {
        if (window == 0 || WId(window) == desktop_dccapture::desktopWindow())
            return desktopCaptureArea(platform::monitors(), isExtendScreenEnabled());
        return platform::windowRect(window);
    };
    // The only frame source on this platform: the screen grabber, which also
    // takes a single window (without pointer) where no window grabber exists.
    env.makeGrabber = [](quintptr window) {
        return std::unique_ptr<IScreenGrabber>(std::make_unique<desktop_dccapture>(WId(window)));
    };
    // No hardware encoder on this platform: the software encoder always.
    env.makeEncoder = [] { return std::unique_ptr<IScreenEncoder>(std::make_unique<FFEncoder>()); };
    env.desktopWindow = [] { return quintptr(desktop_dccapture::desktopWindow()); };
    return env;
}
