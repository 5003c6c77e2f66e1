#include "board/RemoteScribbleArea.h"
#include "tests/board/LogicalPixel.h"
#include "widgets/ScreenScale.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kRemote = QStringLiteral("192.168.1.20");
const QRgb kBackground = RemoteScribbleArea::kBackground;

// What the widget shows, composed over nothing so alpha survives, in
// device pixels as the screen has them.
QImage shown(RemoteScribbleArea &area)
{
    const qreal ratio = area.devicePixelRatioF();
    QImage image(area.size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    area.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void send(RemoteScribbleArea &area, int type, QPoint pos, const QString &source = RemoteScribbleArea::kLocalSource)
{
    DrawEvent event;
    event.type = type;
    event.pos = pos;
    area.drawEvent(event, source);
}

// A pen stroke through the given points: press at the first, moves, release
// at the last.
void penStroke(RemoteScribbleArea &area, const QColor &color, int width, const QVector<QPoint> &points,
               const QString &source = RemoteScribbleArea::kLocalSource)
{
    area.DrawPrepare(DrawPen{color, width}, source);
    send(area, DrawEvent::PenPress, points.first(), source);
    for (int i = 1; i < points.size() - 1; ++i)
        send(area, DrawEvent::PenMove, points.at(i), source);
    send(area, DrawEvent::PenRelease, points.last(), source);
}

void eraserStroke(RemoteScribbleArea &area, const QVector<QPoint> &points,
                  const QString &source = RemoteScribbleArea::kLocalSource)
{
    send(area, DrawEvent::EraserPress, points.first(), source);
    for (int i = 1; i < points.size() - 1; ++i)
        send(area, DrawEvent::EraserMove, points.at(i), source);
    send(area, DrawEvent::EraserRelease, points.last(), source);
}

// A horizontal line of points, one every 10 pixels.
QVector<QPoint> row(int y, int fromX, int toX)
{
    QVector<QPoint> points;
    for (int x = fromX; x <= toX; x += 10)
        points << QPoint(x, y);
    return points;
}

void mouse(RemoteScribbleArea &area, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
           QPoint pos)
{
    QMouseEvent event(type, pos, area.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &event);
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) == 255 && qGreen(pixel) == 0 && qBlue(pixel) == 0 && qAlpha(pixel) == 255;
}

// Records the region of every paint, to check what a stroke step updates.
class RecordingArea : public RemoteScribbleArea
{
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        RemoteScribbleArea::paintEvent(event);
    }
};

} // namespace

class tst_RemoteScribbleArea : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void smoothingAndMoveFilter();
    void moveUpdateMargin_data();
    void moveUpdateMargin();
    void finishedStrokeIsComposedAndShown();
    void idleStateForTheBoardBar();
    void waitHandlesEvents();
    void queuedRemoteInk();
    void undoRedoSignalsAndPixels();
    void eraserThenUndoKeepsTranslucentStroke();
    void strayMoveDoesNotPinLiveImage_data();
    void strayMoveDoesNotPinLiveImage();
    void remoteEraserIsRecorded();
    void remoteEraserClosingSegmentIsWidth20();
    void mouseDrawsDefaultRedAndReleaseWithoutDrawingCloses();
    void imagesOnlyGrow();
    void cursorSizes_data();
    void cursorSizes();

private:
    RemoteScribbleArea *m_area = nullptr;
};

void tst_RemoteScribbleArea::initTestCase()
{
    // The cursors are pictures of the program's resources.
    Q_INIT_RESOURCE(res);
}

void tst_RemoteScribbleArea::init()
{
    m_area = new RemoteScribbleArea;
    m_area->resize(200, 150);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area));
}

void tst_RemoteScribbleArea::cleanup()
{
    delete m_area;
    m_area = nullptr;
    ScreenScale::setScreensForTest({});
}

