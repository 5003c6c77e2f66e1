// NcFramelessHelper without a window manager: edge classification, moves,
// resizes, rubber-band previews and cursors, and the hand-over of drags to
// a window manager through a fake.
#include "platform/WindowMoveResize.h"
#include "widgets/NcFramelessHelper.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <QtTest>

namespace {

// Drives NcFramelessHelper with synthetic mouse events on a frameless window of known geometry and
// reads the result from the window, its cursor or its rubber band. A drag can end in three ways:
// the helper moves the window itself, it moves a band and applies the result on release, or it
// hands the drag to a window manager. This fake plays the manager: it records each request and
// answers as told, but moves nothing. Tests that pass a null mover keep the helper on its own.
struct FakeMover : platform::WindowMoveResize
{
    // Two separate ways to say no: when this is false, start is not called at all.
    bool available = true;
    // When this is false, start is called and recorded but declines, and the helper has to move
    // the window itself.
    bool accept = true;
    int calls = 0;
    // The start point as received, in device pixels; the hand-over test multiplies by the device
    // pixel ratio to compare.
    QPoint lastStart;
    platform::MoveResizeEdge lastEdge = platform::MoveResizeEdge::Move;
    bool isAvailable() const override { return available; }
    bool start(quintptr, QPoint dragStart, platform::MoveResizeEdge edge) override
    {
        ++calls;
        lastStart = dragStart;
        lastEdge = edge;
        return accept;
    }
};

// Sends one mouse event at a screen position, straight to the widget and without delay.
void mouse(QWidget *w, QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::LeftButton)
{
    // Mapped anew for each event, because the window may have moved since the last one while the
    // tests go on using screen positions.
    const QPoint local = w->mapFromGlobal(global);
    // A press and a move hold the button down; a release lets it go.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, local, global, changed, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A move with no button held, which the helper must treat as hovering and not as a drag.
void hover(QWidget *w, QPoint global)
{
    QMouseEvent event(QEvent::MouseMove, w->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A frameless window at (100, 100), 400 x 300.
struct Window
{
    QWidget widget;
    Window()
    {
        // Without a frame, frameGeometry() and geometry() agree, which is why the tests can
        // compare either of them.
        widget.setWindowFlags(Qt::FramelessWindowHint);
        // The minimum size is what makes the helper refuse a resize in minimumWidthKeepsEdge.
        widget.setMinimumSize(100, 80);
        widget.setGeometry(100, 100, 400, 300);
        widget.show();
    }
};

} // namespace

class tst_NcFramelessHelper : public QObject
{
    Q_OBJECT
private slots:
    // The border width is static and shared by all helpers. The borderWidth test leaves it at 0,
    // so it is set again before each test.
    void init() { NcFramelessHelper::setBorderWidth(8); }
    void classify_data();
    void classify();
    void borderWidth();
    void moveByDrag();
    void resize_data();
    void resize();
    void minimumWidthKeepsEdge();
    void invertedDragIgnored();
    void notResizableMovesFromBorder();
    void notMovable();
    void rubberBandMovePreview();
    void rubberBandResizePreview();
    void cursorShapes();
    void noResizeCursorWhenMaximized();
    void attachTwiceAndDetach();
    void destroyedWidgetIsForgotten();
    void dragHandedToWindowManager();
    void windowManagerRefusesOrMissing();
};

void tst_NcFramelessHelper::classify_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("border");
    QTest::addColumn<QString>("where");
    // The rectangle starts at (100, 100) and measures 400 x 300. Its outer lines are x = 500 and y
    // = 400, one past the last pixels 499 and 399.
    QTest::newRow("left edge") << QPoint(104, 250) << 8 << "L";
    QTest::newRow("inside") << QPoint(300, 250) << 8 << "";
    QTest::newRow("bottom-right") << QPoint(497, 397) << 8 << "RB";
    QTest::newRow("top-left corner") << QPoint(100, 100) << 8 << "LT";
    // The band includes its limit: 100 + 8 = 108 still belongs to the left edge, 109 does not.
    QTest::newRow("just inside left band") << QPoint(108, 250) << 8 << "L";
    QTest::newRow("just past left band") << QPoint(109, 250) << 8 << "";
    QTest::newRow("outer right line") << QPoint(500, 250) << 8 << "R";
    // With a border of 0 only the lines themselves count: x = 100 on the left and y = 400 at the
    // bottom. Row 399, though the last visible one, is inside.
    QTest::newRow("border 0 left line") << QPoint(100, 250) << 0 << "L";
    QTest::newRow("border 0 next to left line") << QPoint(101, 250) << 0 << "";
    QTest::newRow("border 0 bottom line") << QPoint(300, 400) << 0 << "B";
    QTest::newRow("border 0 last pixel row") << QPoint(300, 399) << 0 << "";
}

void tst_NcFramelessHelper::classify()
{
    QFETCH(QPoint, pos);
    QFETCH(int, border);
    QFETCH(QString, where);
    // A static call on plain numbers, so no window is needed.
    const EdgeFlags e = NcFramelessHelper::classify(pos, QRect(100, 100, 400, 300), border);
    QCOMPARE(e.onLeft, where.contains('L'));
    QCOMPARE(e.onRight, where.contains('R'));
    QCOMPARE(e.onTop, where.contains('T'));
    QCOMPARE(e.onBottom, where.contains('B'));
    // Set as soon as one side is hit; the corner flags below need both of their sides.
    QCOMPARE(e.onEdges, !where.isEmpty());
    QCOMPARE(e.onTopLeft, e.onTop && e.onLeft);
    QCOMPARE(e.onBottomRight, e.onBottom && e.onRight);
    QCOMPARE(e.onTopRight, e.onTop && e.onRight);
    QCOMPARE(e.onBottomLeft, e.onBottom && e.onLeft);
}

void tst_NcFramelessHelper::borderWidth()
{
    QCOMPARE(NcFramelessHelper::borderWidth(), 8);
    NcFramelessHelper::setBorderWidth(-1);
    // A negative width is ignored and the old value stays, while 0 is accepted.
    QCOMPARE(NcFramelessHelper::borderWidth(), 8);
    NcFramelessHelper::setBorderWidth(0);
    QCOMPARE(NcFramelessHelper::borderWidth(), 0);
}

void tst_NcFramelessHelper::moveByDrag()
{
    Window w;
    NcFramelessHelper helper;
    // With no mover the helper has to move the window itself.
    helper.setWindowMoveResize(nullptr);
    helper.attach(&w.widget);
    // Without mouse tracking the widget would get no moves while no button is held, and the cursor
    // could not follow the edges.
    QVERIFY(w.widget.testAttribute(Qt::WA_MouseTracking));
    QVERIFY(w.widget.testAttribute(Qt::WA_Hover));
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(300, 250));
    mouse(&w.widget, QEvent::MouseMove, QPoint(350, 270));
    // The press was 200 right of and 150 below the window's corner, and that offset is kept: (350,
    // 270) - (200, 150) = (150, 120).
    QCOMPARE(w.widget.frameGeometry().topLeft(), QPoint(150, 120));
    mouse(&w.widget, QEvent::MouseMove, QPoint(250, 200));
    // Again taken from the offset of the press, not added up from move to move: (250, 200) - (200,
    // 150) = (50, 50).
    QCOMPARE(w.widget.frameGeometry().topLeft(), QPoint(50, 50));
    mouse(&w.widget, QEvent::MouseButtonRelease, QPoint(250, 200));
    // After the release moves do nothing.
    hover(&w.widget, QPoint(260, 210));
    QCOMPARE(w.widget.frameGeometry().topLeft(), QPoint(50, 50));
    QCOMPARE(w.widget.size(), QSize(400, 300));
}

void tst_NcFramelessHelper::resize_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("geometry");
    // The dragged edge lands on the pointer itself, whatever the distance at the press: grabbed at
    // 104, four pixels in, and moved to 60, the left edge becomes 60. The rectangles are given by
    // their corner pixels, so the untouched right edge stays 100 + 400 - 1 = 499.
    QTest::newRow("left edge") << QPoint(104, 250) << QPoint(60, 250) << QRect(QPoint(60, 100), QPoint(499, 399));
    QTest::newRow("right edge") << QPoint(497, 250) << QPoint(549, 250) << QRect(QPoint(100, 100), QPoint(549, 399));
    QTest::newRow("top edge") << QPoint(300, 102) << QPoint(300, 50) << QRect(QPoint(100, 50), QPoint(499, 399));
    QTest::newRow("bottom edge") << QPoint(300, 396) << QPoint(300, 450) << QRect(QPoint(100, 100), QPoint(499, 450));
    // A corner moves both of its sides, while the opposite corner stays at (100, 100).
    QTest::newRow("bottom-right") << QPoint(497, 397) << QPoint(600, 500) << QRect(QPoint(100, 100), QPoint(600, 500));
    QTest::newRow("top-left") << QPoint(101, 101) << QPoint(90, 80) << QRect(QPoint(90, 80), QPoint(499, 399));
    QTest::newRow("top-right") << QPoint(498, 101) << QPoint(520, 90) << QRect(QPoint(100, 90), QPoint(520, 399));
    QTest::newRow("bottom-left") << QPoint(101, 398) << QPoint(80, 420) << QRect(QPoint(80, 100), QPoint(499, 420));
}

