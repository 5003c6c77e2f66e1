// The cast-source picker over a fake desktop: its size, the tool tiles, the
// window tiles, closing and starting, a ticked window that has closed,
// scans racing the user's ticks, and its destruction during a scan.
#include "app/StartupWindow.h"
#include "picker/MirrorItem.h"
#include "picker/StartMirror.h"
#include "picker/WindowMirror.h"
#include "tests/picker/FakeWindowList.h"
#include "widgets/ScreenScale.h"
#include "widgets/ZWidgetButton.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

StartMirror::Desktop fakeDesktop(const std::shared_ptr<FakeDesktop> &desktop)
{
    StartMirror::Desktop d;
    d.openList = [desktop] { return std::make_unique<FakeWindowList>(desktop); };
    d.windowExists = [desktop](WindowHandle w) { return desktop->exists(w); };
    d.desktopWindow = FakeDesktop::kRoot;
    return d;
}

QVector<platform::WindowRecord> windows(std::initializer_list<quintptr> ids)
{
    QVector<platform::WindowRecord> list;
    for (quintptr id : ids)
        list.append(FakeDesktop::normal(id, QStringLiteral("window %1").arg(id)));
    return list;
}

void press(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

QWidget *card(MirrorItem *tile)
{
    return tile->findChild<QWidget *>(QStringLiteral("widget_window_preview"));
}

WindowHandle checkedWindow(const StartMirror &picker)
{
    WindowHandle checked = 0;
    for (const WindowInfo &info : picker.windowMap()) {
        if (info.checked)
            checked = info.hwnd;
    }
    return checked;
}

// A FIFO named "probe" in a temporary working folder, and a writer that
// notices a reader: opening it for writing succeeds only while a reader waits
// in open(); the writer then closes at once, so that reader sees an empty
// file and goes on.
class FifoProbe
{
public:
    FifoProbe() : m_before(QDir::currentPath())
    {
        const QByteArray fifo = QFile::encodeName(m_folder.filePath(QStringLiteral("probe")));
        m_ready = m_folder.isValid() && mkfifo(fifo.constData(), 0600) == 0 && QDir::setCurrent(m_folder.path());
        m_writer = std::thread([this, fifo] {
            while (!m_stop) {
                const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                QThread::msleep(1);
            }
        });
    }
    ~FifoProbe()
    {
        m_stop = true;
        m_writer.join();
        QDir::setCurrent(m_before);
    }
    bool isReady() const { return m_ready; }
    bool wasOpened() const { return m_opened; }

private:
    QString m_before;
    QTemporaryDir m_folder;
    bool m_ready = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_writer;
};

struct Rig
{
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::unique_ptr<StartMirror> picker;

    Rig() { picker = std::make_unique<StartMirror>(nullptr, fakeDesktop(desktop)); }
    // Waits for the scans and the queued list building.
    bool settle()
    {
        if (!QTest::qWaitFor([this] { return !picker->isScanning(); }, 10000))
            return false;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return true;
    }
    QList<MirrorItem *> tiles() const { return picker->windowList()->tiles(); }
};

} // namespace

