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

    // Main window form.
    QT_TRANSLATE_NOOP("ZelmorClientMain", "MainWindow"),
    QT_TRANSLATE_NOOP("ZelmorClientMain", "Zelmor"),
    QT_TRANSLATE_NOOP("ZelmorClientMain", "Connect_to"),
    QT_TRANSLATE_NOOP("ZelmorClientMain", "fullscreen"),
    QT_TRANSLATE_NOOP("ZelmorClientMain", "shortcut"),
    QT_TRANSLATE_NOOP("ZelmorClientMain", "dirsconnect"),
    QT_TRANSLATE_NOOP("ZelmorClientMain", "connected"),
    QT_TRANSLATE_NOOP("ZelmorClientMain", "share"),
    QT_TRANSLATE_NOOP("ZelmorClientMain", "tv_mirror"),
    QT_TRANSLATE_NOOP("ZelmorClientMain", "source"),
    QT_TRANSLATE_NOOP("ZelmorClientMain", "str_loading"),

    // Device-list page.
    QT_TRANSLATE_NOOP("DevicesWidget", "History"),
    QT_TRANSLATE_NOOP("DevicesWidget", "str_devices_list"),
    QT_TRANSLATE_NOOP("DevicesWidget", "Input cannot be empty!"),
    QT_TRANSLATE_NOOP("DevicesWidget", "str_input_ip_pincode"),

    // Cast-source picker.
    QT_TRANSLATE_NOOP("StartMirror", "str_chose_window_hint"),
    QT_TRANSLATE_NOOP("StartMirror", "str_mirror_start"),
};

} // namespace
