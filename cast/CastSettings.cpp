#include "cast/CastSettings.h"

#include "app/SettingsFiles.h"
#include "platform/DamageWatch.h"
#include "platform/WindowCapture.h"


#include <atomic>

namespace {

int readSettingsInt(const QString &key, int fallback,
                    settingsfiles::Freshness freshness = settingsfiles::Freshness::Latest)
{
    return settingsfiles::cachedValue(settingsfiles::settingsIniPath(), key, fallback, freshness).toInt();
}

} // namespace

QSize captureSize(WId window, settingsfiles::Freshness freshness)
{
    if (isExtendScreenEnabled(freshness)) {
        // The virtual monitor when it is there; a monitor that could not be
        // made leaves the primary screen to be cast, never an empty area.
        const QRect virtualMonitor = virtualMonitorIn(platform::monitors());
        if (!virtualMonitor.isEmpty())
            return virtualMonitor.size();
    }
    if (window == 0 || window == platform::desktopWindowId())
        return platform::primaryMonitorGeometry().size();
    // A window is captured with its frame (desktop_pwcapture).
    return platform::windowFrameSize(window);
}

bool isExtendScreenEnabled(settingsfiles::Freshness freshness)
{
    return readSettingsInt(QLatin1String(settingsfiles::kExtendScreenEnableKey), 0, freshness) != 0;
}

int isHardwareEncodeEnabled()
{
    return readSettingsInt(QLatin1String(settingsfiles::kHardwareEncodeKey), 1);
}

QRect virtualMonitorIn(const QList<platform::MonitorInfo> &monitors)
{
    QRect found;
    // The last one of that name wins.
    for (const platform::MonitorInfo &m : monitors) {
        if (m.name == QLatin1String(kVirtualMonitorName))
            found = m.geometry;
    }
    return found;
}

bool isVirtualMonitorPrimaryIn(const QList<platform::MonitorInfo> &monitors)
{
    const QRect virtualMonitor = virtualMonitorIn(monitors);
    if (virtualMonitor.width() <= 0 || virtualMonitor.height() <= 0)
        return true;
    const QRect primary = monitors.isEmpty() ? QRect() : monitors.first().geometry;
    return virtualMonitor.topLeft() == primary.topLeft();
}

QRect desktopCaptureArea(const QList<platform::MonitorInfo> &monitors, bool extendEnabled)
{
    if (monitors.isEmpty())
        return QRect();
    if (extendEnabled && !isVirtualMonitorPrimaryIn(monitors))
        return virtualMonitorIn(monitors);
    return monitors.first().geometry;
}

void getVirtualMonitorGeometry(int &width, int &height, int &x, int &y)
{
    const QList<platform::MonitorInfo> list = platform::monitors();
    bool present = false;
    for (const platform::MonitorInfo &m : list)
        present = present || m.name == QLatin1String(kVirtualMonitorName);
    if (!present)
        return;
    const QRect geometry = virtualMonitorIn(list);
    width = geometry.width();
    height = geometry.height();
    x = geometry.x();
    y = geometry.y();
}

bool isVirtualMonitorPrimary()
{
    return isVirtualMonitorPrimaryIn(platform::monitors());
}

int captureWidth(WId window)
{
    return captureSize(window, settingsfiles::Freshness::Latest).width();
}

int captureHeight(WId window)
{
    return captureSize(window, settingsfiles::Freshness::Latest).height();
}

bool isDxgiAvailable()
{
    // A display that offered them once keeps them; a missing one is asked
    // again, as the display may come later.
    static std::atomic<bool> available{false};
    if (!available.load())
        available = platform::damageCaptureSupported();
    return available.load();
}
