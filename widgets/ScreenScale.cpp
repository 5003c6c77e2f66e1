#include "widgets/ScreenScale.h"

#include "platform/ScreenOverlay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

struct ScreenOverride
{
    QVector<QRect> screens;
    int widgetScreen = 0;
};

ScreenOverride &screenOverride()
{
    static ScreenOverride value;
    return value;
}

float g_windowShrink = 1.0f;

} // namespace

float scaleFactorForSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0.0f;
    const float divisor = width < height ? 1080.0f : 1920.0f;
    return float(width) / divisor;
}

float screenScaleFactor()
{
    const QRect primary = ScreenScale::primaryGeometry();
    // An application without screens keeps the design sizes.
    if (primary.isEmpty())
        return 1.0f;
    return scaleFactorForSize(primary.right() - primary.left() + 1,
                              primary.bottom() - primary.top() + 1);
}

float windowShrink()
{
    return g_windowShrink;
}

void setWindowShrink(float share)
{
    g_windowShrink = share > 0.0f && share < 1.0f ? share : 1.0f;
}

QRect ScreenScale::primaryGeometry()
{
    const ScreenOverride &o = screenOverride();
    if (!o.screens.isEmpty())
        return o.screens.first();
    // The primary monitor, which need not be a screen of its own to Qt nor
    // start at the desktop's origin.
    return platform::primaryMonitorLogicalGeometry();
}

QRect ScreenScale::screenGeometry(int number)
{
    const ScreenOverride &o = screenOverride();
    if (!o.screens.isEmpty())
        return number >= 0 && number < o.screens.size() ? o.screens.at(number) : o.screens.first();
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Qt's primary screen stands for the primary monitor, which may be only
    // a part of it (monitors that Qt 5 merges into one screen).
    if (number >= 0 && number < screens.size() && screens.at(number) != QGuiApplication::primaryScreen())
        return screens.at(number)->geometry();
    return primaryGeometry();
}

int ScreenScale::screenNumber(const QWidget *widget)
{
    const ScreenOverride &o = screenOverride();
    if (!o.screens.isEmpty())
        return o.widgetScreen;
    if (!widget)
        return -1;
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QWidget *window = widget->window();
    QScreen *screen = window && window->windowHandle() ? window->windowHandle()->screen() : nullptr;
    if (!screen) {
        // Not shown yet: the screen under the widget's centre, as the desktop widget tells it.
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        screen = QGuiApplication::screenAt(centre);
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screens.indexOf(screen) : -1;
}

void ScreenScale::setScreensForTest(const QVector<QRect> &screens, int widgetScreen)
{
    screenOverride().screens = screens;
    screenOverride().widgetScreen = widgetScreen;
}