void tst_RemoteScribbleArea::smoothingAndMoveFilter()
{
    RemoteScribbleArea &area = *m_area;
    area.DrawPrepare(DrawPen{Qt::red, 5}, RemoteScribbleArea::kLocalSource);
    send(area, DrawEvent::PenPress, QPoint(100, 100));
    QVERIFY(!area.allIdle());

    // Mid-point (102, 102) is within 2 pixels of (100, 100): nothing drawn,
    // and (100, 100) stays the last point.
    send(area, DrawEvent::PenMove, QPoint(104, 104));
    QCOMPARE(logicalPixel(area.liveImage(), 101, 101), kBackground);
    QCOMPARE(logicalPixel(shown(area), 101, 101), kBackground);

    // Mid-point (102.5, 102.5) rounds up to (103, 103): one curve from
    // (100, 100) to (103, 103), nothing beyond its end yet.
    send(area, DrawEvent::PenMove, QPoint(105, 105));
    QVERIFY(isRed(logicalPixel(area.liveImage(), 101, 101)));
    QVERIFY(isRed(logicalPixel(shown(area), 101, 101)));
    QCOMPARE(logicalPixel(area.liveImage(), 108, 108), kBackground);
    // In progress: nothing reaches the composed image.
    QCOMPARE(logicalPixel(area.composedImage(), 101, 101), kBackground);

    // The next curve starts at (103, 103) with control point (105, 105).
    send(area, DrawEvent::PenMove, QPoint(125, 105));
    QVERIFY(isRed(logicalPixel(area.liveImage(), 110, 105)));
    QCOMPARE(logicalPixel(area.liveImage(), 120, 105), kBackground);
}

void tst_RemoteScribbleArea::moveUpdateMargin_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("margin");
    QTest::newRow("width 1: at least 3") << 1 << 3;
    QTest::newRow("width 8: width + 1") << 8 << 9;
}

void tst_RemoteScribbleArea::moveUpdateMargin()
{
    QFETCH(int, width);
    QFETCH(int, margin);
    RecordingArea area;
    area.resize(200, 150);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.DrawPrepare(DrawPen{Qt::red, width}, RemoteScribbleArea::kLocalSource);
    send(area, DrawEvent::PenPress, QPoint(100, 100));
    QTRY_VERIFY(!area.painted.isEmpty());   // the first exposure
    QCoreApplication::processEvents();
    area.painted = QRegion();
    // From (100, 100) to (120, 110): the segment starts at (100, 100), its
    // mid-point is (110, 105); the update spans (100, 100)..(120, 110).
    send(area, DrawEvent::PenMove, QPoint(120, 110));
    QTRY_VERIFY(!area.painted.isEmpty());
    QCOMPARE(area.painted.boundingRect(), QRect(QPoint(100, 100), QPoint(120, 110)).adjusted(-margin, -margin, margin, margin));
}

void tst_RemoteScribbleArea::finishedStrokeIsComposedAndShown()
{
    RemoteScribbleArea &area = *m_area;
    QSignalSpy open(&area, &RemoteScribbleArea::signal_eraserAndLastAndNextOpen);
    penStroke(area, Qt::red, 8, {QPoint(20, 50), QPoint(60, 50), QPoint(100, 50)});
    QVERIFY(area.allIdle());
    QCOMPARE(area.undoCount(), 1);
    // The closing straight segment reaches the release point.
    QVERIFY(isRed(logicalPixel(area.composedImage(), 98, 50)));
    QVERIFY(isRed(logicalPixel(shown(area), 98, 50)));
    QCOMPARE(logicalPixel(shown(area), 20, 80), kBackground);
    // Showing the composed image makes it the base of the next live stroke.
    QVERIFY(isRed(logicalPixel(area.liveImage(), 98, 50)));
}

