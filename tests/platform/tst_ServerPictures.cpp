// ServerPictures on a real X server: a picture taller than one request comes
// back whole, a copy draws only inside its clip, and pictures that cannot be
// kept, or a window that is gone, are refused rather than drawn.
#include "platform/ServerPictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QRasterWindow>
#include <QPainter>
#include <QScreen>
#include <QtTest>

namespace {

class FlatWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), QColor(10, 20, 30));
    }
};

// Every pixel its own colour, so a band put at the wrong row shows.
QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x / 256) * 64 + (y / 256) * 16 + 3));
    return image;
}

QImage screenOf(QWindow &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_ServerPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void copiesInsideTheClipOnly();
    void refusesWhatItCannotKeep();
};

void tst_ServerPictures::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs the X11 platform");
}

void tst_ServerPictures::copiesInsideTheClipOnly()
{
    FlatWindow window;
    window.resize(420, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(platform::ServerPictures::available(&window));
    auto pictures = platform::ServerPictures::create(&window);
    QVERIFY(pictures);
    // 360 KB: more than one request's worth of rows.
    const QImage image = pattern(QSize(300, 300));
    QVERIFY(pictures->upload(2, image));
    QVERIFY(pictures->contains(2) && !pictures->contains(0) && !pictures->contains(3));

    const QPoint at(100, 50);
    QRegion clip(QRect(100, 50, 300, 120));
    clip += QRect(150, 200, 100, 150);
    QVERIFY(pictures->show(2, at, clip));
    QImage expected = screenOf(window);
    {
        QPainter painter(&expected);
        painter.setClipRegion(clip);
        painter.drawImage(at, image);
    }
    QTRY_COMPARE(screenOf(window), expected);
    // Replaced under the same key.
    QVERIFY(pictures->upload(2, image.mirrored(true, false)));
    QVERIFY(pictures->show(2, at, QRegion(QRect(at, image.size()))));
    {
        QPainter painter(&expected);
        painter.drawImage(at, image.mirrored(true, false));
    }
    QTRY_COMPARE(screenOf(window), expected);
}

void tst_ServerPictures::refusesWhatItCannotKeep()
{
    FlatWindow window;
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto pictures = platform::ServerPictures::create(&window);
    QVERIFY(pictures);
    QImage seeThrough(50, 50, QImage::Format_ARGB32_Premultiplied);
    seeThrough.fill(Qt::transparent);
    QVERIFY(!pictures->upload(0, seeThrough));
    QVERIFY(!pictures->contains(0));
    QVERIFY(!pictures->show(0, QPoint(), QRegion(0, 0, 50, 50)));

    // A picture made for a native window that is gone is not drawn
    // anywhere, the new native window included.
    QVERIFY(pictures->upload(1, pattern(QSize(50, 50))));
    window.destroy();
    QVERIFY(!pictures->show(1, QPoint(), QRegion(0, 0, 50, 50)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!pictures->show(1, QPoint(), QRegion(0, 0, 50, 50)));
}

QTEST_MAIN(tst_ServerPictures)
#include "tst_ServerPictures.moc"
