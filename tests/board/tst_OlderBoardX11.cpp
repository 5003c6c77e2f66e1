// The older board's windows on a real X server (1366 x 768) with a window
// manager and no compositor: where they land, that they ask to stay above
// other windows, and that the ink and the control strip reach the screen.
#include "board/DrawControlSimpleDialog.h"
#include "board/DrawControlSimpleDialogTool.h"
#include "board/DrawWindow.h"
#include "board/RemoteDesktopWidget.h"
#include "board/ScribbleArea.h"
#include "tests/support/ProgramSkip.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QX11Info>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Looks for the "above" atom in the state list that the X server holds for the window. A window
// without the property gives false, so callers can repeat the call until the window manager has
// set it.
bool keptAbove(QWidget &w)
{
    Display *display = QX11Info::display();
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    bool found = false;
    // Reads at most 64 items from the start of the property and leaves it in place. With another
    // type than XA_ATOM the server returns no items, and the loop finds nothing.
    if (XGetWindowProperty(display, Window(w.winId()), property, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data)
            == Success
        && data) {
        // Xlib delivers 32-bit property items as an array of C longs, which are 8 bytes wide on
        // 64-bit Linux. Atom has that width; a 32-bit integer type would misread the list.
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == above;
        XFree(data);
    }
    return found;
}

// Window 0 is the whole screen, so the colour is what is really displayed at that point, whichever
// window it belongs to.
QColor onScreen(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Sends no move events, so the line has to come from the canvas joining the release point to the
// press point.
void stroke(ScribbleArea *area, QPoint from, QPoint to)
{
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

class tst_OlderBoardX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QX11Info::isPlatformX11())
            testhelpers::skipProgram("no X11 display");
        Q_INIT_RESOURCE(res);
        // The positions expected below are written for this screen size, so another one stops the
        // run here.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    }

    void boardAndStripPlacement()
    {
        DrawWindow window;
        window.open_click();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DrawControlSimpleDialog *strip = window.controlDialog();
        QVERIFY(QTest::qWaitForWindowExposed(strip));
        // The window manager places windows in its own time, hence the repeated tries. The frame
        // geometry would include a title bar or border, so equality also shows that none was
        // added.
        QTRY_COMPARE(window.frameGeometry(), QRect(0, 0, 1366, 768));
        const int freeHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
        // The strip's height follows the free part of the screen, not the full 768: if a panel
        // took 40 pixels, it would stand at int(0.9 x 728) = 655.
        QTRY_COMPARE(strip->frameGeometry(), QRect(50, int(0.9 * freeHeight), 250, 50));
        QTRY_VERIFY(keptAbove(window));
        QTRY_VERIFY(keptAbove(*strip));

        // A thick red stroke across the middle, and the strip's dark ground.
        window.penWidth(20);
        // The point checked next lies 200 pixels from both ends, far beyond the pen's width of 20,
        // so dots at the ends alone could not colour it.
        stroke(window.canvas(), QPoint(300, 300), QPoint(700, 300));
        QTRY_COMPARE(onScreen(QPoint(500, 300)), QColor(Qt::red));
        const QPoint handleCentre = strip->mapToGlobal(QPoint(2, 2));
        QTRY_COMPARE(onScreen(handleCentre), QColor(45, 45, 45));

        // The picker unfolds onto the strip's top row.
        strip->setAnimationDurations(20, 20);
        strip->penButton()->click();
        DrawControlSimpleDialogTool *picker = strip->picker();
        // The picker is 58 high and starts 57 above the strip, so its last row covers the strip's
        // first: with the strip at 691 it spans rows 634 to 691.
        QTRY_COMPARE(picker->frameGeometry(), QRect(strip->x(), strip->y() - 57, 250, 58));
        QTRY_VERIFY(keptAbove(*picker));

        window.Close_All();
        QVERIFY(!window.isVisible());
    }

    void sidePanelAtTheRightEdge()
    {
        RemoteDesktopWidget panel;
        panel.showWindow(true);
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Centred on the right edge: x is 1366 - 80 = 1286 and y is 384 - 125 = 259, half the
        // panel's height above the middle.
        QTRY_COMPARE(panel.frameGeometry(), QRect(1366 - 80, 768 / 2 - 125, 80, 250));
        QTRY_VERIFY(keptAbove(panel));
    }
};

QTEST_MAIN(tst_OlderBoardX11)
#include "tst_OlderBoardX11.moc"
