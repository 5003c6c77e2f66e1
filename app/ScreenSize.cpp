/*
 * Measures the primary screen, falling back to an empty size or 0 when there is none.
 */
#include "app/ScreenSize.h"

#include "app/QsLog.h"
#include "platform/ScreenOverlay.h"

#include <QGuiApplication>
#include <QScreen>

int longSideOf(const QRect &area)
{
    return area.height() < area.width() ? area.width() : area.height();
}

QRect primaryAvailableArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect();
    const QRect available = screen->availableGeometry();
    // Intersected because one toolkit screen may span several monitors: 3840x1080 with a 1920x1080
    // primary monitor gives 1920x1080. If the two do not overlap, the whole available area is
    // used.
    const QRect inMonitor = available & platform::primaryMonitorLogicalGeometry();
    return inMonitor.isEmpty() ? available : inMonitor;
}

int getDesktopLongSide()
{
    const QRect area = primaryAvailableArea();
    if (area.isEmpty()) {
        QLOG_WARN() << "getDesktopLongSide" << "no primary screen";
        return 0;
    }
    return longSideOf(area);
}

QSize getPrimaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}
