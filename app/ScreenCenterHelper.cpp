/*
 * Works out the centred position from the primary screen's size and the origin of the widget's
 * screen.
 */
#include "app/ScreenCenterHelper.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

ScreenCenterHelper::Position ScreenCenterHelper::centeredPosition(int width, int height) const
{
    Position p;
    QSize primary;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        primary = screen->geometry().size();
    QPoint origin;
    if (m_widget) {
        p.widgetX = m_widget->x();
        p.widgetY = m_widget->y();
        if (QScreen *screen = m_widget->screen()) {
            origin = screen->geometry().topLeft();
            p.screenNumber = QGuiApplication::screens().indexOf(screen);
        }
    }
    // A 400x300 box on a 1920x1080 primary, with the widget's screen at (1920, 0): x = 960 - 200 +
    // 1920 = 2680, y = 540 - 150 + 0 = 390.
    p.x = primary.width() / 2 - width / 2 + origin.x();
    p.y = primary.height() / 2 - height / 2 + origin.y();
    return p;
}
