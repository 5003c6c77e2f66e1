// One-window capture on a private Xvfb with openbox, which puts a frame with
// a title bar around every window.
#include "cast/CastSettings.h"
#include "cast/desktop_dccapture.h"
#include "cast/desktop_pwcapture.h"
#include "platform/WindowCapture.h"

#include <QCursor>
#include <QPainter>
#include <QRasterWindow>
#include <QtTest>

#include <memory>

namespace {

class SolidWindow : public QRasterWindow
{
public:
    explicit SolidWindow(const QColor &colour) : m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), m_colour);
    }

private:
    QColor m_colour;
};

QRgb pixelAt(const unsigned char *buffer, int width, QPoint at)
{
    const unsigned char *p = buffer + (static_cast<size_t>(at.y()) * width + at.x()) * 4;
    return qRgb(p[2], p[1], p[0]);
}

// How many pixels of the frame have the colour.
int countColour(const unsigned char *buffer, QSize size, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            count += pixelAt(buffer, size.width(), QPoint(x, y)) == colour;
    }
    return count;
}

QRgb screenPixel(QPoint at)
{
    desktop_dccapture probe(0);
    probe.setDrawCursor(false);
    const unsigned char *frame = probe.grabFrame();
    return frame ? pixelAt(frame, probe.width(), at) : 0;
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

} // namespace

class tst_desktop_pwcapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void coveredWindow();
    void movedWindow();
    void resizedWindow();
    void closedWindow();

private:
    // Waits until the shared window's picture can be read whole.
    unsigned char *settledFrame(desktop_pwcapture &grabber);

    std::unique_ptr<SolidWindow> m_shared;
};

void tst_desktop_pwcapture::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QCursor::setPos(1900, 1070);
}

void tst_desktop_pwcapture::init()
{
    m_shared = std::make_unique<SolidWindow>(Qt::red);
    m_shared->setGeometry(200, 200, 320, 240);
    m_shared->show();
    // A window mapped while the window manager is still starting is now and
    // then never shown (seen once in a few runs on a loaded machine, first
    // test only): map it once more before giving up.
    if (!QTest::qWaitFor([&] { return m_shared->isExposed(); }, 5000)) {
        m_shared->hide();
        m_shared->show();
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_shared->isExposed(), 20000);
    // Framed by the window manager: the frame is larger than the window.
    QTRY_VERIFY_WITH_TIMEOUT(platform::topLevelFrame(m_shared->winId()) != m_shared->winId(), 10000);
}

void tst_desktop_pwcapture::cleanup()
{
    m_shared.reset();
}

unsigned char *tst_desktop_pwcapture::settledFrame(desktop_pwcapture &grabber)
{
    unsigned char *frame = nullptr;
    const QSize size(grabber.width(), grabber.height());
    const bool settled = QTest::qWaitFor(
        [&]() {
            frame = grabber.grabFrame();
            return frame && countColour(frame, size, kRed) >= 320 * 240;
        },
        10000);
    return settled ? frame : nullptr;
}

// The window's own picture, frame included, under another window; and the
// same size that the video sender expects for it.
void tst_desktop_pwcapture::coveredWindow()
{
    SolidWindow cover(Qt::blue);
    cover.setGeometry(150, 150, 500, 400);
    cover.show();
    QTRY_VERIFY_WITH_TIMEOUT(cover.isExposed(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(screenPixel(QPoint(360, 320)), kBlue, 10000);

    desktop_pwcapture grabber(m_shared->winId());
    const QSize frameSize = platform::windowFrameSize(m_shared->winId());
    QCOMPARE(QSize(grabber.width(), grabber.height()), frameSize);
    QVERIFY(frameSize.width() >= 320 && frameSize.height() > 240);  // the title bar
    QCOMPARE(grabber.frameSize(), captureWidth(m_shared->winId()) * captureHeight(m_shared->winId()) * 4);

    unsigned char *frame = settledFrame(grabber);
    QVERIFY(frame);
    QCOMPARE(frame, grabber.frameBuffer());
    QCOMPARE(countColour(frame, frameSize, kRed), 320 * 240);
    QCOMPARE(countColour(frame, frameSize, kBlue), 0);
    // The screen still shows the cover: the capture changed nothing there.
    QCOMPARE(screenPixel(QPoint(360, 320)), kBlue);
}

void tst_desktop_pwcapture::movedWindow()
{
    desktop_pwcapture grabber(m_shared->winId());
    QVERIFY(settledFrame(grabber));
    m_shared->setPosition(900, 500);
    QTRY_COMPARE_WITH_TIMEOUT(screenPixel(QPoint(1000, 600)), kRed, 10000);
    unsigned char *frame = settledFrame(grabber);
    QVERIFY(frame);
    QCOMPARE(countColour(frame, QSize(grabber.width(), grabber.height()), kRed), 320 * 240);
}

// Grown: the old size's top-left part until a new grabber is built, which
// has the new size. Shrunk: no frame.
void tst_desktop_pwcapture::resizedWindow()
{
    desktop_pwcapture grabber(m_shared->winId());
    QVERIFY(settledFrame(grabber));
    const QSize before(grabber.width(), grabber.height());

    m_shared->resize(480, 300);
    QTRY_COMPARE_WITH_TIMEOUT(platform::windowFrameSize(m_shared->winId()),
                              before + QSize(160, 60), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(grabber.grabFrame()
                                 && countColour(grabber.frameBuffer(), before, kRed)
                                        >= 320 * 240,
                             10000);
    QCOMPARE(grabber.frameSize(), before.width() * before.height() * 4);

    desktop_pwcapture grown(m_shared->winId());
    QCOMPARE(QSize(grown.width(), grown.height()), before + QSize(160, 60));
    QTRY_VERIFY_WITH_TIMEOUT(grown.grabFrame()
                                 && countColour(grown.frameBuffer(), before + QSize(160, 60), kRed)
                                        == 480 * 300,
                             10000);

    m_shared->resize(200, 100);
    QTRY_COMPARE_WITH_TIMEOUT(platform::windowFrameSize(m_shared->winId()),
                              before - QSize(120, 140), 10000);
    QCOMPARE(grown.grabFrame(), nullptr);
}

void tst_desktop_pwcapture::closedWindow()
{
    desktop_pwcapture grabber(m_shared->winId());
    QVERIFY(settledFrame(grabber));
    unsigned char *buffer = grabber.frameBuffer();
    const WId id = m_shared->winId();
    m_shared.reset();
    QTRY_COMPARE_WITH_TIMEOUT(platform::windowFrameSize(id), QSize(0, 0), 10000);
    QCOMPARE(grabber.grabFrame(), nullptr);
    QCOMPARE(grabber.frameBuffer(), buffer);  // still valid

    desktop_pwcapture gone(id);
    QCOMPARE(gone.frameSize(), 0);
    QCOMPARE(gone.grabFrame(), nullptr);
}

QTEST_MAIN(tst_desktop_pwcapture)
#include "tst_desktop_pwcapture.moc"