void tst_NcFramelessHelper::resize()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, to);
    QFETCH(QRect, geometry);
    Window w;
    NcFramelessHelper helper;
    helper.setWindowMoveResize(nullptr);
    helper.attach(&w.widget);
    mouse(&w.widget, QEvent::MouseButtonPress, press);
    mouse(&w.widget, QEvent::MouseMove, to);
    mouse(&w.widget, QEvent::MouseButtonRelease, to);
    QCOMPARE(w.widget.frameGeometry(), geometry);
}

void tst_NcFramelessHelper::minimumWidthKeepsEdge()
{
    Window w;
    NcFramelessHelper helper;
    helper.setWindowMoveResize(nullptr);
    helper.attach(&w.widget);
    // Dragging the left edge far right: the width would fall below 100.
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(104, 250));
    mouse(&w.widget, QEvent::MouseMove, QPoint(450, 250));
    // The new width would be 499 - 450 + 1 = 50. The step is dropped as a whole, not clamped to
    // 100, which would have put the left edge at 400.
    QCOMPARE(w.widget.frameGeometry(), QRect(100, 100, 400, 300));
    // The right edge towards the left likewise keeps the right edge.
    mouse(&w.widget, QEvent::MouseButtonRelease, QPoint(450, 250));
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(497, 250));
    mouse(&w.widget, QEvent::MouseMove, QPoint(150, 250));
    // Here the width would be 150 - 100 + 1 = 51, again below 100.
    QCOMPARE(w.widget.frameGeometry(), QRect(100, 100, 400, 300));
}

