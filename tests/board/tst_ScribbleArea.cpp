#include "board/ScribbleArea.h"
#include "tests/board/LogicalPixel.h"

#include <QMouseEvent>
#include <QtTest>

namespace {

const QRgb kBackground = ScribbleArea::kBackground;

void mouse(QWidget &w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos)
{
    QMouseEvent event(type, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

// A left-button stroke: press at the first point, moves, release at the last.
void stroke(QWidget &w, const QVector<QPoint> &points)
{
    mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, points.first());
    for (int i = 1; i < points.size() - 1; ++i)
        mouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, points.at(i));
    mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, points.last());
}

bool isInk(QRgb pixel, const QColor &color)
{
    return qAlpha(pixel) == 255 && qRed(pixel) == color.red() && qGreen(pixel) == color.green()
           && qBlue(pixel) == color.blue();
}

int inkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != kBackground;
    return count;
}

// Records the region of every paint, to check what a stroke step updates.
class RecordingArea : public ScribbleArea
{
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        ScribbleArea::paintEvent(event);
    }
};

} // namespace

class tst_ScribbleArea : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsRedWidth3OnBackground();
    void smallMovesAreFilteredAndCurveFromTheSamePoint();
    void clickDrawsARoundDot();
    void onlyTheLeftButtonDraws();
    void crossingStrokeBlendsOverInk();
    void updateMargins_data();
    void updateMargins();
    void imageGrowsKeepsInkAndClearForgets();

private:
    ScribbleArea *m_area = nullptr;
};

void tst_ScribbleArea::init()
{
    m_area = new ScribbleArea;
    m_area->resize(200, 200);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area));
}

void tst_ScribbleArea::cleanup()
{
    delete m_area;
    m_area = nullptr;
}

void tst_ScribbleArea::startsRedWidth3OnBackground()
{
    QCOMPARE(m_area->penColor(), QColor(255, 0, 0));
    QCOMPARE(m_area->penWidth(), 3);
    QVERIFY(m_area->testAttribute(Qt::WA_StaticContents));
    // Larger than the widget by the grow margin, all background, in device
    // pixels: the logical size times the screen's ratio, with that ratio.
    const qreal ratio = m_area->devicePixelRatioF();
    QCOMPARE(m_area->image().size(), QSize(328, 328) * ratio);
    QCOMPARE(m_area->image().devicePixelRatio(), ratio);
    QCOMPARE(m_area->image().format(), QImage::Format_ARGB32);
    QCOMPARE(inkPixels(m_area->image()), 0);
}

void tst_ScribbleArea::smallMovesAreFilteredAndCurveFromTheSamePoint()
{
    ScribbleArea &area = *m_area;
    mouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(100, 100));
    QVERIFY(area.isScribbling());
    // Mid-point (102, 102): within 2 pixels of the last point, nothing drawn.
    mouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(104, 104));
    QCOMPARE(inkPixels(area.image()), 0);
    // Mid-point of (100, 100) and (130, 100): the curve ends at (115, 100);
    // had the small move counted, it would bend through (104, 104).
    mouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(130, 100));
    QVERIFY(isInk(logicalPixel(area.image(), 101, 100), Qt::red));
    QVERIFY(isInk(logicalPixel(area.image(), 114, 100), Qt::red));
    QCOMPARE(logicalPixel(area.image(), 102, 104), kBackground);
    QCOMPARE(logicalPixel(area.image(), 124, 100), kBackground);
    // The release closes with a straight line to its point.
    mouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(130, 100));
    QVERIFY(!area.isScribbling());
    QVERIFY(isInk(logicalPixel(area.image(), 124, 100), Qt::red));
    QCOMPARE(logicalPixel(area.image(), 100, 103), kBackground);   // width 3: rows 99..101
    QCOMPARE(area.strokes().size(), 1);
    QCOMPARE(area.strokeStyles().first().color, QColor(Qt::red));
    QCOMPARE(area.strokeStyles().first().width, 3);
}

void tst_ScribbleArea::clickDrawsARoundDot()
{
    m_area->setPenColor(Qt::blue);
    m_area->setPenWidth(9);
    stroke(*m_area, {QPoint(50, 50), QPoint(50, 50)});
    const QImage &image = m_area->image();
    QVERIFY(isInk(logicalPixel(image, 50, 50), Qt::blue));
    QVERIFY(isInk(logicalPixel(image, 47, 50), Qt::blue));
    QVERIFY(isInk(logicalPixel(image, 50, 53), Qt::blue));
    // Round, not square: the corner of the 9 x 9 box stays (almost) clear.
    QVERIFY(qAlpha(logicalPixel(image, 46, 46)) < 64);
    QCOMPARE(m_area->strokes().size(), 1);
}

