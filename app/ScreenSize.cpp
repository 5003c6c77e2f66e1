#include "app/ScreenSize.h"

#include "app/QsLog.h"

#include <QGuiApplication>
#include <QScreen>

int longSideOf(const QRect &area)
{
    return area.height() < area.width() ? area.width() : area.height();
}

int getDesktopLongSide()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        QLOG_WARN() << "getDesktopLongSide" << "no primary screen";
        return 0;
    }
    return longSideOf(screen->availableGeometry());
}

QSize getPrimaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}