void tst_NcFramelessHelper::invertedDragIgnored()
{
    Window w;
    // With no minimum left, the refusal below has to come from the rectangle being inverted.
    w.widget.setMinimumSize(0, 0);
    NcFramelessHelper helper;
    helper.setWindowMoveResize(nullptr);
    helper.attach(&w.widget);
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(104, 250));
    mouse(&w.widget, QEvent::MouseMove, QPoint(600, 250)); // right < left
    QCOMPARE(w.widget.frameGeometry(), QRect(100, 100, 400, 300));
    // The refused step did not end the drag: the next valid position is applied, measured against
    // the original right edge at 499.
    mouse(&w.widget, QEvent::MouseMove, QPoint(200, 250));
    QCOMPARE(w.widget.frameGeometry(), QRect(QPoint(200, 100), QPoint(499, 399)));
}

void tst_NcFramelessHelper::notResizableMovesFromBorder()
{
    Window w;
    NcFramelessHelper helper;
    helper.setWindowMoveResize(nullptr);
    // A window that cannot be resized has no active border, so its edge behaves like its inside.
    helper.setResizable(false);
    helper.attach(&w.widget);
    hover(&w.widget, QPoint(104, 250));
    // The cursor must not have been set at all, not merely set to an arrow.
    QVERIFY(!w.widget.testAttribute(Qt::WA_SetCursor));
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(104, 250));
    mouse(&w.widget, QEvent::MouseMove, QPoint(114, 260));
    // The press on the border moved the whole window by (10, 10) and left its size alone.
    QCOMPARE(w.widget.frameGeometry(), QRect(110, 110, 400, 300));
}

