// Renders the small dialogs (save file, hot keys, key capture, about,
// rename) and the volume popup to PNG files, for a reviewer's eye.
//     render_dialogs [output-folder]
// Without a folder the pictures go to a temporary folder that is removed
// again (the run then only checks that every dialog renders).
#include "tests/support/GalleryRenderer.h"
#include "mainwindow/DialogChangeName.h"
#include "mainwindow/widget_voice.h"
#include "tests/support/TestHelpers.h"
#include "widgets/DialogAbout.h"
#include "widgets/DialogGetShorCut.h"
#include "widgets/DialogSaveFile.h"
#include "widgets/DialogShortcut.h"
#include "widgets/KitFonts.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares a function, which inside a
// namespace would not be the one the resource library defines.
static void registerResources()
{
    Q_INIT_RESOURCE(res);
    Q_INIT_RESOURCE(lang);
}

namespace {

// Builds each dialog anew, after main() has set the language and desktop size. The suffix, such as
// en_1920, keeps the pictures of different rounds from overwriting each other.
void renderAll(GalleryRenderer &r, const QString &suffix)
{
    DialogSaveFile save;
    // A chooser that does nothing, so no file dialog can open and hold up the run.
    save.setSaveChooser([](const QString &, const QString &, const std::function<void(const QString &)> &) {});
    save.showMessage(QStringLiteral("Meeting Room 3"), QStringLiteral("quarterly-report.pdf"));
    r.save(&save, QStringLiteral("save_file_") + suffix);
    save.hide();

    DialogShortcut shortcuts;
    r.save(&shortcuts, QStringLiteral("hot_keys_") + suffix);

    // Reached through the shortcuts dialog, which has to stay alive while the capture is drawn.
    DialogGetShorCut *capture = shortcuts.captureDialog();
    capture->setCurrentKey(QStringLiteral("Ctrl+Shift+K"));
    r.save(capture, QStringLiteral("hot_key_capture_") + suffix);

    DialogAbout about;
    r.save(&about, QStringLiteral("about_") + suffix);

    DialogChangeName rename;
    rename.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Alice PC"));
    r.save(&rename, QStringLiteral("rename_") + suffix);
    rename.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->clear();
    // Shown by hand, as nothing here confirms the empty name.
    rename.findChild<QLabel *>(QStringLiteral("label_empty"))->show();
    r.save(&rename, QStringLiteral("rename_empty_") + suffix);
}

} // namespace

int main(int argc, char **argv)
{
    registerResources();
    QApplication app(argc, argv);
    KitFonts::installAliases();

    // Declared in main() so that the folder lasts until the last picture is written; its
    // destructor removes it.
    QTemporaryDir temporary;
    const QString dir = testhelpers::galleryFolder(argc, argv, temporary);
    if (dir.isEmpty())
        return 1;

    GalleryRenderer r(dir);
    const bool rendered = testhelpers::forEachCatalogue([&r](const QString &lang) {
        for (int longSide : {1920, 2560}) {
            ShadowFrameDialog::setDesktopLongSideForTest(longSide);
            renderAll(r, QStringLiteral("%1_%2").arg(lang).arg(longSide));
        }
    });
    if (!rendered)
        return 1;
    ShadowFrameDialog::setDesktopLongSideForTest(0);

    // Outside the catalogue loop, so there is one picture per scale: volume_1 and volume_1.5.
    for (float scale : {1.0f, 1.5f}) {
        widget_voice popup;
        popup.setScale(scale);
        popup.setVolume(65);
        r.save(&popup, QStringLiteral("volume_%1").arg(double(scale)));
    }
    return r.failed() ? 1 : 0;
}