void tst_RemoteScribbleArea::idleStateForTheBoardBar()
{
    RemoteScribbleArea &area = *m_area;
    QSignalSpy open(&area, &RemoteScribbleArea::signal_eraserAndLastAndNextOpen);
    QSignalSpy close(&area, &RemoteScribbleArea::signal_eraserAndLastAndNextClose);
    // Two sources draw at once: the canvas is idle only when both are done.
    area.DrawPrepare(DrawPen{Qt::red, 5}, kRemote);
    send(area, DrawEvent::PenPress, QPoint(20, 20), kRemote);
    penStroke(area, Qt::red, 5, row(60, 20, 180));
    QVERIFY(!area.allIdle());
    area.emitEraserAndLastAndNextState();
    QCOMPARE(close.count(), 1);
    send(area, DrawEvent::PenMove, QPoint(60, 20), kRemote);
    send(area, DrawEvent::PenRelease, QPoint(100, 20), kRemote);
    QVERIFY(area.allIdle());
    area.emitEraserAndLastAndNextState();
    QCOMPARE(open.count(), 1);
    // Both strokes are in the history and on screen.
    QCOMPARE(area.undoCount(), 2);
    QVERIFY(isRed(logicalPixel(shown(area), 90, 20)));
    QVERIFY(isRed(logicalPixel(shown(area), 90, 60)));
}

void tst_RemoteScribbleArea::waitHandlesEvents()
{
    bool ran = false;
    QMetaObject::invokeMethod(this, [&] { ran = true; }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    waitProcessingEvents(20);
    QVERIFY(ran);
    QVERIFY(clock.elapsed() >= 20);
}

void tst_RemoteScribbleArea::queuedRemoteInk()
{
    // Remote ink reaches the canvas through queued connections.
    registerDrawTypes();
    RemoteScribbleArea &area = *m_area;
    QVERIFY(QMetaObject::invokeMethod(&area, "DrawPrepare", Qt::QueuedConnection,
                                      Q_ARG(DrawPen, (DrawPen{Qt::red, 6})), Q_ARG(QString, kRemote)));
    for (const QPoint &pos : row(30, 20, 180)) {
        DrawEvent event;
        event.type = pos.x() == 20 ? DrawEvent::PenPress : pos.x() == 180 ? DrawEvent::PenRelease : DrawEvent::PenMove;
        event.pos = pos;
        QVERIFY(QMetaObject::invokeMethod(&area, "drawEvent", Qt::QueuedConnection, Q_ARG(DrawEvent, event),
                                          Q_ARG(QString, kRemote)));
    }
    QTRY_COMPARE(area.undoCount(), 1);
    QVERIFY(isRed(logicalPixel(shown(area), 100, 30)));
}

void tst_RemoteScribbleArea::undoRedoSignalsAndPixels()
{
    RemoteScribbleArea &area = *m_area;
    QStringList states;
    connect(&area, &RemoteScribbleArea::OnLastLine, this, [&] { states << "OnLastLine"; });
    connect(&area, &RemoteScribbleArea::CloseLastLine, this, [&] { states << "CloseLastLine"; });
    connect(&area, &RemoteScribbleArea::OnNextLine, this, [&] { states << "OnNextLine"; });
    connect(&area, &RemoteScribbleArea::CloseNextLine, this, [&] { states << "CloseNextLine"; });

    penStroke(area, Qt::red, 6, row(40, 20, 180));
    QCOMPARE(states, QStringList({"CloseNextLine", "OnLastLine"}));
    penStroke(area, Qt::red, 6, row(100, 20, 180));

    states.clear();
    area.deleteLastLine();
    QCOMPARE(states, QStringList({"OnNextLine", "OnLastLine"}));
    QCOMPARE(area.redoCount(), 1);
    QVERIFY(isRed(logicalPixel(shown(area), 100, 40)));
    QCOMPARE(logicalPixel(shown(area), 100, 100), kBackground);

    states.clear();
    area.AddNextLine();
    QCOMPARE(states, QStringList({"CloseNextLine", "OnLastLine"}));
    QVERIFY(isRed(logicalPixel(shown(area), 100, 100)));

    area.deleteLastLine();
    area.deleteLastLine();
    QCOMPARE(states.mid(states.size() - 2), QStringList({"OnNextLine", "CloseLastLine"}));
    QCOMPARE(logicalPixel(shown(area), 100, 40), kBackground);
    QCOMPARE(area.redoCount(), 2);

    // A new press forgets what could be redone.
    states.clear();
    penStroke(area, Qt::blue, 6, row(70, 20, 180));
    QCOMPARE(area.redoCount(), 0);
    QCOMPARE(states, QStringList({"CloseNextLine", "OnLastLine"}));

    // Undo with nothing to undo still reports and blanks nothing further.
    area.deleteLastLine();
    states.clear();
    area.deleteLastLine();
    QCOMPARE(states, QStringList({"OnNextLine", "CloseLastLine"}));

    // Clearing forgets both lists and leaves eraser mode.
    QSignalSpy cleaned(&area, &RemoteScribbleArea::cleanEraserHidden);
    area.SetCanEraserByMouse(true);
    states.clear();
    area.clearImage();
    QCOMPARE(cleaned.count(), 1);
    QCOMPARE(states, QStringList({"CloseNextLine", "CloseLastLine"}));
    QVERIFY(!area.eraserByMouse());
}

void tst_RemoteScribbleArea::eraserThenUndoKeepsTranslucentStroke()
{
    RemoteScribbleArea &area = *m_area;
    penStroke(area, Qt::red, 10, row(50, 20, 180));
    area.SetCanEraserByMouse(true);
    eraserStroke(area, {QPoint(100, 20), QPoint(100, 40), QPoint(100, 60), QPoint(100, 80)});
    area.SetCanEraserByMouse(false);
    QCOMPARE(logicalPixel(shown(area), 100, 50), kBackground);

    const QColor halfBlue(0, 0, 255, 128);
    penStroke(area, halfBlue, 10, row(100, 20, 180));
    const QRgb before = logicalPixel(shown(area), 60, 100);
    QVERIFY(qAlpha(before) > 100 && qAlpha(before) < 160);
    QVERIFY(qBlue(before) > 200);

    penStroke(area, Qt::red, 4, row(130, 20, 180));
    area.deleteLastLine();
    // The replay draws the translucent stroke blending, as it was drawn, and
    // the erasure stays.
    const QImage after = shown(area);
    QCOMPARE(logicalPixel(after, 60, 100), before);
    QCOMPARE(logicalPixel(after, 100, 50), kBackground);
    QVERIFY(isRed(logicalPixel(after, 40, 50)));
    QCOMPARE(logicalPixel(after, 100, 130), kBackground);
}

void tst_RemoteScribbleArea::strayMoveDoesNotPinLiveImage_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("unknown source") << QString();
    QTest::newRow("prepared source without a path") << QStringLiteral("prepare");
    QTest::newRow("late move after the sender's release") << QStringLiteral("stroke");
}