class tst_StartMirror : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(res);
        registerMirrorTypes();
    }

    void titleCut_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("23") << QString(23, 'a') << QString(23, 'a');
        QTest::newRow("24") << QString(24, 'b') << QString(24, 'b') + "...";
        QTest::newRow("30") << QString(24, 'c') + "dddddd" << QString(24, 'c') + "...";
        QTest::newRow("empty") << QString() << QString();
    }
    void titleCut()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(MirrorItem::cutTitle(title), shown);
    }

    // Window titles come from other programs: the tile shows them as
    // written and never reads them as markup. Each image tag names the
    // probe's FIFO, so a label that tried to load it is seen opening it.
    void titlesArePlainText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("image tag") << QStringLiteral("A<img src=probe>");
        QTest::newRow("image tag first") << QStringLiteral("<img src=\"probe\">B");
        QTest::newRow("html") << QStringLiteral("<html><img src=probe>");
        QTest::newRow("bold") << QStringLiteral("<b>bold</b> title");
        QTest::newRow("entity") << QStringLiteral("&lt;b&gt; &amp;");
        QTest::newRow("long, cut") << QStringLiteral("<i>%1</i><img src=probe>").arg(QString(20, 'x'));
    }
    void titlesArePlainText()
    {
        QFETCH(QString, title);
        FifoProbe probe;
        QVERIFY(probe.isReady());
        WindowInfo info;
        info.hwnd = 1011;
        info.title = title;
        MirrorItem tile(info, nullptr);
        auto *label = tile.findChild<QLabel *>(QStringLiteral("label_win_title"));
        QVERIFY(label);
        tile.grab();
        QVERIFY2(!probe.wasOpened(), "the title label opened the file its markup names");
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), MirrorItem::cutTitle(title));
        // A later scan's title too.
        info.title = QStringLiteral("C") + title;
        tile.UpdateWinInfo(info);
        tile.grab();
        QCOMPARE(label->text(), MirrorItem::cutTitle(info.title));
        QVERIFY2(!probe.wasOpened(), "the title label opened the file its markup names");
    }

    // The tile draws its picture and icon at the screen's device pixels
    // (registered again at Qt's scale factor 2, where pictures of logical
    // pixels were blown up and came out blurred).
    void picturesAtDevicePixels()
    {
        QImage window(1280, 720, QImage::Format_RGB32);
        window.fill(Qt::darkGreen);
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(Qt::blue);
        WindowInfo info;
        info.hwnd = 1011;
        info.title = QStringLiteral("window");
        info.screenshot = QPixmap::fromImage(window);
        info.icon = QPixmap::fromImage(icon);
        MirrorItem tile(info, nullptr);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        const qreal ratio = tile.devicePixelRatioF();
        for (const char *name : {"label_screenshot", "label_icon"}) {
            const QLabel *label = tile.findChild<QLabel *>(QLatin1String(name));
            QVERIFY2(label, name);
            const QPixmap shown = label->pixmap(Qt::ReturnByValue);
            QCOMPARE(shown.devicePixelRatio(), ratio);
            // As many device pixels as the label shows it on.
            const QSizeF logical = QSizeF(shown.size()) / ratio;
            QVERIFY2(logical.width() <= label->width() + 1 && logical.width() >= label->width() * 0.8,
                     qPrintable(QStringLiteral("%1: %2 px shown on %3").arg(QLatin1String(name)).arg(logical.width()).arg(label->width())));
        }
    }

    void geometry_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("picker");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(531, 303, 858, 474);
        QTest::newRow("2560x1440") << QSize(2560, 1440) << QRect(1280 - 566, 720 - 313, 1133, 626);
        QTest::newRow("1080x1920 upright") << QSize(1080, 1920) << QRect(540 - 429, 960 - 237, 858, 474);
    }
    void geometry()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, picker);
        QCOMPARE(StartMirror::pickerGeometry(screen), picker);
    }

    // A default value crosses a queued connection intact.
    void defaultWindowInfoQueued()
    {
        StartMirror picker(nullptr, fakeDesktop(std::make_shared<FakeDesktop>()));
        QSignalSpy spy(&picker, &StartMirror::signalUpdateWinItem);
        WindowInfo received;
        received.index = 7;
        received.checked = true;
        connect(&picker, &StartMirror::signalUpdateWinItem, this, [&received](WindowInfo info) { received = info; },
                Qt::QueuedConnection);
        emit picker.signalUpdateWinItem(WindowInfo());
        QTRY_COMPARE(received.index, 0);
        QVERIFY(received.title.isEmpty());
        QVERIFY(received.icon.isNull() && received.screenshot.isNull());
        QCOMPARE(received.hwnd, WindowHandle(0));
        QVERIFY(!received.checked && !received.visible);
    }

    void mirrorToolChanged_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("wholeChecked");
        QTest::addColumn<bool>("extendedChecked");
        QTest::addColumn<int>("currentTool");
        QTest::addColumn<bool>("windowKeepsCheck");
        // Before: window-only configuration, window 11 checked.
        QTest::newRow("0 whole screen") << 0 << true << false << 0 << false;
        QTest::newRow("1 extended screen") << 1 << false << true << 1 << false;
        QTest::newRow("2 one window") << 2 << false << false << 2 << true;
        QTest::newRow("3 nothing") << 3 << false << false << 2 << true;
        QTest::newRow("-1 taken as it is") << -1 << false << false << -1 << true;
    }
    void mirrorToolChanged()
    {
        QFETCH(int, tool);
        QFETCH(bool, wholeChecked);
        QFETCH(bool, extendedChecked);
        QFETCH(int, currentTool);
        QFETCH(bool, windowKeepsCheck);
        Rig rig;
        rig.desktop->setWindows(windows({1011, 1012}));
        rig.picker->ShowIt(false);
        QVERIFY(rig.settle());
        QCOMPARE(checkedWindow(*rig.picker), WindowHandle(1011));
        rig.picker->MirrorToolChanged(MirrorTool(tool));
        QCOMPARE(rig.picker->toolButton(0)->isChecked(), wholeChecked);
        QCOMPARE(rig.picker->toolButton(1)->isChecked(), extendedChecked);
        QCOMPARE(rig.picker->currentTool(), currentTool);
        QCOMPARE(checkedWindow(*rig.picker), windowKeepsCheck ? WindowHandle(1011) : WindowHandle(0));
        // The tiles follow the map.
        QTRY_COMPARE(rig.tiles().first()->isChecked(), windowKeepsCheck);
    }

    // Closed by its cross, or by Escape on the picker or on the window list
    // inside it.
    void closing_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QList<int>>("tools");
        for (const QString &how : {QStringLiteral("cross"), QStringLiteral("Escape"), QStringLiteral("Escape in list")}) {
            QTest::addRow("window-only, %s: back to the whole screen", qPrintable(how)) << false << how << QList<int>{0};
            QTest::addRow("full, %s: nothing", qPrintable(how)) << true << how << QList<int>{};
        }
    }
    void closing()
    {
        QFETCH(bool, full);
        QFETCH(QString, how);
        QFETCH(QList<int>, tools);
        Rig rig;
        rig.desktop->setWindows(windows({1011}));
        rig.picker->ShowIt(full);
        QVERIFY(rig.settle());
        QSignalSpy tool(rig.picker.get(), &StartMirror::signalStartMirrorTool);
        QSignalSpy cleared(rig.picker.get(), &StartMirror::signalUpdateWindowList);
        if (how == QLatin1String("cross"))
            QTest::mouseClick(rig.picker->findChild<QPushButton *>(QStringLiteral("pushButton_close")), Qt::LeftButton);
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(rig.picker.get(), Qt::Key_Escape);
        else
            QTest::keyClick(rig.picker->windowList()->list(), Qt::Key_Escape);
        QList<int> sent;
        for (const QList<QVariant> &args : qAsConst(tool))
            sent << args.at(0).toInt();
        QCOMPARE(sent, tools);
        QCOMPARE(cleared.count(), 1);
        QVERIFY(rig.picker->isHidden());
        QVERIFY(!rig.picker->findChild<QWidget *>(QStringLiteral("widget_other_mirror"))->isHidden());
        QTRY_COMPARE(rig.picker->windowList()->list()->count(), 0);
    }

    // The close cross shows under the program's theme (whose button padding
    // once left it no room): where the cross image is opaque, the picker's
    // pixels are the image's.
    void closeCrossIsDrawn()
    {
        loadStyleSheet(QStringLiteral("blue"));
        // A 1080p screen: the cross at its design size, one image pixel a pixel.
        ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
        const auto realScreens = qScopeGuard([] { ScreenScale::setScreensForTest({}); });
        Rig rig;
        rig.picker->ShowIt(true);
        QVERIFY(rig.settle());
        auto *close = rig.picker->findChild<QPushButton *>(QStringLiteral("pushButton_close"));
        QVERIFY(close);
        const QRect area(close->mapTo(rig.picker.get(), QPoint(0, 0)), close->size());
        const QImage shown = rig.picker->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage cross =
            QImage(QStringLiteral(":/res/切图/叉号 (2).png")).convertToFormat(QImage::Format_ARGB32);
        qApp->setStyleSheet(QString());
        QCOMPARE(cross.size(), close->size());
        QCOMPARE(shown.size(), close->size());
        int opaque = 0;
        int same = 0;
        for (int y = 0; y < cross.height(); ++y) {
            for (int x = 0; x < cross.width(); ++x) {
                const QRgb c = cross.pixel(x, y);
                if (qAlpha(c) < 200)
                    continue;
                ++opaque;
                const QRgb s = shown.pixel(x, y);
                // Over the white panel.
                const auto over = [c](int v) { return (v * qAlpha(c) + 255 * (255 - qAlpha(c))) / 255; };
                if (qAbs(qRed(s) - over(qRed(c))) + qAbs(qGreen(s) - over(qGreen(c))) + qAbs(qBlue(s) - over(qBlue(c)))
                    <= 30)
                    ++same;
            }
        }
        QVERIFY(opaque >= 20);
        QVERIFY2(same * 10 >= opaque * 9, qPrintable(QStringLiteral("%1 of %2 cross pixels shown").arg(same).arg(opaque)));
    }

    void startButtonState_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("anyWindow");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("window-only, none listed") << false << false << false;
        QTest::newRow("window-only, one listed") << false << true << true;
        QTest::newRow("full, none listed") << true << false << true;
    }
    void startButtonState()
    {
        QFETCH(bool, full);
        QFETCH(bool, anyWindow);
        QFETCH(bool, enabled);
        Rig rig;
        if (anyWindow)
            rig.desktop->setWindows(windows({1011}));
        rig.picker->ShowIt(full);
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.picker->startButton()->isEnabled(), enabled);
    }

    // Ticking: one selection signal, the other tiles unticked; a ticked
    // tile cannot be unticked; the start button hides the picker.
    void tickingTiles()
    {
        Rig rig;
        rig.desktop->setWindows(windows({1011, 1012, 1013}));
        QSignalSpy selected(rig.picker.get(), &StartMirror::signalSelectedWindowChange);
        rig.picker->ShowIt(false);
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.tiles().size(), 3);
        // The topmost, chosen by the scan (and again as its tile is added).
        QVERIFY(!selected.isEmpty());
        for (const QList<QVariant> &args : qAsConst(selected))
            QCOMPARE(args.at(0).value<WindowHandle>(), WindowHandle(1011));
        selected.clear();

        press(card(rig.tiles().at(2)));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).value<WindowHandle>(), WindowHandle(1013));
        QList<bool> checks;
        for (MirrorItem *tile : rig.tiles())
            checks << tile->isChecked();
        QCOMPARE(checks, (QList<bool>{false, false, true}));
        QCOMPARE(checkedWindow(*rig.picker), WindowHandle(1013));

        press(card(rig.tiles().at(2)));  // again: stays ticked, no signal
        QCOMPARE(selected.count(), 1);
        QVERIFY(rig.tiles().at(2)->isChecked());

        QSignalSpy cleared(rig.picker.get(), &StartMirror::signalUpdateWindowList);
        QTest::mouseClick(rig.picker->startButton(), Qt::LeftButton);
        QVERIFY(rig.picker->isHidden());
        QCOMPARE(cleared.count(), 1);
    }

    // A ticked window that closed meanwhile: the whole-screen tile is
    // checked, the window forgotten, and exactly one scan follows.
    void tickingAVanishedWindow()
    {
        Rig rig;
        rig.desktop->setWindows(windows({1011, 1012}));
        rig.picker->ShowIt(false);
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.tiles().size(), 2);
        const int scans = rig.picker->scansStarted();
        const int opened = rig.desktop->opened;
        rig.desktop->setWindows(windows({1011}));

        press(card(rig.tiles().at(1)));
        QVERIFY(rig.picker->toolButton(0)->isChecked());
        QVERIFY(!rig.picker->toolButton(1)->isChecked());
        QVERIFY(!rig.picker->windowMap().contains(1012));
        QVERIFY(rig.settle());
        QCOMPARE(rig.picker->scansStarted(), scans + 1);
        QCOMPARE(int(rig.desktop->opened), opened + 1);
        QTRY_COMPARE(rig.tiles().size(), 1);
        QTest::qWait(50);
        QCOMPARE(rig.picker->scansStarted(), scans + 1);
    }

    // Scans on the pool while the user ticks tiles and switches tools on
    // the GUI thread: the map is only touched on the GUI thread, and ends
    // consistent (at most one window checked).
    void scansWhileTicking()
    {
        Rig rig;
        rig.desktop->setWindows(windows({1011, 1012, 1013, 1014}));
        rig.picker->ShowIt(false);
        QVERIFY(rig.settle());
        for (int round = 0; round < 20; ++round) {
            rig.picker->startUpdateListAsync();
            rig.picker->startUpdateListAsync();
            QList<MirrorItem *> tiles = rig.tiles();
            if (!tiles.isEmpty())
                press(card(tiles.at(round % tiles.size())));
            rig.picker->MirrorToolChanged(round % 3 == 0 ? MirrorAppWindow : MirrorWholeScreen);
            QCoreApplication::processEvents();
        }
        QVERIFY(rig.settle());
        int checked = 0;
        for (const WindowInfo &info : rig.picker->windowMap())
            checked += info.checked ? 1 : 0;
        QVERIFY(checked <= 1);
        QCOMPARE(rig.picker->windowMap().size(), 4);
    }

    // Destroyed while a scan still runs: it waits for the scan and nothing
    // arrives afterwards.
    void destroyedDuringAScan()
    {
        Rig rig;
        QSemaphore gate;
        rig.desktop->gate = &gate;
        rig.desktop->setWindows(windows({1011}));
        rig.picker->ShowIt(false);
        QTRY_COMPARE(int(rig.desktop->opened), 1);
        // The scan is held at the gate; another thread opens it a little
        // later, whether or not the destructor already waits.
        std::thread opener([&gate] {
            QThread::msleep(100);
            gate.release();
        });
        rig.picker.reset();
        opener.join();
        rig.desktop->gate = nullptr;
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(tst_StartMirror)
#include "tst_StartMirror.moc"
