// Texts of dialogs, pages and windows whose forms or code are not in the tree
// yet, each in the translation context of the class that will show it.
//
// This file is read only by lupdate (tools/update-translations.sh), never
// compiled: it keeps these messages, and their translations, in the
// catalogues while nothing else names them. Drop an entry once the code that
// shows the text is in the tree (lupdate then finds it there).
#include <QtGlobal>

namespace {

// Source texts only; the context is the first argument of each entry.
const char *const formTexts[] = {
    // Password dialog of the connect road.
    QT_TRANSLATE_NOOP("DialogPassword", "Dialog"),
    QT_TRANSLATE_NOOP("DialogPassword", "input %1 password"),
    QT_TRANSLATE_NOOP("DialogPassword", "Input cannot be empty!"),
    QT_TRANSLATE_NOOP("DialogPassword", "Cancel"),
    QT_TRANSLATE_NOOP("DialogPassword", "OK"),
    QT_TRANSLATE_NOOP("DialogPassword", "loading"),
    QT_TRANSLATE_NOOP("DialogPassword", "keep_same_network"),
    QT_TRANSLATE_NOOP("DialogPassword", "Retry"),
    QT_TRANSLATE_NOOP("DialogPassword", "please_retry"),

    // Message, invitation and request dialog.
    QT_TRANSLATE_NOOP("DialogPublic", "Dialog"),
    QT_TRANSLATE_NOOP("DialogPublic", "Deny"),
    QT_TRANSLATE_NOOP("DialogPublic", "Accpet"),
    QT_TRANSLATE_NOOP("DialogPublic", "Cancel"),
    QT_TRANSLATE_NOOP("DialogPublic", "OK"),

    // Loading dialog (connecting and update check).
    QT_TRANSLATE_NOOP("DialogLoading", "Dialog"),
    QT_TRANSLATE_NOOP("DialogLoading", "Connectting"),
    QT_TRANSLATE_NOOP("DialogLoading", "Cancel"),
    QT_TRANSLATE_NOOP("DialogLoading", "Checking"),

    // Page shown while no receiver is found.
    QT_TRANSLATE_NOOP("DevieceNotFoundWidget", "str_connect_same_net"),
    QT_TRANSLATE_NOOP("DevieceNotFoundWidget", "Screening guide"),
    QT_TRANSLATE_NOOP("DevieceNotFoundWidget", "Input cannot be empty!"),
    QT_TRANSLATE_NOOP("DevieceNotFoundWidget", "History"),
    QT_TRANSLATE_NOOP("DevieceNotFoundWidget", "str_input_ip_pincode"),

    // History page.
    QT_TRANSLATE_NOOP("HistoryWidget", "empty history"),

    // Reconnect dialog.
    QT_TRANSLATE_NOOP("DialogReconnect", "Dialog"),
    QT_TRANSLATE_NOOP("DialogReconnect", "Cancel"),
    QT_TRANSLATE_NOOP("DialogReconnect", "ReconnectingTip01"),

    // Password dialog for older receivers.
    QT_TRANSLATE_NOOP("PassWorddialog", "Dialog"),
    QT_TRANSLATE_NOOP("PassWorddialog", "Zelmor"),
    QT_TRANSLATE_NOOP("PassWorddialog", "OK"),
    QT_TRANSLATE_NOOP("PassWorddialog", "Cancel"),
    QT_TRANSLATE_NOOP("PassWorddialog", "str_loard..."),
    QT_TRANSLATE_NOOP("PassWorddialog", "str_input_password"),
    QT_TRANSLATE_NOOP("PassWorddialog", "str_password_erro"),

    // Driver-install dialog of the extended screen.
    QT_TRANSLATE_NOOP("DialogInstallDriver", "install_driver"),
    QT_TRANSLATE_NOOP("DialogInstallDriver", "Cancel"),
    QT_TRANSLATE_NOOP("DialogInstallDriver", "Install"),

    // Save-file dialog (file offered by the receiver).
    QT_TRANSLATE_NOOP("DialogSaveFile", "server %1,send file %2"),
    QT_TRANSLATE_NOOP("DialogSaveFile", "save"),
    QT_TRANSLATE_NOOP("DialogSaveFile", "Cancel"),
    QT_TRANSLATE_NOOP("DialogSaveFile", "Dialog"),

    // Hot-key dialog and key-capture dialog.
    QT_TRANSLATE_NOOP("DialogShortcut", "Shortcut Keys"),
    QT_TRANSLATE_NOOP("DialogShortcut", "start_stop_share"),
    QT_TRANSLATE_NOOP("DialogShortcut", "pause_resume"),
    QT_TRANSLATE_NOOP("DialogShortcut", "keep_mute"),
    QT_TRANSLATE_NOOP("DialogShortcut", "toDefault"),
    QT_TRANSLATE_NOOP("DialogShortcut", "OK"),
    QT_TRANSLATE_NOOP("DialogShortcut", "NONE"),
    QT_TRANSLATE_NOOP("DialogShortcut", "Dialog"),
    QT_TRANSLATE_NOOP("DialogGetShorCut", "please input shortcut "),
    QT_TRANSLATE_NOOP("DialogGetShorCut", "Cancel"),
    QT_TRANSLATE_NOOP("DialogGetShorCut", "OK"),
    QT_TRANSLATE_NOOP("DialogGetShorCut", "NONE"),
    QT_TRANSLATE_NOOP("DialogGetShorCut", "Dialog"),

    // About dialog.
    QT_TRANSLATE_NOOP("DialogAbout", "About"),
    QT_TRANSLATE_NOOP("DialogAbout", "Zelmor"),
    QT_TRANSLATE_NOOP("DialogAbout", "Ver:%1"),
    QT_TRANSLATE_NOOP("DialogAbout", "update"),
    QT_TRANSLATE_NOOP("DialogAbout", "policy"),
    QT_TRANSLATE_NOOP("DialogAbout", "protocol"),
    QT_TRANSLATE_NOOP("DialogAbout", "Dialog"),

    // Rename dialog.
    QT_TRANSLATE_NOOP("DialogChangeName", "Dialog"),
    QT_TRANSLATE_NOOP("DialogChangeName", "Name"),
    QT_TRANSLATE_NOOP("DialogChangeName", "name show server"),
    QT_TRANSLATE_NOOP("DialogChangeName", "Input cannot be empty!"),
    QT_TRANSLATE_NOOP("DialogChangeName", "Cancel"),
    QT_TRANSLATE_NOOP("DialogChangeName", "OK"),

    // Cast-source picker.
    QT_TRANSLATE_NOOP("StartMirror", "str_chose_window_hint"),
    QT_TRANSLATE_NOOP("StartMirror", "str_mirror_start"),
};

} // namespace
