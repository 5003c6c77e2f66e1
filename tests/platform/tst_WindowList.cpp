// The window list on a real X server with a window manager: stacking order,
// owners, window kinds, titles, icons, pictures and minimised windows.
#include "platform/WindowList.h"
#include "platform/WindowState.h"
#include "tests/support/ColourWindow.h"
#include "tests/support/CoreDrawnWindow.h"
#include "tests/support/ProgramSkip.h"

#include <QDialog>
#include <QWidget>
#include <QtTest>

#include <unistd.h>

namespace {

QIcon iconOfSizes(std::initializer_list<int> sides)
{
    QIcon icon;
    for (int side : sides) {
        QPixmap pixmap(side, side);
        pixmap.fill(QColor(side, 0, 0));
        icon.addPixmap(pixmap);
    }
    return icon;
}

const platform::WindowRecord *find(const QVector<platform::WindowRecord> &records, quintptr id)
{
    for (const platform::WindowRecord &r : records) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

// Whether every pixel of an image in an opaque format stores 0xff as its
// fourth byte, as QImage's RGB32 requires (painting copies the word whole, so
// another byte there becomes alpha on a translucent surface).
bool storesOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] >> 24) != 0xff)
                return false;
        }
    }
    return true;
}

bool near(QRgb pixel, QRgb wanted)
{
    return qAlpha(pixel) == 255 && qAbs(qRed(pixel) - qRed(wanted)) <= 8 && qAbs(qGreen(pixel) - qGreen(wanted)) <= 8
        && qAbs(qBlue(pixel) - qBlue(wanted)) <= 8;
}

} // namespace

class tst_WindowList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            testhelpers::skipProgram("needs the X server of the test runner");
    }

    void readsTheManagedWindows()
    {
        auto first = makeColourWindow(QStringLiteral("first window"), Qt::red, {100, 100, 300, 200});
        first->setWindowIcon(iconOfSizes({8, 24, 48}));
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.get()));
        auto second = makeColourWindow(QStringLiteral("second window"), Qt::green, {500, 100, 300, 200});
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        auto *dialog = new QDialog(first.get());
        dialog->setWindowTitle(QStringLiteral("a dialog"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto utility = std::make_unique<QWidget>(nullptr, Qt::Tool);
        utility->setWindowTitle(QStringLiteral("a palette"));
        utility->resize(120, 80);
        utility->show();
        QVERIFY(QTest::qWaitForWindowExposed(utility.get()));
        second->raise();

        std::unique_ptr<platform::WindowList> list = platform::WindowList::create();
        QVERIFY(list);
        QCOMPARE(list->desktopWindow(), platform::desktopWindow());
        // The manager's stacking list follows the raise.
        QVector<platform::WindowRecord> records;
        QTRY_VERIFY((records = list->topLevelWindows(), [&] {
            int a = -1, b = -1;
            for (int i = 0; i < records.size(); ++i) {
                if (records.at(i).id == first->winId())
                    a = i;
                if (records.at(i).id == second->winId())
                    b = i;
            }
            return a >= 0 && b >= 0 && b < a;
        }()));

        const platform::WindowRecord *f = find(records, first->winId());
        QCOMPARE(f->title, QStringLiteral("first window"));
        QVERIFY(f->mapped);
        QVERIFY(!f->minimised);
        QVERIFY(!f->hasOwner);
        QCOMPARE(f->kind, platform::WindowKind::Normal);
        QCOMPARE(f->pid, qint64(getpid()));
        const platform::WindowRecord *d = find(records, dialog->winId());
        QVERIFY(d);
        QVERIFY(d->hasOwner);
        const platform::WindowRecord *u = find(records, utility->winId());
        QVERIFY(u);
        QCOMPARE(u->kind, platform::WindowKind::Utility);

        // The smallest icon of at least 16 px.
        const QImage icon = list->icon(first->winId());
        QCOMPARE(icon.size(), QSize(24, 24));
        QCOMPARE(QColor(icon.pixel(5, 5)).red(), 24);

        const QImage picture = list->picture(second->winId());
        QVERIFY(picture.width() >= 300 && picture.height() >= 200);
        const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        QVERIFY2(centre.green() > 200 && centre.red() < 50, qPrintable(centre.name()));

        // Minimised: still there, marked so.
        second->showMinimized();
        QTRY_VERIFY(!platform::windowShown(second->winId()));
        records = list->topLevelWindows();
        const platform::WindowRecord *s = find(records, second->winId());
        QVERIFY(s);
        QVERIFY(s->minimised);

        const quintptr gone = utility->winId();
        utility.reset();
        QTRY_VERIFY(!list->exists(gone));
        QVERIFY(list->exists(first->winId()));
    }

    // A window drawn with core requests, whose pixels' fourth byte is 0 in
    // the server: its picture is opaque in its own colour, and its WM_HINTS
    // icon is opaque where the icon's mask is set and transparent where it
    // is clear. (Unmanaged: the window manager of the tests writes its own
    // _NET_WM_ICON on the windows it manages, which would be read first.)
    void coreDrawnWindow()
    {
        CoreDrawnWindow core({700, 400, 240, 160}, 0x00c000, "core window", CoreDrawnWindow::Unmanaged);
        QVERIFY(core.isReady());
        core.setHintIcon(32, 0x0000c0);
        std::unique_ptr<platform::WindowList> list = platform::WindowList::create();
        QVERIFY(list);
        QImage picture;
        QTRY_VERIFY((picture = list->picture(core.id()),
                     !picture.isNull() && near(picture.pixel(picture.width() / 2, picture.height() / 2), 0x00c000)));
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        QVERIFY(storesOpaque(picture));

        const QImage icon = list->icon(core.id());
        QVERIFY2(icon.size() == QSize(32, 32), qPrintable(QStringLiteral("%1x%2").arg(icon.width()).arg(icon.height())));
        QVERIFY2(near(icon.pixel(4, 16), 0x0000c0), qPrintable(QString::number(icon.pixel(4, 16), 16)));
        QCOMPARE(qAlpha(icon.pixel(28, 16)), 0);
    }

    void rootUserTrace()
    {
        QVERIFY(!platform::processRunsAsRoot(0));
        QVERIFY(!platform::processRunsAsRoot(-5));
        QCOMPARE(platform::processRunsAsRoot(getpid()), getuid() == 0);
        QCOMPARE(platform::processRunsAsRoot(1), true);  // init runs as root
        QVERIFY(!platform::processRunsAsRoot(std::numeric_limits<int>::max()));
    }
};

QTEST_MAIN(tst_WindowList)
#include "tst_WindowList.moc"
