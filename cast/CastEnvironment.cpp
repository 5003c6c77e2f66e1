#include "cast/CastEnvironment.h"

#include "app/SettingsFiles.h"
#include "encoder/core/FFEncoder.h"
#include "platform/WindowState.h"

#include <QSettings>

CastEnvironment CastEnvironment::system()
{
    CastEnvironment env;
    env.extendScreenEnabled = [] {
        const QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
        return settings.value(QStringLiteral("extend_screen_enable"), 0).toInt() != 0;
    };
    env.captureSize = [](quintptr window) {
        if (!window || window == platform::desktopWindow())
            return platform::screenSize();
        return platform::windowRect(window).size();
    };
    env.makeGrabber = [](quintptr) { return std::unique_ptr<IScreenGrabber>(); };
    env.makeEncoder = [] { return std::unique_ptr<IScreenEncoder>(std::make_unique<FFEncoder>()); };
    env.desktopWindow = [] { return platform::desktopWindow(); };
    return env;
}
