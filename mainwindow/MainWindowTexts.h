// Every sentence the main window's controller shows, named once, and the one
// place that turns a name into its translated text (context
// "ZelmorClientMain"). The controller and its tests deal in names; only the
// window asks for the text.
#pragma once

#include <QString>

enum class UiText {
    Empty,
    TitleZelmor,          // "Zelmor"
    ConnectTimeout,       // "connect time out!!"
    TitlePermission,      // "quanxian"
    FeatureDisabled,      // "Server has disabled this feature!"
    StopTvMirrorFirst,    // "Please stop TV Mirror first!"
    TitleCastResult,      // "cast result"
    RequestRefused,       // "Request is refused!"
    RequestTimeout,       // "Request timeout!"
    TitleRequestCast,     // "request cast"
    TitleRequestMirror,   // "request mirror"
    WaitingPermission,    // "Waiting for cast permission..."
    TitleInviteCast,      // "invite cast"
    InviteCast,           // "%1,invite cast"
    Connecting,           // "Connectting"
    StateCasting,         // "casting"
    StateConnected,       // "connected"
    StatePaused,          // "has stop mirror"
    PauseCastTip,         // "pause cast (%1)"
    ResumeCastTip,        // "resume cast (%1)"
    StopCastTip,          // "stop cast (%1)"
    ShortcutTip,          // "Add a shortcut to the desktop for %1"
    ShareScreen,          // "share screen"
    ShareExtend,          // "share extend"
    ShareApplication,     // "share appliction"
    FullScreen,           // "fullscreen"
    Restore,              // "restore"
    NotProVersion,        // "%1 is not proversion"
    B2cRefused,           // "Lumo B2C is not abel connect"
    ExtendUnavailable,    // "The extended screen could not be made. The whole screen is cast instead."
    SharedWindowClosed,   // "The shared window was closed, so sharing stopped."
};

// The translated text; %1 in it is filled with arg when arg is not null.
QString uiText(UiText id, const QString &arg = QString());