void tst_ScribbleArea::onlyTheLeftButtonDraws()
{
    ScribbleArea &area = *m_area;
    mouse(area, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(20, 20));
    mouse(area, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(80, 80));
    mouse(area, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(80, 80));
    // A move without a held button after a left stroke draws nothing either.
    stroke(area, {QPoint(20, 150), QPoint(20, 150)});
    const int afterDot = inkPixels(area.image());
    mouse(area, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(150, 150));
    QCOMPARE(inkPixels(area.image()), afterDot);
    QCOMPARE(logicalPixel(area.image(), 50, 50), kBackground);
    QCOMPARE(area.strokes().size(), 1);
}

// The older canvas blends every stroke onto its one image: where a stroke's
// soft edge crosses older ink the pixel stays opaque, mixed with the ink
// below (the live board paints its segments in source mode instead).
void tst_ScribbleArea::crossingStrokeBlendsOverInk()
{
    ScribbleArea &area = *m_area;
    area.setPenColor(Qt::black);
    area.setPenWidth(13);
    stroke(area, {QPoint(40, 100), QPoint(80, 100), QPoint(120, 100), QPoint(160, 100)});
    area.setPenColor(Qt::red);
    area.setPenWidth(3);
    stroke(area, {QPoint(100, 40), QPoint(100, 80), QPoint(100, 120), QPoint(100, 160)});
    const QImage &image = area.image();
    // Column 98 is half covered by the red line (x 98.5 .. 101.5); at scale
    // 2 the line's edges fall on device pixel boundaries: no soft edge.
    if (image.devicePixelRatio() != 1.0)
        QSKIP("no partly covered device pixel beside the line at this ratio");
    const QRgb overInk = logicalPixel(image, 98, 100);
    QCOMPARE(qAlpha(overInk), 255);
    QVERIFY2(qRed(overInk) > 60 && qRed(overInk) < 200, qPrintable(QString::number(overInk, 16)));
    QCOMPARE(qGreen(overInk), 0);
    const QRgb overBackground = logicalPixel(image, 98, 140);
    QVERIFY(qAlpha(overBackground) > 60 && qAlpha(overBackground) < 255);
    QVERIFY(isInk(logicalPixel(image, 100, 100), Qt::red));
}

void tst_ScribbleArea::updateMargins_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("moveMargin");    // max(width + 1, 3)
    QTest::addColumn<int>("releaseMargin"); // width / 2 + 1
    QTest::newRow("width 1") << 1 << 3 << 1;
    QTest::newRow("width 3") << 3 << 4 << 2;
    QTest::newRow("width 20") << 20 << 21 << 11;
}

void tst_ScribbleArea::updateMargins()
{
    QFETCH(int, width);
    QFETCH(int, moveMargin);
    QFETCH(int, releaseMargin);
    RecordingArea area;
    area.resize(300, 300);
    area.setPenWidth(width);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    mouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(100, 100));
    QTRY_VERIFY(!area.painted.isEmpty());   // the first exposure
    QCoreApplication::processEvents();
    area.painted = QRegion();

    // Segment from (100, 100); mid-point (110, 105); the move's point (120, 110).
    mouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(120, 110));
    QTRY_VERIFY(!area.painted.isEmpty());
    const int m = moveMargin;
    QCOMPARE(area.painted.boundingRect(), QRect(QPoint(100, 100), QPoint(120, 110)).adjusted(-m, -m, m, m));
    area.painted = QRegion();

    // The closing line (110, 105)..(140, 112) and the whole path (100, 100)..
    // (140, 112), each grown by width / 2 + 1.
    mouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(140, 112));
    QTRY_VERIFY(!area.painted.isEmpty());
    const int r = releaseMargin;
    QCOMPARE(area.painted.boundingRect(), QRect(QPoint(100, 100), QPoint(140, 112)).adjusted(-r, -r, r, r));
}

void tst_ScribbleArea::imageGrowsKeepsInkAndClearForgets()
{
    ScribbleArea &area = *m_area;
    stroke(area, {QPoint(10, 10), QPoint(10, 10)});
    area.resize(400, 150);
    const qreal ratio = area.devicePixelRatioF();
    QCOMPARE(area.image().size(), QSize(528, 328) * ratio);
    QVERIFY(isInk(logicalPixel(area.image(), 10, 10), Qt::red));
    QCOMPARE(logicalPixel(area.image(), 500, 300), kBackground);
    area.resize(100, 100);
    QCOMPARE(area.image().size(), QSize(528, 328) * ratio);

    area.clearImage();
    QCOMPARE(inkPixels(area.image()), 0);
    QVERIFY(area.strokes().isEmpty());
    QVERIFY(area.strokeStyles().isEmpty());
}

QTEST_MAIN(tst_ScribbleArea)
#include "tst_ScribbleArea.moc"
