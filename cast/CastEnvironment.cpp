#include "cast/CastEnvironment.h"

#include "cast/CastSettings.h"
#include "cast/desktop_dccapture.h"
#include "encoder/core/FFEncoder.h"
#include "encoder/core/QSVEncoder.h"

CastEnvironment CastEnvironment::system()
{
    CastEnvironment env;
    env.extendScreenEnabled = [] { return isExtendScreenEnabled(); };
    env.virtualMonitorPrimary = [] { return isVirtualMonitorPrimary(); };
    env.captureSize = [](quintptr window) {
        return QSize(captureWidth(WId(window)), captureHeight(WId(window)));
    };
    // The only frame source on this platform: the screen grabber, which also
    // takes a single window (without pointer) where no window grabber exists.
    env.makeGrabber = [](quintptr window) {
        return std::unique_ptr<IScreenGrabber>(std::make_unique<desktop_dccapture>(WId(window)));
    };
    env.makeEncoder = [] { return std::unique_ptr<IScreenEncoder>(std::make_unique<FFEncoder>()); };
    env.makeHardwareEncoder = [] {
        std::unique_ptr<IScreenEncoder> encoder;
        if (isHardwareEncodeEnabled() != 0 && isQsvAvailable())
            encoder = std::make_unique<QSVEncoder>();
        return encoder;
    };
    env.desktopWindow = [] { return quintptr(desktop_dccapture::desktopWindow()); };
    return env;
}
