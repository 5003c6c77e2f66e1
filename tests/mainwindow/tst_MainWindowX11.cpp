// The window on a real X server, as a user first meets it: the band under
// the card shows what lies behind it, without a compositor (the window is
// shaped to the card) and with one (xcompmgr; the band is translucent), and
// the first start's name dialog opens centred over the window and above it,
// and the tray icon with its menu where the desktop has a tray.
// Registered three times: without a window manager on a 1920 x 1080 screen
// (scale 1), with one on 3840 x 2160 (scale 1.96), and with one on 1920 x
// 1080 with Qt's scale factor 2.
#include "app/ScreenSize.h"
#include "app/SettingsFiles.h"
#include "app/Startup.h"
#include "connect/ConnectServerHelper.h"
#include "connect/DeviceInfo.h"
#include "mainwindow/DialogChangeName.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/WindowScale.h"
#include "mainwindow/ZelmorClientMain.h"
#include "platform/Compositing.h"
#include "tests/mainwindow/TestMainWindow.h"
#include "tests/support/ProgramSkip.h"
#include "tests/support/TestCompositor.h"
#include "tests/support/TwoMonitors.h"

#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QX11Info>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

static void registerPictures()
{
    Q_INIT_RESOURCE(res);
}

namespace {

using TestWindow = TestMainWindow;

// Whether at least 95 % of the widget's pixels on the screen are what it
// renders itself (a blinking text cursor may differ).
bool shownAsRendered(QWidget *widget)
{
    const QRect g = widget->frameGeometry();
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, g.x(), g.y(), g.width(), g.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (screen.size() != own.size())
        return false;
    int same = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = screen.pixel(x, y);
            const QRgb b = own.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) <= 24)
                ++same;
        }
    }
    return same * 100 >= own.width() * own.height() * 95;
}

QColor screenPixel(const QPoint &global)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

// The window's ancestor that is a child of the root: the window manager's
// frame, or the window itself without a manager.
::Window topLevelOf(::Window window)
{
    Display *display = QX11Info::display();
    ::Window root = 0;
    ::Window parent = 0;
    ::Window *children = nullptr;
    unsigned int count = 0;
    while (XQueryTree(display, window, &root, &parent, &children, &count)) {
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        window = parent;
    }
    return window;
}

// Place in the root's stacking order, bottom first; -1 when not found.
int stackingIndex(::Window window)
{
    Display *display = QX11Info::display();
    ::Window root = 0;
    ::Window parent = 0;
    ::Window *children = nullptr;
    unsigned int count = 0;
    int index = -1;
    if (XQueryTree(display, QX11Info::appRootWindow(), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == window)
                index = int(i);
        }
        if (children)
            XFree(children);
    }
    return index;
}

} // namespace