void tst_RemoteScribbleArea::strayMoveDoesNotPinLiveImage()
{
    // A move from a source that is not mid-stroke (it never pressed, or its
    // release came first) must not mark it as drawing: the canvas would then
    // show the live image for good, and undo, redo and erasing would no
    // longer be seen.
    QFETCH(QString, before);
    RemoteScribbleArea &area = *m_area;
    if (before == QLatin1String("prepare"))
        area.DrawPrepare(DrawPen{Qt::green, 5}, kRemote);
    if (before == QLatin1String("stroke"))
        penStroke(area, Qt::green, 5, row(20, 20, 180), kRemote);
    send(area, DrawEvent::PenMove, QPoint(30, 30), kRemote);

    penStroke(area, Qt::red, 6, row(60, 20, 180));
    QVERIFY(area.allIdle());
    QVERIFY(isRed(logicalPixel(shown(area), 100, 60)));
    area.deleteLastLine();
    QCOMPARE(logicalPixel(shown(area), 100, 60), kBackground);
    area.AddNextLine();
    QVERIFY(isRed(logicalPixel(shown(area), 100, 60)));
}

void tst_RemoteScribbleArea::remoteEraserIsRecorded()
{
    RemoteScribbleArea &area = *m_area;
    penStroke(area, Qt::red, 10, row(50, 20, 180));
    QSignalSpy undoable(&area, &RemoteScribbleArea::OnLastLine);
    // A sender erases; the mouse is not in eraser mode.
    QVERIFY(!area.eraserByMouse());
    eraserStroke(area, {QPoint(100, 20), QPoint(100, 40), QPoint(100, 60), QPoint(100, 80)}, kRemote);
    QCOMPARE(area.undoCount(), 2);
    QCOMPARE(undoable.count(), 1);
    QCOMPARE(logicalPixel(shown(area), 100, 50), kBackground);

    // Undoing a later stroke must not bring the erased ink back.
    penStroke(area, Qt::red, 4, row(120, 20, 180));
    area.deleteLastLine();
    QCOMPARE(logicalPixel(shown(area), 100, 50), kBackground);
    QVERIFY(isRed(logicalPixel(shown(area), 40, 50)));
    // Undoing the erasure does.
    area.deleteLastLine();
    QVERIFY(isRed(logicalPixel(shown(area), 100, 50)));
}

