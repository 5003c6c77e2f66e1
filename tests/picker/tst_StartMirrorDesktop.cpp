// The cast-source picker on a real X server with a window manager: which
// windows it lists and in what order, live pictures in the tiles that stop
// while their window is minimised and come back after a restore, and the
// plain window list view over the same windows.
#include "picker/AppListView.h"
#include "picker/MirrorItem.h"
#include "picker/StartMirror.h"
#include "picker/WindowMirror.h"
#include "picker/WindowScan.h"
#include "platform/WindowList.h"
#include "platform/WindowState.h"
#include "tests/support/ColourWindow.h"
#include "tests/support/CoreDrawnWindow.h"
#include "tests/support/ProgramSkip.h"
#include "tests/support/XTestKeyboard.h"
#include "tests/support/XTestPointer.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <X11/keysym.h>

namespace {

std::unique_ptr<QWidget> makeWindow(const QString &title, const QColor &colour, const QRect &place)
{
    std::unique_ptr<QWidget> w = makeColourWindow(title, colour, place);
    w->setWindowIcon(colourIcon(colour));
    return w;
}

QColor centreOf(const QLabel *label)
{
    const QImage image = label->pixmap(Qt::ReturnByValue).toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// The colour the tile shows at the centre of a child, as the tile paints
// itself on a translucent surface.
QColor shownAt(MirrorItem *tile, const QWidget *child, const QPoint &at)
{
    return tile->grab().toImage().pixelColor(child->mapTo(tile, at));
}

bool near(const QColor &shown, const QColor &wanted)
{
    return shown.alpha() == 255 && qAbs(shown.red() - wanted.red()) <= 12 && qAbs(shown.green() - wanted.green()) <= 12
        && qAbs(shown.blue() - wanted.blue()) <= 12;
}

} // namespace

class tst_StartMirrorDesktop : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_first;
    std::unique_ptr<QWidget> m_second;
    std::unique_ptr<QWidget> m_main;  // stands for the client's main window
    std::unique_ptr<QWidget> m_utility;