void tst_NcFramelessHelper::notMovable()
{
    Window w;
    NcFramelessHelper helper;
    helper.setWindowMoveResize(nullptr);
    helper.setMovable(false);
    helper.attach(&w.widget);
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(300, 250));
    mouse(&w.widget, QEvent::MouseMove, QPoint(350, 300));
    QCOMPARE(w.widget.frameGeometry(), QRect(100, 100, 400, 300));
}

void tst_NcFramelessHelper::rubberBandMovePreview()
{
    Window w;
    NcFramelessHelper helper;
    // The helper takes ownership; this pointer is kept only to read the counters and is valid
    // while the helper lives.
    FakeMover *mover = new FakeMover;
    helper.setWindowMoveResize(std::unique_ptr<platform::WindowMoveResize>(mover));
    helper.attach(&w.widget);
    QVERIFY(!helper.rubberBandOf(&w.widget));
    // Switched on after attach, so the band has to appear for a widget that is already managed.
    helper.setPreviewMove(true);
    helper.setPreviewResize(true);
    QRubberBand *band = qobject_cast<QRubberBand *>(helper.rubberBandOf(&w.widget));
    QVERIFY(band);
    QCOMPARE(band->shape(), QRubberBand::Line);
    // As a window of its own the band uses screen coordinates and can be compared directly with
    // the geometry of the window.
    QVERIFY(band->isWindow());

    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(300, 250));
    QVERIFY(band->isVisible());
    QCOMPARE(band->geometry(), QRect(100, 100, 400, 300));
    mouse(&w.widget, QEvent::MouseMove, QPoint(340, 260));
    // Only the band moves; the window jumps there on release. No hand-over for previews.
    QCOMPARE(band->geometry().topLeft(), QPoint(140, 110));
    QCOMPARE(w.widget.frameGeometry().topLeft(), QPoint(100, 100));
    QCOMPARE(mover->calls, 0);
    mouse(&w.widget, QEvent::MouseButtonRelease, QPoint(340, 260));
    QVERIFY(!band->isVisible());
    QCOMPARE(w.widget.geometry(), QRect(140, 110, 400, 300));

    helper.setPreviewMove(false);
    helper.setPreviewResize(false);
    // With both previews off the band is given up, so the pointer above must not be used from here
    // on.
    QVERIFY(!helper.rubberBandOf(&w.widget));
}

void tst_NcFramelessHelper::rubberBandResizePreview()
{
    Window w;
    NcFramelessHelper helper;
    helper.setWindowMoveResize(nullptr);
    // Set before attach this time, so the band has to be made while attaching.
    helper.setPreviewResize(true);
    helper.attach(&w.widget);
    QRubberBand *band = qobject_cast<QRubberBand *>(helper.rubberBandOf(&w.widget));
    QVERIFY(band);
    // A move is not previewed: no band, the window moves at once.
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(300, 250));
    QVERIFY(!band->isVisible());
    mouse(&w.widget, QEvent::MouseMove, QPoint(310, 250));
    QCOMPARE(w.widget.frameGeometry().topLeft(), QPoint(110, 100));
    mouse(&w.widget, QEvent::MouseButtonRelease, QPoint(310, 250));
    // A resize is.
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(507, 250));
    QVERIFY(band->isVisible());
    mouse(&w.widget, QEvent::MouseMove, QPoint(600, 250));
    QCOMPARE(band->geometry(), QRect(QPoint(110, 100), QPoint(600, 399)));
    // The window keeps its width until the release and takes over the band's rectangle then.
    QCOMPARE(w.widget.width(), 400);
    mouse(&w.widget, QEvent::MouseButtonRelease, QPoint(600, 250));
    QCOMPARE(w.widget.geometry(), QRect(QPoint(110, 100), QPoint(600, 399)));
}

