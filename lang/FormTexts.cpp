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

};

} // namespace
