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