void tst_NcFramelessHelper::cursorShapes()
{
    Window w;
    NcFramelessHelper helper;
    helper.setWindowMoveResize(nullptr);
    helper.attach(&w.widget);
    const struct
    {
        QPoint pos;
        // Opposite corners share a diagonal cursor, and opposite sides share a straight one.
        Qt::CursorShape shape;
    } cases[] = {{QPoint(102, 102), Qt::SizeFDiagCursor}, {QPoint(497, 397), Qt::SizeFDiagCursor},
                 {QPoint(497, 102), Qt::SizeBDiagCursor}, {QPoint(102, 397), Qt::SizeBDiagCursor},
                 {QPoint(102, 250), Qt::SizeHorCursor},   {QPoint(497, 250), Qt::SizeHorCursor},
                 {QPoint(300, 102), Qt::SizeVerCursor},   {QPoint(300, 397), Qt::SizeVerCursor}};
    for (const auto &c : cases) {
        hover(&w.widget, c.pos);
        QVERIFY(w.widget.testAttribute(Qt::WA_SetCursor));
        QCOMPARE(w.widget.cursor().shape(), c.shape);
    }
    hover(&w.widget, QPoint(300, 250));
    // Moving off the edge must bring the arrow back, or the resize cursor would stay over the
    // contents.
    QCOMPARE(w.widget.cursor().shape(), Qt::ArrowCursor);
    // Hover events count too.
    QHoverEvent hoverMove(QEvent::HoverMove, QPointF(2, 150), QPointF(300, 150));
    QApplication::sendEvent(&w.widget, &hoverMove);
    QCOMPARE(w.widget.cursor().shape(), Qt::SizeHorCursor);
    // When the pointer leaves, no further move reports it, so the cursor has to be reset by this
    // event.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w.widget, &leave);
    QCOMPARE(w.widget.cursor().shape(), Qt::ArrowCursor);
}

void tst_NcFramelessHelper::noResizeCursorWhenMaximized()
{
    Window w;
    NcFramelessHelper helper;
    helper.setWindowMoveResize(nullptr);
    helper.attach(&w.widget);
    hover(&w.widget, QPoint(102, 250));
    QCOMPARE(w.widget.cursor().shape(), Qt::SizeHorCursor);
    w.widget.showMaximized();
    // Maximizing may take effect later, so the state is polled while events are processed.
    QTRY_VERIFY(w.widget.isMaximized());
    const QRect frame = w.widget.frameGeometry();
    // Two pixels from the left line and away from the corners: on a normal window this gives the
    // horizontal resize cursor.
    hover(&w.widget, frame.topLeft() + QPoint(2, 50));
    QCOMPARE(w.widget.cursor().shape(), Qt::ArrowCursor);
}

void tst_NcFramelessHelper::attachTwiceAndDetach()
{
    Window w;
    NcFramelessHelper helper;
    helper.setWindowMoveResize(nullptr);
    helper.attach(&w.widget);
    // Attaching twice is not counted, so the single detach below is enough to release the widget.
    helper.attach(&w.widget);
    QVERIFY(helper.isManaged(&w.widget));
    helper.detach(&w.widget);
    QVERIFY(!helper.isManaged(&w.widget));
    // Both attributes were switched on by attach, and detach has to take them back.
    QVERIFY(!w.widget.testAttribute(Qt::WA_MouseTracking));
    QVERIFY(!w.widget.testAttribute(Qt::WA_Hover));
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(300, 250));
    mouse(&w.widget, QEvent::MouseMove, QPoint(350, 300));
    QCOMPARE(w.widget.frameGeometry().topLeft(), QPoint(100, 100));
    helper.detach(&w.widget); // not managed: nothing happens
}

void tst_NcFramelessHelper::destroyedWidgetIsForgotten()
{
    NcFramelessHelper *helper = new NcFramelessHelper;
    // With a preview on, attaching also makes a band, so the widget's destruction has to cope with
    // that too.
    helper->setPreviewMove(true);
    QWidget *widget = new QWidget;
    helper->attach(widget);
    delete widget;
    // The widget is gone, so its address may serve only as a value to look up.
    QVERIFY(!helper->isManaged(widget));
    delete helper; // must not touch the deleted widget
}

