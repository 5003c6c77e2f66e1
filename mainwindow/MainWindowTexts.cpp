/*
 * Turns a UiText name into the sentence to show, in two steps: a switch picks the source text and
 * has Qt translate it, then the optional argument is put in place of %1. No result is cached, so a
 * call after a translator was installed already returns the new language.
 */
#include "mainwindow/MainWindowTexts.h"

#include <QCoreApplication>

// Gives the sentence for id in the current language. With InviteCast and arg "Room 2", and no
// translation loaded, the switch yields "%1,invite cast" and the last step makes it "Room 2,invite
// cast".
QString uiText(UiText id, const QString &arg)
{
    QString text;
    // There is no default branch: a value without a case leaves text null, and a compiler that
    // checks enum switches can report a newly added name that has no case yet.
    switch (id) {
    // Returns a null string at once; arg plays no part.
    case UiText::Empty: return QString();
    // The literals stand directly in the translate() calls because Qt's lupdate collects them from
    // the source. Context and literal together are the lookup key, so changing even one letter of
    // a literal drops its translation until the translation files follow.
    case UiText::TitleZelmor: text = QCoreApplication::translate("ZelmorClientMain", "Zelmor"); break;
    case UiText::ConnectTimeout: text = QCoreApplication::translate("ZelmorClientMain", "connect time out!!"); break;
    case UiText::TitlePermission: text = QCoreApplication::translate("ZelmorClientMain", "quanxian"); break;
    case UiText::FeatureDisabled:
        text = QCoreApplication::translate("ZelmorClientMain", "Server has disabled this feature!");
        break;
    case UiText::StopTvMirrorFirst:
        text = QCoreApplication::translate("ZelmorClientMain", "Please stop TV Mirror first!");
        break;
    case UiText::TitleCastResult: text = QCoreApplication::translate("ZelmorClientMain", "cast result"); break;
    case UiText::RequestRefused: text = QCoreApplication::translate("ZelmorClientMain", "Request is refused!"); break;
    case UiText::RequestTimeout: text = QCoreApplication::translate("ZelmorClientMain", "Request timeout!"); break;
    case UiText::TitleRequestCast: text = QCoreApplication::translate("ZelmorClientMain", "request cast"); break;
    case UiText::TitleRequestMirror: text = QCoreApplication::translate("ZelmorClientMain", "request mirror"); break;
    case UiText::WaitingPermission:
        text = QCoreApplication::translate("ZelmorClientMain", "Waiting for cast permission...");
        break;
    case UiText::TitleInviteCast: text = QCoreApplication::translate("ZelmorClientMain", "invite cast"); break;
    case UiText::InviteCast: text = QCoreApplication::translate("ZelmorClientMain", "%1,invite cast"); break;
    case UiText::Connecting: text = QCoreApplication::translate("ZelmorClientMain", "Connectting"); break;
    case UiText::StateCasting: text = QCoreApplication::translate("ZelmorClientMain", "casting"); break;
    case UiText::StateConnected: text = QCoreApplication::translate("ZelmorClientMain", "connected"); break;
    case UiText::StatePaused: text = QCoreApplication::translate("ZelmorClientMain", "has stop mirror"); break;
    case UiText::PauseCastTip: text = QCoreApplication::translate("ZelmorClientMain", "pause cast (%1)"); break;
    case UiText::ResumeCastTip: text = QCoreApplication::translate("ZelmorClientMain", "resume cast (%1)"); break;
    case UiText::StopCastTip: text = QCoreApplication::translate("ZelmorClientMain", "stop cast (%1)"); break;
    case UiText::ShortcutTip:
        text = QCoreApplication::translate("ZelmorClientMain", "Add a shortcut to the desktop for %1");
        break;
    case UiText::ShareScreen: text = QCoreApplication::translate("ZelmorClientMain", "share screen"); break;
    case UiText::ShareExtend: text = QCoreApplication::translate("ZelmorClientMain", "share extend"); break;
    case UiText::ShareApplication: text = QCoreApplication::translate("ZelmorClientMain", "share appliction"); break;
    case UiText::FullScreen: text = QCoreApplication::translate("ZelmorClientMain", "fullscreen"); break;
    case UiText::Restore: text = QCoreApplication::translate("ZelmorClientMain", "restore"); break;
    case UiText::NotProVersion: text = QCoreApplication::translate("ZelmorClientMain", "%1 is not proversion"); break;
    case UiText::B2cRefused:
        text = QCoreApplication::translate("ZelmorClientMain", "Lumo B2C is not abel connect");
        break;
    case UiText::ExtendUnavailable:
        text = QCoreApplication::translate("ZelmorClientMain",
                                           "The extended screen could not be made. The whole screen is cast instead.");
        break;
    case UiText::SharedWindowClosed:
        text = QCoreApplication::translate("ZelmorClientMain", "The shared window was closed, so sharing stopped.");
        break;
    }
    // The test is for null, not for empty: an empty but non-null arg replaces %1 with nothing,
    // while a null one leaves "%1" standing in the text. Looking for %1 first avoids the warning
    // QString::arg() prints when a text has no place marker.
    if (!arg.isNull() && text.contains(QLatin1String("%1")))
        text = text.arg(arg);
    return text;
}