    // The test's own windows among the listed ones, in the list's order.
    QVector<quintptr> ours(const QVector<quintptr> &ids) const
    {
        QVector<quintptr> result;
        for (quintptr id : ids) {
            if (id == m_first->winId() || id == m_second->winId() || id == m_main->winId()
                || id == m_utility->winId())
                result.append(id);
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            testhelpers::skipProgram("needs the X server of the test runner");
        registerMirrorTypes();
        m_main = makeWindow(QStringLiteral("main window"), Qt::gray, {50, 50, 200, 150});
        m_main->show();
        m_first = makeWindow(QStringLiteral("first window"), Qt::red, {100, 700, 300, 200});
        m_first->show();
        m_second = makeWindow(QStringLiteral("second window"), Qt::green, {1500, 700, 300, 200});
        m_second->show();
        auto *dialog = new QDialog(m_first.get());
        dialog->setWindowTitle(QStringLiteral("a dialog"));
        dialog->show();
        m_utility = std::make_unique<QWidget>(nullptr, Qt::Tool);
        m_utility->setWindowTitle(QStringLiteral("a palette"));
        m_utility->resize(100, 80);
        m_utility->show();
        for (QWidget *w : {m_main.get(), m_first.get(), m_second.get(), static_cast<QWidget *>(dialog), m_utility.get()})
            QVERIFY(QTest::qWaitForWindowExposed(w));
        m_second->raise();
    }

    void listsExactlyTheApplicationWindows()
    {
        std::unique_ptr<platform::WindowList> list = platform::WindowList::create();
        QVERIFY(list);
        windowscan::ScanRequest request;
        request.neverListed = {m_main->winId()};
        const QVector<quintptr> expected{m_second->winId(), m_first->winId()};
        windowscan::ScanResult result;
        QTRY_VERIFY([&] {
            result = windowscan::collectWindows(*list, request);
            QVector<quintptr> ids;
            for (const windowscan::ScannedWindow &w : result.listed)
                ids.append(w.record.id);
            return ours(ids) == expected && ids.size() == expected.size();
        }());
        QCOMPARE(result.listed.at(0).record.title, QStringLiteral("second window"));
        QCOMPARE(result.listed.at(1).record.title, QStringLiteral("first window"));
        QCOMPARE(QColor(result.listed.at(0).icon.pixel(4, 4)), QColor(Qt::green));
        QVERIFY(!result.listed.at(1).picture.isNull());
    }

    void pickerTilesShowLivePictures()
    {
        StartMirror picker;
        picker.setMainWindow(m_main.get());
        picker.ShowIt(false);
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QTRY_COMPARE(picker.windowList()->tiles().size(), 2);
        QVERIFY(!picker.windowMap().contains(picker.winId()));
        QVERIFY(!picker.windowMap().contains(m_main->winId()));
        MirrorItem *green = picker.windowList()->tiles().at(0);
        QCOMPARE(green->info().hwnd, quintptr(m_second->winId()));
        QVERIFY(green->isChecked());  // the topmost, chosen for the user
        const QLabel *picture = green->findChild<QLabel *>(QStringLiteral("label_screenshot"));

        QTRY_VERIFY_WITH_TIMEOUT(green->showsLivePicture(), 5000);
        QTRY_VERIFY(centreOf(picture).green() > 200);

        // Minimised: the static picture, no more live ones.
        m_second->showMinimized();
        QTRY_VERIFY(!platform::windowShown(m_second->winId()));
        QTRY_VERIFY_WITH_TIMEOUT(!green->showsLivePicture(), 5000);
        const int frames = green->liveFrameCount();
        QTest::qWait(2 * MirrorItem::kLiveIntervalMs + 200);
        QCOMPARE(green->liveFrameCount(), frames);

        // Restored: live again at the next tick, with the new content.
        QPalette p = m_second->palette();
        p.setColor(QPalette::Window, Qt::blue);
        m_second->setPalette(p);
        m_second->showNormal();
        QTRY_VERIFY(platform::windowShown(m_second->winId()));
        QTRY_VERIFY_WITH_TIMEOUT(green->liveFrameCount() > frames, 5000);
        QTRY_VERIFY(centreOf(picture).blue() > 200);
    }

    // A window drawn with core requests (as an xterm or a Tk window draws;
    // its pixels' fourth byte is 0 in the server): the tile shows its colour
    // in the static picture of the scan and in the live one.
    void coreDrawnWindowTile()
    {
        CoreDrawnWindow core({600, 300, 320, 200}, 0x00c000, "core window");
        QVERIFY(core.isReady());
        std::unique_ptr<platform::WindowList> list = platform::WindowList::create();
        QVERIFY(list);
        windowscan::ScanState state;
        state.currentTool = MirrorAppWindow;
        WindowInfo info;
        QTRY_VERIFY([&] {
            const windowscan::ScanResult result = windowscan::collectWindows(*list, {});
            for (const windowscan::ScanEvent &e : windowscan::listScan(state, result, QPixmap())) {
                if (e.kind == windowscan::ScanEvent::AddWinItem && e.info.hwnd == core.id())
                    info = e.info;
            }
            const QImage picture = info.screenshot.toImage();
            return !picture.isNull() && near(picture.pixelColor(picture.rect().center()), QColor(0, 0xc0, 0));
        }());
        MirrorItem tile(info, nullptr);
        tile.move(1200, 100);
        const QLabel *picture = tile.findChild<QLabel *>(QStringLiteral("label_screenshot"));
        const QColor green(0, 0xc0, 0);
        QColor shown = shownAt(&tile, picture, picture->rect().center());
        QVERIFY2(near(shown, green), qPrintable(shown.name(QColor::HexArgb)));

        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QTRY_VERIFY_WITH_TIMEOUT(tile.showsLivePicture(), 5000);
        shown = shownAt(&tile, picture, picture->rect().center());
        QVERIFY2(near(shown, green), qPrintable(shown.name(QColor::HexArgb)));
    }

    // The user's way out on a real desktop: Escape closes the picker as it
    // opened (it takes the keyboard when it opens), opened again after
    // another window had the focus, and after a click into it.
    void escapeCloses_data()
    {
        QTest::addColumn<bool>("fullConfig");
        QTest::addColumn<bool>("clickFirst");
        QTest::newRow("just opened") << true << false;
        QTest::newRow("just opened, windows only") << false << false;
        QTest::newRow("after a click into it") << true << true;
    }

    void escapeCloses()
    {
        QFETCH(bool, fullConfig);
        QFETCH(bool, clickFirst);
        XTestPointer pointer;
        XTestKeyboard keyboard;
        if (!pointer.isReady() || !keyboard.isReady())
            QSKIP("no XTest on the test's X server");
        // Another window has the keyboard, as the main window has when the
        // user asks for the picker.
        m_main->activateWindow();
        QTRY_VERIFY(m_main->isActiveWindow());
        StartMirror picker;
        picker.setMainWindow(m_main.get());
        picker.ShowIt(fullConfig);
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        if (clickFirst) {
            const QWidget *title = picker.findChild<QWidget *>(QStringLiteral("label_title"));
            QVERIFY(title);
            pointer.click(title->mapToGlobal(title->rect().center()));
        }
        QTRY_VERIFY(picker.isActiveWindow());
        QTRY_COMPARE(platform::foregroundWindow(), quintptr(picker.winId()));
        QVERIFY(keyboard.press({XK_Escape}));
        QTRY_VERIFY(!picker.isVisible());
    }

    // A tile scrolled out of view lets its live picture go; scrolled back,
    // it shows live pictures again.
    void tileScrolledAwayStopsItsLivePicture()
    {
        QScrollArea area;
        area.resize(400, 300);
        auto *content = new QWidget;
        content->setFixedSize(380, 3000);
        WindowInfo info;
        info.hwnd = m_first->winId();
        info.title = QStringLiteral("first window");
        auto *tile = new MirrorItem(info, &area, content);
        tile->move(0, 0);
        area.setWidget(content);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTRY_VERIFY_WITH_TIMEOUT(tile->showsLivePicture(), 5000);

        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(!tile->showsLivePicture(), 5000);
        const int frames = tile->liveFrameCount();
        area.verticalScrollBar()->setValue(0);
        QTRY_VERIFY_WITH_TIMEOUT(tile->liveFrameCount() > frames, 5000);
        QVERIFY(tile->showsLivePicture());
    }

    void appListViewOverTheSameWindows()
    {
        AppListView view;
        const QVector<quintptr> listed = ours(view.windows());
        QVERIFY(listed.contains(m_first->winId()));
        QVERIFY(listed.contains(m_second->winId()));
        QVERIFY(!listed.contains(m_utility->winId()));
        QStringList titles;
        for (int i = 0; i < view.count(); ++i)
            titles << view.item(i)->text();
        QVERIFY(titles.contains(QStringLiteral("first window")));
        QVERIFY(!titles.contains(QStringLiteral("a dialog")));
        QVERIFY(!titles.contains(QStringLiteral("a palette")));
        const int row = titles.indexOf(QStringLiteral("first window"));
        QVERIFY(!view.item(row)->icon().isNull());
        QCOMPARE(view.item(row)->font().pixelSize(), AppListView::kFontPixelSize);
        QCOMPARE(view.windows().size(), view.count());
    }
};

QTEST_MAIN(tst_StartMirrorDesktop)
#include "tst_StartMirrorDesktop.moc"
