// Renders the update's offer and progress windows to PNG files, for a
// reviewer's eye, in English and Chinese.
//     render_update_dialogs [output-folder]
// Without a folder the pictures go to a temporary folder that is removed
// again (the run then only checks that every window renders).
#include "tests/support/GalleryRenderer.h"
#include "update/UpdateMessageDialog.h"
#include "update/UpdateProgressDialog.h"
#include "tests/support/TestHelpers.h"
#include "widgets/KitFonts.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>

static void registerResources()
{
    Q_INIT_RESOURCE(res);
    Q_INIT_RESOURCE(lang);
}

namespace {

void renderAll(GalleryRenderer &r, const QString &lang)
{
    const QByteArray offer =
        QJsonDocument(
            QJsonObject{{"code", 0},
                        {"needUpdate", true},
                        {"versionCode", "440"},
                        {"packageUrl", "https://update.invalid/client_7.5.229_amd64.deb"},
                        {"md5Code", "0123456789abcdef0123456789abcdef"},
                        {"updateInfo", "7.5.229%0A- %E6%9B%B4%E5%BF%AB%E7%9A%84%E6%8A%95%E5%B1%8F / faster casting"
                                       "%0A- Files from the receiver resume after a lost connection"}})
            .toJson();
    // Sized as on a 1920 pixel wide screen (the offscreen screen is narrower).
    UpdateMessageDialog message;
    message.resize(1920 / 4, 1920 / 4 * 3 / 4);
    message.setQuit([](int) {});
    message.Slot_EventNewVersion(offer);
    r.save(&message, QStringLiteral("update_offer_") + lang);
    message.hide();

    UpdateProgressDialog progress;
    progress.resize(1920 / 4, 1920 / 12);
    progress.setQuit([](int) {});
    progress.EventDownloadStart();
    r.save(&progress, QStringLiteral("update_started_") + lang);
    progress.EventDownloadProgress(qint64(1536) * 1024, qint64(10) * 1024 * 1024);
    r.save(&progress, QStringLiteral("update_progress_") + lang);
    progress.EventDownloadProgress(qint64(800) * 1024, -1);
    r.save(&progress, QStringLiteral("update_progress_no_length_") + lang);
    progress.EventDownloadError();
    r.save(&progress, QStringLiteral("update_download_error_") + lang);
    progress.EventCheckingFile();
    r.save(&progress, QStringLiteral("update_checking_file_") + lang);
    progress.EventCheckingFileFailed();
    r.save(&progress, QStringLiteral("update_check_failed_") + lang);
    progress.hide();
}

} // namespace

int main(int argc, char **argv)
{
    registerResources();
    QApplication app(argc, argv);
    KitFonts::installAliases();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QTemporaryDir temporary;
    const QString dir = testhelpers::galleryFolder(argc, argv, temporary);
    if (dir.isEmpty())
        return 1;

    GalleryRenderer r(dir);
    if (!testhelpers::forEachCatalogue([&r](const QString &lang) { renderAll(r, lang); }))
        return 1;
    return r.failed() ? 1 : 0;
}
