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

    // Cast-source picker.
    QT_TRANSLATE_NOOP("StartMirror", "str_chose_window_hint"),
    QT_TRANSLATE_NOOP("StartMirror", "str_mirror_start"),
};

} // namespace
