// Renders the older board's windows in their states to PNG files, for a
// reviewer's eye: the board with ink, its control strip and picker, the open
// button, and the side panel with its draw strips.
//     render_older_board [output-folder]
// Without a folder the pictures go to a temporary folder that is removed
// again (the run then only checks that every window renders).
#include "board/DrawControlSimpleDialog.h"
#include "board/DrawControlSimpleDialogTool.h"
#include "board/DrawWindow.h"
#include "board/OpenWindow.h"
#include "board/RemoteDesktopToolBar.h"
#include "board/RemoteDesktopWidget.h"
#include "board/RemoteDrawToolBar.h"
#include "board/ScribbleArea.h"
#include "tests/support/GalleryRenderer.h"
#include "tests/support/TestHelpers.h"
#include "widgets/ScreenScale.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>

namespace {

void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos)
{
    // The two button arguments differ by event: a press names the left button in both, a move has
    // no causing button but the left one held, and a release names the left button with none held
    // any more. sendEvent() delivers before it returns, so the event can live on the stack.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

void stroke(ScribbleArea *area, const QVector<QPoint> &points)
{
    // The list must not be empty. The first point is the press, the last the release and those
    // between are moves, so a list of two points sends no move.
    mouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, points.first());
    for (int i = 1; i < points.size() - 1; ++i)
        mouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, points.at(i));
    mouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, points.last());
}

// A wave across the screen, one point every 12 pixels.
QVector<QPoint> wave(int y, int amplitude, int fromX, int toX)
{
    QVector<QPoint> points;
    // The end is included when the step meets it: from 160 to 640 gives 41 points, while from 200
    // to 900 stops at 896.
    for (int x = fromX; x <= toX; x += 12)
        points << QPoint(x, y + int(amplitude * std::sin(x / 60.0)));
    return points;
}

// A stand-in desktop behind the translucent board.
QPixmap desktop(const QSize &size)
{
    QPixmap page(size);
    QPainter p(&page);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x3A, 0x6E, 0xA5));
    g.setColorAt(1, QColor(0x9B, 0xC4, 0xE2));
    p.fillRect(page.rect(), g);
    p.fillRect(QRect(120, 90, 560, 380), QColor(0xF4, 0xF4, 0xF4));
    p.fillRect(QRect(120, 90, 560, 28), QColor(0x2D, 0x7C, 0xF6));
    return page;
}

// The board as the user sees it: desktop, ink, strip and picker.
bool saveBoard(const QString &dir, DrawWindow &window)
{
    QPixmap page = desktop(window.size());
    // DrawChildren without DrawWindowBackground keeps the window's own background from being
    // filled over the desktop painted before.
    window.render(&page, QPoint(), QRegion(), QWidget::DrawChildren);
    DrawControlSimpleDialog *strip = window.controlDialog();
    DrawControlSimpleDialogTool *picker = strip->picker();
    // The picker is drawn before the strip, so the strip lies on top where they overlap. A hidden
    // picker is left out, because render() would paint it all the same.
    if (picker->isVisible())
        picker->render(&page, picker->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    strip->render(&page, strip->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QString path = QDir(dir).filePath(QStringLiteral("older_board_open.png"));
    const bool ok = page.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << '\n';
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // The macro declares a function, so it has to be used outside any namespace, as here in
    // main().
    Q_INIT_RESOURCE(res);
    QApplication app(argc, argv);
    // Lives until main() returns, so a temporary output folder outlasts every save and is removed
    // afterwards.
    QTemporaryDir temporary;
    const QString dir = testhelpers::galleryFolder(argc, argv, temporary);
    if (dir.isEmpty())
        return 1;
    GalleryRenderer r(dir);
    // A 1366 x 768 screen: the strip keeps its least size (250 x 50).
    ScreenScale::setScreensForTest({QRect(0, 0, 1366, 768)});

    DrawWindow window;
    window.open_click();
    ScribbleArea *canvas = window.canvas();
    // Drawn before any pen call, so this stroke shows the pen the board starts with.
    stroke(canvas, wave(220, 40, 160, 640));
    window.penColor(QColor(0, 0, 255));
    window.penWidth(7);
    stroke(canvas, wave(320, 60, 200, 900));
    window.penColor(QColor(0xff, 0xa5, 0x00));
    window.penWidth(20);
    stroke(canvas, {QPoint(760, 160), QPoint(860, 200), QPoint(940, 300), QPoint(960, 420)});
    window.penColor(QColor(0, 0x80, 0));
    window.penWidth(13);
    // Two equal points make a press and a release on one spot without a move: a single click with
    // the pen.
    stroke(canvas, {QPoint(1000, 520), QPoint(1000, 520)});

    DrawControlSimpleDialog *strip = window.controlDialog();
    // Set before the clicks below, so that the strip's animations take no time.
    strip->setAnimationDurations(0, 0);
    DrawControlSimpleDialogTool *picker = strip->picker();
    r.save(strip, QStringLiteral("older_strip"));
    // Sets the size directly instead of dragging; the normal size is put back after the picture,
    // as the board picture further down needs the whole strip.
    strip->resize(strip->foldedSize());
    r.save(strip, QStringLiteral("older_strip_folded_while_dragged"));
    strip->resize(strip->normalSize());

    picker->colorButton(4)->click();
    picker->sizeButton(13)->click();
    picker->resize(picker->unfoldedSize());
    r.save(picker, QStringLiteral("older_picker_unfolded"));
    // Folded and hidden again so that the pen button's click opens the picker from its closed
    // state.
    picker->resize(picker->foldedSize());
    picker->hide();
    strip->penButton()->click();
    // The click alone need not have finished the unfolding, so events run until the picker has its
    // full height; the board picture would otherwise catch it half open.
    while (picker->height() != picker->unfoldedHeight())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // This picture is saved without the GalleryRenderer, so its result is kept apart and joined
    // with r.failed() at the end.
    bool failed = !saveBoard(dir, window);

    OpenWindow open;
    r.save(&open, QStringLiteral("older_open_button"));

    RemoteDesktopWidget panel;
    // Set before the panel is first shown or its tab clicked, so that the slide takes no time.
    panel.setSlideDuration(0);
    panel.showWindow(true);
    r.save(&panel, QStringLiteral("side_panel_tab"));
    // The tab was pictured first because this click brings the strip out; the loop then runs
    // events until the strip reaches its shown position.
    panel.arrowTab()->click();
    while (panel.toolBar()->pos() != panel.shownPos())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    r.save(&panel, QStringLiteral("side_panel_strip"));

    RemoteDrawToolBar drawStrip;
    drawStrip.show();
    r.save(&drawStrip, QStringLiteral("draw_strip"));
    // Pictured before and after this click, to show both states of the button.
    drawStrip.drawButton()->click();
    r.save(&drawStrip, QStringLiteral("draw_strip_drawing_on"));

    // One failed picture anywhere makes the exit code 1, yet the later ones are still rendered.
    failed = failed || r.failed();
    return failed ? 1 : 0;
}
