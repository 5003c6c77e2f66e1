/*
 * Raises windows registered by number in the shared settings record and passes stacking and
 * keep-awake requests on to the platform layer, through one helper object created on first use.
 */
#include "app/GlobalWindowHelper.h"

#include "app/GlobalVarStorage.h"
#include "platform/KeepAwake.h"
#include "platform/WindowStacking.h"

#include <QGuiApplication>
#include <QScreen>

GlobalWindowHelper *GlobalWindowHelper::instance()
{
    static GlobalWindowHelper helper;
    return &helper;
}

int GlobalWindowHelper::setWindowTopMost(quintptr windowId)
{
    platform::setWindowKeepAbove(windowId, true);
    return 0;
}

int GlobalWindowHelper::setWindowNotTopMost(quintptr windowId)
{
    platform::setWindowKeepAbove(windowId, false);
    return 0;
}

bool GlobalWindowHelper::setKeepAwake(bool awake)
{
    return platform::setKeepAwake(awake);
}

void raiseRegisteredWindows()
{
    // The static pointer keeps this one record alive, while its window map is read again on each
    // call, so ids put into the same record later are still picked up.
    static const QSharedPointer<GlobalVar> record = GlobalVarStorage::instance()->getGlobalVar();
    const QMap<int, quintptr> &windows = record->maps->windows;
    GlobalWindowHelper *helper = GlobalWindowHelper::instance();
    helper->setWindowTopMost(windows.value(1555));
    helper->setWindowTopMost(windows.value(1556));

    // An unregistered id reads as 0, which skips both the move and the raise.
    if (const quintptr toolWindow = windows.value(1558)) {
        QSize screen(1920, 1080);
        if (QScreen *primary = QGuiApplication::primaryScreen())
            screen = primary->geometry().size();
        // Design position (30, 150), scaled along the screen's long and short sides.
        const bool landscape = screen.width() >= screen.height();
        // Multiplying before dividing matters in integer arithmetic, since 30 / 1920 alone is 0.
        // On 2560 x 1440 this gives x = 40 and y = 200.
        const int x = 30 * screen.width() / (landscape ? 1920 : 1080);
        const int y = 150 * screen.height() / (landscape ? 1080 : 1920);
        platform::moveWindowTo(toolWindow, QPoint(x, y));
        helper->setWindowTopMost(toolWindow);
    }
    helper->setWindowTopMost(windows.value(kAnnotationBoardWindowId));
}