void tst_NcFramelessHelper::dragHandedToWindowManager()
{
    Window w;
    NcFramelessHelper helper;
    FakeMover *mover = new FakeMover;
    helper.setWindowMoveResize(std::unique_ptr<platform::WindowMoveResize>(mover));
    helper.attach(&w.widget);

    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(300, 250));
    QCOMPARE(mover->calls, 0); // a click alone is no drag
    // The hand-over waits for the first move, since a manager that took over at the press would
    // swallow plain clicks.
    mouse(&w.widget, QEvent::MouseMove, QPoint(320, 260));
    QCOMPARE(mover->calls, 1);
    QCOMPARE(mover->lastEdge, platform::MoveResizeEdge::Move);
    // The manager is given the point of the press, not the current position, scaled from Qt's
    // logical pixels to device pixels.
    QCOMPARE(mover->lastStart, QPoint(300, 250) * w.widget.devicePixelRatioF());
    QCOMPARE(w.widget.frameGeometry().topLeft(), QPoint(100, 100)); // the manager moves it
    // The manager owns the drag now: later moves are only hover.
    mouse(&w.widget, QEvent::MouseMove, QPoint(340, 270));
    QCOMPARE(mover->calls, 1);

    const struct
    {
        QPoint press;
        platform::MoveResizeEdge edge;
    } edges[] = {{QPoint(101, 101), platform::MoveResizeEdge::TopLeft},
                 {QPoint(300, 101), platform::MoveResizeEdge::Top},
                 {QPoint(498, 101), platform::MoveResizeEdge::TopRight},
                 {QPoint(498, 250), platform::MoveResizeEdge::Right},
                 {QPoint(498, 398), platform::MoveResizeEdge::BottomRight},
                 {QPoint(300, 398), platform::MoveResizeEdge::Bottom},
                 {QPoint(101, 398), platform::MoveResizeEdge::BottomLeft},
                 {QPoint(101, 250), platform::MoveResizeEdge::Left}};
    // No release is sent between the rounds, because the manager owns the drag after the
    // hand-over. Each new press must start a fresh drag all the same.
    for (const auto &e : edges) {
        mouse(&w.widget, QEvent::MouseButtonPress, e.press);
        // The edge is fixed by the press. After this step 498 becomes 501, outside the window, and
        // still the right edge must be reported.
        mouse(&w.widget, QEvent::MouseMove, e.press + QPoint(3, 3));
        QCOMPARE(mover->lastEdge, e.edge);
    }
    // The fake moves nothing, so a change here could only come from the helper acting in parallel.
    QCOMPARE(w.widget.frameGeometry(), QRect(100, 100, 400, 300));
}

void tst_NcFramelessHelper::windowManagerRefusesOrMissing()
{
    Window w;
    NcFramelessHelper helper;
    FakeMover *mover = new FakeMover;
    // Refuses each request, so the helper has to carry on with the drag itself.
    mover->accept = false;
    helper.setWindowMoveResize(std::unique_ptr<platform::WindowMoveResize>(mover));
    helper.attach(&w.widget);
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(300, 250));
    mouse(&w.widget, QEvent::MouseMove, QPoint(320, 260));
    QCOMPARE(w.widget.frameGeometry().topLeft(), QPoint(120, 110)); // moved by the helper
    mouse(&w.widget, QEvent::MouseButtonRelease, QPoint(320, 260));

    // Switched while the widget is attached, so availability has to be asked again for each drag.
    mover->available = false;
    const int calls = mover->calls;
    mouse(&w.widget, QEvent::MouseButtonPress, QPoint(300, 250));
    mouse(&w.widget, QEvent::MouseMove, QPoint(310, 250));
    QCOMPARE(mover->calls, calls);
    // The earlier drag left the window at x = 120; moving the pointer by 10 gives 130.
    QCOMPARE(w.widget.frameGeometry().topLeft(), QPoint(130, 110));

    // A child widget is never handed to the manager.
    helper.detach(&w.widget); // the press would travel on to the window too
    mover->available = true;
    mover->accept = true;
    QWidget *child = new QWidget(&w.widget);
    child->setGeometry(10, 10, 100, 100);
    helper.attach(child);
    // The middle of the child, well away from its borders, so the press starts a move and not a
    // resize.
    const QPoint inChild = child->mapToGlobal(QPoint(50, 50));
    mouse(child, QEvent::MouseButtonPress, inChild);
    mouse(child, QEvent::MouseMove, inChild + QPoint(5, 0));
    QCOMPARE(mover->calls, calls);
    // The position is relative to the parent: 10 + 5 = 15. The manager was willing this time, so
    // only the widget being a child kept the drag in the helper.
    QCOMPARE(child->pos(), QPoint(15, 10));
}

QTEST_MAIN(tst_NcFramelessHelper)
#include "tst_NcFramelessHelper.moc"