void tst_RemoteScribbleArea::remoteEraserClosingSegmentIsWidth20()
{
    RemoteScribbleArea &area = *m_area;
    penStroke(area, Qt::red, 40, row(70, 20, 180));
    // Press and release only: the stroke is its closing segment alone.
    area.DrawPrepare(DrawPen{Qt::black, 5}, kRemote);
    eraserStroke(area, {QPoint(100, 10), QPoint(100, 130)}, kRemote);
    const QImage image = shown(area);
    QCOMPARE(logicalPixel(image, 100, 70), kBackground);
    QCOMPARE(logicalPixel(image, 107, 70), kBackground);
    QCOMPARE(logicalPixel(image, 92, 70), kBackground);
    QVERIFY(isRed(logicalPixel(image, 112, 70)));
    QVERIFY(isRed(logicalPixel(image, 87, 70)));
    // Its record replays at the full eraser width.
    penStroke(area, Qt::red, 4, row(140, 20, 180));
    area.deleteLastLine();
    QCOMPARE(logicalPixel(shown(area), 112, 70), kBackground);
    QVERIFY(isRed(logicalPixel(shown(area), 118, 70)));
}

void tst_RemoteScribbleArea::mouseDrawsDefaultRedAndReleaseWithoutDrawingCloses()
{
    RemoteScribbleArea &area = *m_area;
    QCOMPARE(area.penColor(), QColor(255, 0, 0, 255));
    QCOMPARE(area.penWidth(), 5);

    // Drawing disabled: a press draws nothing.
    mouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 20));
    QVERIFY(!area.liveImage().isNull());
    QCOMPARE(area.undoCount(), 0);

    area.setCanDraw(true);
    mouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 40));
    for (int x = 30; x <= 120; x += 10)
        mouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(x, 40));
    // A move with another button held draws nothing.
    mouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, QPoint(120, 120));
    mouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(130, 40));
    QCOMPARE(area.undoCount(), 1);
    const QImage image = shown(area);
    QVERIFY(isRed(logicalPixel(image, 60, 40)));
    // 5 pixels wide around y = 40: rows 38 to 41 fully covered, 43 and 36 not.
    QVERIFY(isRed(logicalPixel(image, 60, 38)));
    QVERIFY(isRed(logicalPixel(image, 60, 41)));
    QCOMPARE(logicalPixel(image, 60, 43), kBackground);
    QCOMPARE(logicalPixel(image, 60, 36), kBackground);
    QCOMPARE(logicalPixel(image, 120, 100), kBackground);

    // A right release while drawing does nothing.
    QSignalSpy hide(&area, &RemoteScribbleArea::signalHideDrawWindow);
    QSignalSpy ball(&area, &RemoteScribbleArea::signalShowSuspendBall);
    mouse(area, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(60, 40));
    QCOMPARE(hide.count(), 0);
    QCOMPARE(area.undoCount(), 1);

    // With drawing disabled, a right release clears the board and hands over
    // to the ball.
    area.setCanDraw(false);
    mouse(area, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(60, 40));
    QCOMPARE(hide.count(), 1);
    QCOMPARE(ball.count(), 1);
    QCOMPARE(area.undoCount(), 0);
    QCOMPARE(logicalPixel(shown(area), 60, 40), kBackground);
}