class tst_MainWindowX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QX11Info::isPlatformX11())
            testhelpers::skipProgram("no X11 display");
        registerPictures();
        DeviceInfo::registerMetaTypes();
        QVERIFY(!platform::isCompositingManagerRunning());
    }

    void bandShowsWhatLiesBehind_data()
    {
        TestCompositor::addRows();
    }

    void bandShowsWhatLiesBehind()
    {
        FETCH_COMPOSITOR(compositor);
        saveClientName(QStringLiteral("test-pc"));
        // A blue window behind: the band must show exactly it (a white slab or a
        // black, unblended band would not).
        QWidget behind;
        behind.setStyleSheet(QStringLiteral("background:#3060a0;"));
        behind.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        behind.show();
        QVERIFY(QTest::qWaitForWindowExposed(&behind));

        TestWindow w;
        QCOMPARE(w.window->testAttribute(Qt::WA_TranslucentBackground), composited);
        w.window->move(40, 30);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        const int width = w.window->width();
        const int height = w.window->height();
        // The band: the last 150 px; its middle, away from the drop-down.
        const QPoint band(width / 2, height - MainWindowMetrics::kBottomBandHeight / 2);
        QTRY_VERIFY2(screenPixel(w.window->mapToGlobal(band)) == QColor(0x30, 0x60, 0xa0),
                     qPrintable(screenPixel(w.window->mapToGlobal(band)).name()));
        // The card itself is on screen as the window paints it.
        const QPoint card(width / 2, (height - MainWindowMetrics::kBottomBandHeight) / 2);
        const QColor painted = w.window->grab().toImage().pixelColor(card);
        QTRY_COMPARE(screenPixel(w.window->mapToGlobal(card)), painted);
    }

    // Placed as the program places it, the whole window lies within the
    // available desktop: a frameless window with its title row or its
    // bottom off the screen could not be dragged back.
    void windowFitsTheAvailableDesktop()
    {
        saveClientName(QStringLiteral("test-pc"));
        TestWindow w;
        const QRect area = primaryAvailableArea();
        QCOMPARE(w.window->size(), MainWindowMetrics::current().windowSize);
        w.window->move(mainWindowPosition(area, w.window->size()));
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        const QRect placed = w.window->frameGeometry();
        QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6 (scale %7)")
                                                        .arg(placed.x())
                                                        .arg(placed.y())
                                                        .arg(placed.width())
                                                        .arg(placed.height())
                                                        .arg(area.width())
                                                        .arg(area.height())
                                                        .arg(w.window->devicePixelRatioF())));
        // Beside another monitor the window stays on the primary one.
        if (TwoMonitors::inPlace())
            QVERIFY2(TwoMonitors::primary().contains(placed),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
    }

    // The casting bar's pause and stop pictures keep their aspect ratio
    // (both are round): the coloured part of each button is as wide as high.
    void castButtonPicturesKeepTheirShape()
    {
        saveClientName(QStringLiteral("test-pc"));
        TestWindow w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        ReceiverSession &s = w.window->stateMachine()->session();
        s.receiverName = QStringLiteral("Room 1");
        s.receiverIp = QStringLiteral("192.168.7.7");
        w.window->updateLayoutStatus(LayoutStatus::STATUS_CONNECTED);
        w.window->updateLayoutStatus(LayoutStatus::STATUS_MIRROR_SUCCESS);
        w.window->showNormal();
        for (const char *name : {"btn_share_pause", "btn_share_stop"}) {
            auto *button = w.window->findChild<QPushButton *>(QString::fromLatin1(name));
            QVERIFY2(button && button->isVisible(), name);
            QTRY_VERIFY2(button->height() > 20, name);
            const QImage picture =
                w.window->grab(QRect(button->mapTo(w.window.get(), QPoint(0, 0)), button->size())).toImage();
            QRect drawn;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    if (c.alpha() > 128 && c.blue() - c.red() > 60)
                        drawn |= QRect(x, y, 1, 1);
                }
            }
            QVERIFY2(!drawn.isEmpty(), name);
            QVERIFY2(qAbs(drawn.width() - drawn.height()) <= 2,
                     qPrintable(QStringLiteral("%1: %2 x %3").arg(QLatin1String(name)).arg(drawn.width()).arg(drawn.height())));
        }
    }

    // With no client name stored, the window asks for one once it shows:
    // centred over it by the window's dialog rule, a transient of it, and
    // above it in the stacking order.
    void nameDialogCentredOverTheWindow()
    {
        saveClientName(QString());
        TestWindow w;
        const QRect area = primaryAvailableArea();
        const QSize size = w.window->size();
        w.window->move(area.x() + (area.right() - area.x() - size.width()) / 2,
                       area.y() + (area.bottom() - area.y() - size.height() + 150) / 2);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        auto *dialog = w.window->findChild<DialogChangeName *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        const QPoint expected =
            MainWindowMetrics::dialogPosition(w.window->geometry(), dialog->size(), w.window->scaleFactor());
        QTRY_COMPARE(dialog->geometry().topLeft(), expected);
        QVERIFY(w.window->geometry().contains(dialog->geometry()));

        ::Window transientFor = 0;
        QVERIFY(XGetTransientForHint(QX11Info::display(), ::Window(dialog->winId()), &transientFor));
        QCOMPARE(quint64(transientFor), quint64(w.window->winId()));
        const int windowPlace = stackingIndex(topLevelOf(::Window(w.window->winId())));
        const int dialogPlace = stackingIndex(topLevelOf(::Window(dialog->winId())));
        QVERIFY(windowPlace >= 0);
        QVERIFY2(dialogPlace > windowPlace, qPrintable(QStringLiteral("%1 / %2").arg(dialogPlace).arg(windowPlace)));

        // And it reaches the screen as it paints itself, read back the way a
        // screen grab reads it (shared memory), not a black square.
        QTRY_VERIFY2(shownAsRendered(dialog), "the dialog's pixels on the screen differ from its own rendering");
    }

    // Where the desktop has a tray (a window owns the tray selection), the
    // window puts its icon there, with its tool tip and the menu "open",
    // "exit"; a click on the icon hides the shown window and shows the
    // hidden one, a double click only shows it, "open" shows it.
    void trayIconAndMenu()
    {
        Display *display = QX11Info::display();
        const ::Window tray = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(display));
        XSetSelectionOwner(display, XInternAtom(display, selection.constData(), False), tray, CurrentTime);
        XSync(display, False);
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());

        saveClientName(QStringLiteral("test-pc"));
        TestWindow w;
        w.window->show();
        auto *icon = w.window->findChild<QSystemTrayIcon *>();
        QVERIFY(icon);
        QVERIFY(icon->isVisible());
        QVERIFY(!icon->icon().isNull());
        QCOMPARE(icon->toolTip(), QStringLiteral("vexo cast"));
        QMenu *menu = icon->contextMenu();
        QVERIFY(menu);
        QStringList entries;
        for (QAction *entry : menu->actions())
            entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        QCOMPARE(entries, (QStringList{QStringLiteral("open"), QStringLiteral("-"), QStringLiteral("exit")}));

        emit icon->activated(QSystemTrayIcon::Trigger);
        QVERIFY(w.window->isHidden());
        emit icon->activated(QSystemTrayIcon::Trigger);
        QVERIFY(w.window->isVisible());
        emit icon->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(w.window->isVisible());
        w.window->hide();
        emit icon->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(w.window->isVisible());
        w.window->hide();
        menu->actions().first()->trigger();
        QVERIFY(w.window->isVisible());
        XDestroyWindow(display, tray);
        XSync(display, False);
    }
};

QTEST_MAIN(tst_MainWindowX11)
#include "tst_MainWindowX11.moc"
