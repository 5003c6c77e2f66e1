// Renders the cast-source picker in its two configurations, over a fake
// desktop, to PNG files for a reviewer's eye.
//     render_startmirror [output-folder]
// Without a folder the pictures go to a temporary folder that is removed
// again (the run then only checks that both render).
#include "app/Startup.h"
#include "picker/StartMirror.h"
#include "picker/WindowMirror.h"
#include "tests/picker/FakeWindowList.h"
#include "tests/support/TestHelpers.h"
#include "widgets/KitFonts.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

static void registerResources()
{
    Q_INIT_RESOURCE(res);
    Q_INIT_RESOURCE(lang);
}

namespace {

// On a grey page, so the translucent shadow frame shows.
bool save(StartMirror &picker, const QString &folder, const char *name)
{
    if (!QTest::qWaitFor([&picker] { return !picker.isScanning(); }, 10000))
        return false;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QImage page(picker.size(), QImage::Format_RGB32);
    page.fill(QColor("#9A9A9A"));
    QPainter painter(&page);
    picker.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    const QString path = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!page.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    registerResources();
    QApplication app(argc, argv);
    KitFonts::installAliases();
    installTranslator();
    QTemporaryDir scratch;
    const QString folder = testhelpers::galleryFolder(argc, argv, scratch);
    if (folder.isEmpty())
        return 1;

    auto desktop = std::make_shared<FakeDesktop>();
    desktop->setWindows({FakeDesktop::normal(1001, QStringLiteral("Quarterly report.odt - LibreOffice Writer")),
                         FakeDesktop::normal(1002, QStringLiteral("Terminal")),
                         FakeDesktop::normal(1003, QStringLiteral("Meeting notes")),
                         FakeDesktop::normal(1004, QString()),
                         FakeDesktop::normal(1005, QStringLiteral("Photos"))});
    StartMirror::Desktop d;
    d.openList = [desktop] { return std::make_unique<FakeWindowList>(desktop); };
    d.windowExists = [desktop](WindowHandle w) { return desktop->exists(w); };
    d.desktopWindow = FakeDesktop::kRoot;

    bool ok = true;
    {
        StartMirror picker(nullptr, d);
        picker.ShowIt(false);
        ok &= save(picker, folder, "startmirror_window_only");
    }
    {
        StartMirror picker(nullptr, d);
        picker.ShowIt(true);
        ok &= save(picker, folder, "startmirror_full");
    }
    return ok ? 0 : 1;
}