void tst_RemoteScribbleArea::imagesOnlyGrow()
{
    RemoteScribbleArea &area = *m_area;
    // Device pixels: the logical size times the screen's ratio, with that
    // ratio, so strokes land at the screen's resolution.
    const qreal ratio = area.devicePixelRatioF();
    QCOMPARE(area.composedImage().size(), QSize(328, 278) * ratio);
    QCOMPARE(area.composedImage().devicePixelRatio(), ratio);
    QCOMPARE(area.liveImage().size(), QSize(328, 278) * ratio);
    QCOMPARE(area.liveImage().devicePixelRatio(), ratio);
    penStroke(area, Qt::red, 6, row(40, 20, 180));
    area.resize(100, 100);
    QCoreApplication::processEvents();
    QCOMPARE(area.composedImage().size(), QSize(328, 278) * ratio);
    area.resize(400, 150);
    QTRY_COMPARE(area.composedImage().size(), QSize(528, 278) * ratio);
    QCOMPARE(area.composedImage().format(), QImage::Format_ARGB32);
    QCOMPARE(area.composedImage().devicePixelRatio(), ratio);
    QVERIFY(isRed(logicalPixel(area.composedImage(), 100, 40)));
    QCOMPARE(logicalPixel(area.composedImage(), 450, 40), kBackground);
    // Pixels the stroke never touched stay the background exactly.
    QCOMPARE(logicalPixel(area.composedImage(), 100, 100), kBackground);
    QCOMPARE(area.liveImage().size(), QSize(528, 278) * ratio);
}

void tst_RemoteScribbleArea::cursorSizes_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("eraser");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("hotSpot");
    // An empty size: no cursor picture at all (a blank cursor).
    QTest::newRow("red 1920") << 1920 << QColor(Qt::red) << false << QSize(32, 32) << QPoint(5, 25);
    QTest::newRow("red 1366") << 1366 << QColor(Qt::red) << false << QSize(22, 22) << QPoint(3, 17);
    QTest::newRow("light blue portrait 1080") << 1080 << QColor(21, 245, 250) << false << QSize(18, 18)
                                              << QPoint(2, 14);
    QTest::newRow("half-transparent palette colour") << 1920 << QColor(255, 254, 0, 128) << false << QSize(32, 32)
                                                     << QPoint(5, 25);
    QTest::newRow("colour off the palette") << 1920 << QColor(1, 2, 3) << false << QSize() << QPoint(5, 25);
    QTest::newRow("eraser 1920") << 1920 << QColor(Qt::red) << true << QSize(40, 40) << QPoint(20, 30);
    QTest::newRow("eraser 1366") << 1366 << QColor(Qt::red) << true << QSize(28, 28) << QPoint(14, 21);
}

void tst_RemoteScribbleArea::cursorSizes()
{
    QFETCH(int, screenWidth);
    QFETCH(QColor, color);
    QFETCH(bool, eraser);
    const int height = screenWidth == 1080 ? 1920 : screenWidth * 9 / 16;
    ScreenScale::setScreensForTest({QRect(0, 0, screenWidth, height)});
    RemoteScribbleArea &area = *m_area;
    area.setPenColor(color);
    area.SetCanEraserByMouse(eraser);
    const QCursor cursor = area.cursor();
    QFETCH(QSize, size);
    if (size.isEmpty()) {
        QCOMPARE(cursor.shape(), Qt::BlankCursor);
        QVERIFY(area.cursorImagePath(color).isEmpty());
    } else {
        QCOMPARE(cursor.pixmap().size(), size);
        QTEST(cursor.hotSpot(), "hotSpot");
        // The artwork's picture, not a stand-in.
        const QString path = eraser ? QStringLiteral(":/res/icon_slices/erser.png") : area.cursorImagePath(color);
        const QImage picture(path);
        QVERIFY2(!picture.isNull(), qPrintable(path));
        const QImage expected = QPixmap::fromImage(picture.scaled(size, Qt::KeepAspectRatio)).toImage();
        QCOMPARE(cursor.pixmap().toImage(), expected);
    }
    if (!eraser && !cursor.pixmap().isNull())
        QCOMPARE(area.cursorImagePath(color).startsWith(":/res/icon_slices/cursor/"), true);
    area.uninitCursor();
    QCOMPARE(area.cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(tst_RemoteScribbleArea)
#include "tst_RemoteScribbleArea.moc"
