// The damage-driven desktop capture on a private Xvfb of 3840 x 1080 that
// the tests split into two monitors (the primary one on the left, or on the
// right), with no window manager so that windows stay where they are put.
// Run again on the display's own two monitors with the primary one on the
// right (tests/support/TwoMonitors.h).
#include "cast/CastSettings.h"
#include "cast/desktop_dxgicapture.h"
#include "tests/support/RootPicture.h"

#include <QCursor>
#include <QPainter>
#include <QRasterWindow>
#include <QtTest>

Q_DECLARE_METATYPE(platform::MonitorInfo)
Q_DECLARE_METATYPE(DesktopDuplicationManager::MonitorSource)

namespace {

class SolidWindow : public QRasterWindow
{
public:
    explicit SolidWindow(const QColor &colour) : m_colour(colour)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint);
    }
    void setColour(const QColor &colour)
    {
        m_colour = colour;
        update();
    }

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

const QRect kPrimary(0, 0, 1920, 1080);
const QRect kSecond(1920, 0, 1920, 1080);
const QRect kLeftPlace(100, 120, 240, 160);
const QRect kRightPlace(2000, 100, 200, 100);

QList<platform::MonitorInfo> twoMonitors()
{
    platform::MonitorInfo second{QStringLiteral("second"), kSecond, false};
    platform::MonitorInfo primary{QStringLiteral("primary"), kPrimary, true};
    return {second, primary};  // the primary flag decides, not the order
}

// What the screen shows at a point of the whole desktop.
QRgb screenPixel(QPoint at)
{
    const QImage picture = grabRootArea(QRect(at, QSize(1, 1)));
    return picture.isNull() ? 0 : picture.pixel(0, 0);
}

// Frames until the first one that is not null (the first copy is held back).
unsigned char *firstFrame(desktop_dxgicapture &grabber)
{
    for (int i = 0; i < 3; ++i) {
        if (unsigned char *frame = grabber.grabFrame())
            return frame;
    }
    return nullptr;
}

} // namespace

class tst_desktop_dxgicapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void available();
    void primaryMonitor();
    void unchangedScreen();
    void extendedMonitor();
    void rebuildKeepsPointerFlag();
    void pointerOnThePrimaryMonitor_data();
    void pointerOnThePrimaryMonitor();
    void monitorChangesBetweenLooks_data();
    void monitorChangesBetweenLooks();
    void letterbox_data();
    void letterbox();

private:
    std::unique_ptr<SolidWindow> m_left;
    std::unique_ptr<SolidWindow> m_right;
};

void tst_desktop_dxgicapture::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QCursor::setPos(3800, 1060);
    m_left = std::make_unique<SolidWindow>(Qt::red);
    m_left->setGeometry(kLeftPlace);
    m_left->show();
    m_right = std::make_unique<SolidWindow>(Qt::green);
    m_right->setGeometry(kRightPlace);
    m_right->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_left.get()));
    QVERIFY(QTest::qWaitForWindowExposed(m_right.get()));
    QTRY_COMPARE_WITH_TIMEOUT(screenPixel(kLeftPlace.center()), qRgb(255, 0, 0), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(screenPixel(kRightPlace.center()), qRgb(0, 255, 0), 10000);
}

void tst_desktop_dxgicapture::available()
{
    // Xvfb offers MIT-SHM, DAMAGE and XFIXES.
    QVERIFY(isDxgiAvailable());
    QVERIFY(isDxgiAvailable());
}

void tst_desktop_dxgicapture::primaryMonitor()
{
    desktop_dxgicapture grabber(DuplicationMode::Primary, twoMonitors);
    QCOMPARE(grabber.frameSize(), 0);  // sized by the first grab
    QCOMPARE(grabber.grabFrame(), nullptr);  // the first copy is held back
    QCOMPARE(grabber.frameSize(), 1920 * 1080 * 4);
    unsigned char *frame = grabber.grabFrame();
    QVERIFY(frame);
    QCOMPARE(frame, grabber.frameBuffer());
    QCOMPARE(pixelAt(frame, 1920, kLeftPlace.topLeft()), qRgb(255, 0, 0));
    QCOMPARE(pixelAt(frame, 1920, kLeftPlace.bottomRight()), qRgb(255, 0, 0));
    QVERIFY(pixelAt(frame, 1920, kLeftPlace.topLeft() - QPoint(1, 1)) != qRgb(255, 0, 0));
}

