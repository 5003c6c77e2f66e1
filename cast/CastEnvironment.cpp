/*
 * Wires each entry of the environment to the real settings, monitor, capture and encoder
 * functions. The entries are small lambdas that forward when called, so building the table touches
 * neither the settings nor the display.
 */
#include "cast/CastEnvironment.h"

#include "cast/CastSettings.h"
#include "cast/FrameSourceChoice.h"
#include "cast/VirtualMonitor.h"
#include "cast/desktop_dccapture.h"
#include "encoder/core/FFEncoder.h"
#include "platform/WindowCapture.h"
#include "platform/WindowState.h"
#include "encoder/core/QSVEncoder.h"

CastEnvironment CastEnvironment::system()
{
    CastEnvironment env;
    // Asked on every pass of the senders' loops.
    constexpr settingsfiles::Freshness kPerPass = settingsfiles::Freshness::Recent;
    env.extendScreenEnabled = [] { return isExtendScreenEnabled(kPerPass); };
    env.virtualMonitorPrimary = [] { return isVirtualMonitorPrimary(); };
    env.captureSize = [](quintptr window) { return ::captureSize(WId(window), kPerPass); };
    // The desktop, given as 0 or by its own id, maps to one monitor; the monitor list and the
    // setting are read again on each call.
    env.captureArea = [](quintptr window) {
        if (window == 0 || WId(window) == desktop_dccapture::desktopWindow())
            return desktopCaptureArea(platform::monitors(), isExtendScreenEnabled(kPerPass));
        // A window is captured with its frame: the cursor is placed in that.
        const quintptr frame = platform::topLevelFrame(window);
        // Falls back to the window's own rectangle when no enclosing frame is found.
        return platform::windowRect(frame ? frame : window);
    };
    env.makeGrabber = [](quintptr window) { return makeFrameSource(window); };
    env.frameSourceEmpty = [] { giveUpDuplication(); };
    env.makeEncoder = [] { return std::unique_ptr<IScreenEncoder>(std::make_unique<FFEncoder>()); };
    // The setting is tested first, so with it at 0 the hardware is not asked at all. Either
    // refusal leaves the pointer null, which tells the caller to use the software encoder.
    env.makeHardwareEncoder = [] {
        std::unique_ptr<IScreenEncoder> encoder;
        if (isHardwareEncodeEnabled() != 0 && isQsvAvailable())
            encoder = std::make_unique<QSVEncoder>();
        return encoder;
    };
    env.desktopWindow = [] { return quintptr(desktop_dccapture::desktopWindow()); };
    // createVirtualMonitor() reports success as 0, hence the comparison.
    env.createExtendedMonitor = [] { return createVirtualMonitor() == 0; };
    env.setExtendedMonitorMode = [](int width, int height) {
        setNearestMonitorResolution(width, height);
    };
    env.cancelExtendedMonitorWait = [] { cancelVirtualMonitorWait(); };
    env.destroyExtendedMonitor = [] { destroyVirtualMonitor(); };
    return env;
}
