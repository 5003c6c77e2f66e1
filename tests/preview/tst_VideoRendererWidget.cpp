// VideoRendererWidget: a decoded frame painted straight into the window's
// backing store looks as the converted picture does, and a paint that does
// not cover the whole widget (a widget above part of it) leaves what lies
// above the video alone. Run again at scale 2, where the picture is painted
// at the device pixels' size, not stretched from the logical one.
#include "preview/FrameConverter.h"
#include "preview/VideoRendererWidget.h"
#include "tests/support/H264TestStream.h"

#include <QScreen>
#include <QtTest>

namespace {
const QColor kLeft(220, 30, 30);
const QColor kRight(30, 40, 210);
const QColor kCover(10, 200, 20);
} // namespace

class tst_VideoRendererWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_frame = decodeLastPicture(makeH264TestStream(QSize(640, 360), 2, kLeft, kRight));
        QVERIFY(m_frame.isValid());
    }
    void paintsTheConvertedPicture_data();
    void paintsTheConvertedPicture();

private:
    VideoFrame m_frame;
};

void tst_VideoRendererWidget::paintsTheConvertedPicture_data()
{
    QTest::addColumn<QRect>("geometry"); // of the video in its window
    QTest::addColumn<QRect>("cover");    // an opaque widget above it, if any
    QTest::addColumn<bool>("direct");    // written straight into the backing store
    QTest::newRow("whole window, scaled down") << QRect(0, 0, 320, 180) << QRect() << true;
    QTest::newRow("at an offset, scaled up") << QRect(30, 17, 800, 451) << QRect() << true;
    QTest::newRow("same size") << QRect(5, 5, 640, 360) << QRect() << true;
    QTest::newRow("part covered") << QRect(10, 10, 320, 180) << QRect(20, 150, 100, 60) << false;
}

void tst_VideoRendererWidget::paintsTheConvertedPicture()
{
    QFETCH(QRect, geometry);
    QFETCH(QRect, cover);
    QFETCH(bool, direct);
    QWidget window;
    window.resize(geometry.right() + 20, geometry.bottom() + 20);
    auto *video = new VideoRendererWidget(&window);
    video->setGeometry(geometry);
    if (!cover.isNull()) {
        auto *above = new QWidget(&window);
        above->setAutoFillBackground(true);
        QPalette palette = above->palette();
        palette.setColor(QPalette::Window, kCover);
        above->setPalette(palette);
        above->setGeometry(cover);
        above->raise();
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    QSignalSpy painted(video, &VideoRendererWidget::framePainted);
    video->setFrame(m_frame);
    QVERIFY(painted.wait(5000));

    // In device pixels (twice the logical ones at scale 2).
    const qreal ratio = window.devicePixelRatioF();
    const auto device = [ratio](const QRect &r) {
        return QRect(QPoint(qRound(r.x() * ratio), qRound(r.y() * ratio)),
                     QSize(qRound(r.width() * ratio), qRound(r.height() * ratio)));
    };
    QImage shot = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    shot.setDevicePixelRatio(1.0);
    FrameConverter converter;
    const QImage expected = converter.toRgb32(m_frame, device(geometry).size());
    QImage videoArea = shot.copy(device(geometry));
    QImage expectedArea = expected;
    if (!cover.isNull()) {
        const QRect coverInVideo = device(cover.intersected(geometry)).translated(-device(geometry).topLeft());
        QCOMPARE(shot.pixelColor(device(cover).center()), kCover);
        QCOMPARE(shot.pixelColor(device(cover.intersected(geometry)).topLeft()), kCover);
        // Compare the rest: the covered part painted alike in both.
        for (QImage *image : {&videoArea, &expectedArea})
            for (int y = coverInVideo.top(); y <= coverInVideo.bottom(); ++y)
                for (int x = coverInVideo.left(); x <= coverInVideo.right(); ++x)
                    image->setPixel(x, y, kCover.rgb());
    }
    QCOMPARE(videoArea, expectedArea);
    QCOMPARE(video->image(), converter.toRgb32(m_frame, geometry.size()));
    // Straight into the backing store only where it has one pixel per pixel.
    QCOMPARE(video->directPaints() > 0, direct && ratio == 1.0);
}

QTEST_MAIN(tst_VideoRendererWidget)
#include "tst_VideoRendererWidget.moc"
