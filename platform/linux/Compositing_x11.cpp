#include "platform/Compositing.h"

#include <QGuiApplication>
#include <QX11Info>

namespace platform {

bool isCompositingManagerRunning()
{
    // QX11Info asks the xcb plug-in, which watches the _NET_WM_CM_S<n>
    // selection of the default screen; other platforms have no such owner.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QX11Info::isPlatformX11())
        return false;
    return QX11Info::isCompositingManagerRunning();
}

} // namespace platform