// Nothing repainted: the previous picture without a new copy; a repaint
// elsewhere does not count; a repaint on the monitor gives a new copy.
void tst_desktop_dxgicapture::unchangedScreen()
{
    desktop_dxgicapture grabber(DuplicationMode::Primary, twoMonitors);
    QVERIFY(firstFrame(grabber));
    const int copies = grabber.grabCount();
    unsigned char *frame = grabber.grabFrame();
    QCOMPARE(frame, grabber.frameBuffer());
    QCOMPARE(grabber.grabCount(), copies);
    QCOMPARE(pixelAt(frame, 1920, kLeftPlace.center()), qRgb(255, 0, 0));

    // Repainted on the other monitor, and on the screen before we look.
    m_right->setColour(Qt::yellow);
    QTRY_COMPARE_WITH_TIMEOUT(screenPixel(kRightPlace.center()), qRgb(255, 255, 0), 10000);
    QCOMPARE(grabber.grabFrame(), frame);
    QCOMPARE(grabber.grabCount(), copies);

    m_left->setColour(Qt::blue);
    QTRY_VERIFY_WITH_TIMEOUT(grabber.grabFrame()
                                 && pixelAt(frame, 1920, kLeftPlace.center()) == qRgb(0, 0, 255),
                             10000);
    QVERIFY(grabber.grabCount() > copies);
    m_left->setColour(Qt::red);
    m_right->setColour(Qt::green);
    QTRY_COMPARE_WITH_TIMEOUT(screenPixel(kLeftPlace.center()), qRgb(255, 0, 0), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(screenPixel(kRightPlace.center()), qRgb(0, 255, 0), 10000);
}

void tst_desktop_dxgicapture::extendedMonitor()
{
    desktop_dxgicapture grabber(DuplicationMode::NonPrimary, twoMonitors);
    unsigned char *frame = firstFrame(grabber);
    QVERIFY(frame);
    QCOMPARE(grabber.frameSize(), 1920 * 1080 * 4);
    const QRect place = kRightPlace.translated(-kSecond.topLeft());
    QCOMPARE(pixelAt(frame, 1920, place.topLeft()), qRgb(0, 255, 0));
    QCOMPARE(pixelAt(frame, 1920, place.bottomRight()), qRgb(0, 255, 0));
    QVERIFY(pixelAt(frame, 1920, place.topLeft() - QPoint(1, 1)) != qRgb(0, 255, 0));
    // Nothing of the primary monitor's window.
    QVERIFY(pixelAt(frame, 1920, kLeftPlace.center()) != qRgb(255, 0, 0));
}

// A failure (here: the monitor vanished for one look) makes a new manager,
// which still leaves the pointer out when told to.
void tst_desktop_dxgicapture::rebuildKeepsPointerFlag()
{
    QCursor::setPos(kLeftPlace.center());
    QTRY_COMPARE(QCursor::pos(), kLeftPlace.center());
    auto pointerDrawn = [](const unsigned char *frame) {
        for (int y = kLeftPlace.top(); y <= kLeftPlace.bottom(); ++y) {
            for (int x = kLeftPlace.left(); x <= kLeftPlace.right(); ++x) {
                if (pixelAt(frame, 1920, QPoint(x, y)) != qRgb(255, 0, 0))
                    return true;
            }
        }
        return false;
    };

    int looks = 0;
    auto flaky = [&looks]() {
        return ++looks == 2 ? QList<platform::MonitorInfo>() : twoMonitors();
    };
    desktop_dxgicapture hidden(DuplicationMode::Primary, flaky);
    hidden.setDrawCursor(false);
    QCOMPARE(hidden.grabFrame(), nullptr);  // first copy
    QCOMPARE(hidden.grabFrame(), nullptr);  // no monitor: rebuilt
    unsigned char *frame = firstFrame(hidden);
    QVERIFY(frame);
    QVERIFY(!pointerDrawn(frame));

    desktop_dxgicapture shown(DuplicationMode::Primary, twoMonitors);
    frame = firstFrame(shown);
    QVERIFY(frame);
    QVERIFY(pointerDrawn(frame));
    QCursor::setPos(3800, 1060);
}

// The pointer drawn into the picture of the primary monitor wherever that
// stands on the desktop.
void tst_desktop_dxgicapture::pointerOnThePrimaryMonitor_data()
{
    QTest::addColumn<DesktopDuplicationManager::MonitorSource>("monitors");
    QTest::newRow("primary on the left") << DesktopDuplicationManager::MonitorSource(twoMonitors);
    QTest::newRow("primary on the right") << DesktopDuplicationManager::MonitorSource([] {
        return QList<platform::MonitorInfo>{{QStringLiteral("left"), kPrimary, false},
                                            {QStringLiteral("primary"), kSecond, true}};
    });
    // The whole screen, or in the two-monitor run the right one.
    QTest::newRow("the display's list") << DesktopDuplicationManager::MonitorSource(platform::monitors);
}

void tst_desktop_dxgicapture::pointerOnThePrimaryMonitor()
{
    QFETCH(DesktopDuplicationManager::MonitorSource, monitors);
    const QRect primary = DesktopDuplicationManager::selectOutputs(DuplicationMode::Primary, monitors());
    QVERIFY(!primary.isEmpty());
    const QRect window = primary.contains(kLeftPlace) ? kLeftPlace : kRightPlace;
    const QRgb colour = window == kLeftPlace ? qRgb(255, 0, 0) : qRgb(0, 255, 0);
    QVERIFY(primary.contains(window));
    QCursor::setPos(window.center());
    QTRY_COMPARE(QCursor::pos(), window.center());

    desktop_dxgicapture grabber(DuplicationMode::Primary, monitors);
    unsigned char *frame = firstFrame(grabber);
    QVERIFY(frame);
    QCOMPARE(grabber.frameSize(), primary.width() * primary.height() * 4);
    const QRect inFrame = window.translated(-primary.topLeft());
    int pointerPixels = 0;
    for (int y = inFrame.top(); y <= inFrame.bottom(); ++y) {
        for (int x = inFrame.left(); x <= inFrame.right(); ++x) {
            if (pixelAt(frame, primary.width(), QPoint(x, y)) != colour)
                ++pointerPixels;
        }
    }
    QVERIFY2(pointerPixels > 20, qPrintable(QString::number(pointerPixels)));
    // The window itself is where it is on the monitor.
    QCOMPARE(pixelAt(frame, primary.width(), inFrame.topLeft()), colour);
    QCursor::setPos(3800, 1060);
}

// The monitor list is read twice per grab (for the size, then for the
// copy). When it changes in between, what the grabber hands out, and what it
// keeps over a rebuild, must still be the size frameSize() says.
void tst_desktop_dxgicapture::monitorChangesBetweenLooks_data()
{
    QTest::addColumn<QList<platform::MonitorInfo>>("copyLook");
    QTest::newRow("monitor gone: rebuilt")
        << QList<platform::MonitorInfo>();
    QTest::newRow("former size again: unchanged screen")
        << QList<platform::MonitorInfo>{{QStringLiteral("primary"), kPrimary, true}};
}

void tst_desktop_dxgicapture::monitorChangesBetweenLooks()
{
    QFETCH(QList<platform::MonitorInfo>, copyLook);
    const QList<platform::MonitorInfo> wider{
        {QStringLiteral("primary"), QRect(0, 0, 3840, 1080), true}};
    int looks = 0;
    auto changing = [&]() {
        ++looks;
        if (looks <= 2)
            return twoMonitors();  // the first grab: size, then copy
        return looks == 3 ? wider : copyLook;
    };
    desktop_dxgicapture grabber(DuplicationMode::Primary, changing);
    QCOMPARE(grabber.grabFrame(), nullptr);  // first copy
    const unsigned char *frame = grabber.grabFrame();
    QCOMPARE(grabber.frameSize(), 3840 * 1080 * 4);
    if (!frame)
        frame = grabber.frameBuffer();
    QVERIFY(frame);
    // Every byte of the picture must be readable.
    quint64 sum = 0;
    for (int i = 0; i < grabber.frameSize(); i += 4096)
        sum += frame[i];
    sum += frame[grabber.frameSize() - 1];
    Q_UNUSED(sum);
}

void tst_desktop_dxgicapture::letterbox_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QVector<quint32>>("expected");
    // Source pixels are numbered 1, 2, ... row by row; 0 is black.
    QTest::newRow("same size") << QSize(3, 2) << QSize(3, 2)
                               << QVector<quint32>{1, 2, 3, 4, 5, 6};
    QTest::newRow("portrait into square")
        << QSize(2, 4) << QSize(4, 4)
        << QVector<quint32>{0, 1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0, 7, 8, 0};
    QTest::newRow("portrait into landscape")
        << QSize(2, 4) << QSize(8, 4)
        << QVector<quint32>{0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 3, 4, 0, 0, 0,
                            0, 0, 0, 5, 6, 0, 0, 0, 0, 0, 0, 7, 8, 0, 0, 0};
    QTest::newRow("landscape into square")
        << QSize(4, 2) << QSize(4, 4)
        << QVector<quint32>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
    QTest::newRow("enlarged")
        << QSize(2, 1) << QSize(4, 4)
        << QVector<quint32>{0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 0, 0, 0, 0};
}

void tst_desktop_dxgicapture::letterbox()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(QVector<quint32>, expected);
    QVector<quint32> in(source.width() * source.height());
    for (int i = 0; i < in.size(); ++i)
        in[i] = quint32(i + 1);
    // Stale contents must not survive in the bands.
    QVector<quint32> out(target.width() * target.height(), 0xdeadbeef);
    DesktopDuplicationManager::scaleLetterboxed(
        reinterpret_cast<const unsigned char *>(in.constData()), source.width(), source.height(),
        reinterpret_cast<unsigned char *>(out.data()), target.width(), target.height());
    QCOMPARE(out, expected);
}

QTEST_MAIN(tst_desktop_dxgicapture)
#include "tst_desktop_dxgicapture.moc"
