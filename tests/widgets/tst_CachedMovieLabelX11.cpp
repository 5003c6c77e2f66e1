// CachedMovieLabel on a real X server: once its frames are kept there, a turn
// is a copy on the server that puts the same pixels on the screen as Qt's
// own paint and repaints nothing; a widget of the window over the label, or
// an expose of the window, brings Qt's paint back. A running movie's turns
// go on from a thread of their own while the GUI thread sleeps, and come
// back to the movie when the window changes under them. Registered at the
// scale factors 1 and 2 (turns on the server) and 1.96 (a fractional ratio:
// Qt paints every turn).
#include "tests/support/TestCompositor.h"
#include "tests/widgets/PaintCounting.h"
#include "tests/widgets/RadarCard.h"
#include "widgets/CachedMovieLabel.h"

#include <QMovie>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <thread>

namespace {
using radartest::Card;
const char *const kRadar = radartest::radarMovie();

using CountingLabel = PaintCounting<CachedMovieLabel>;
using CountingPlainLabel = PaintCounting<QLabel>;

struct Page
{
    Card card;
    QLabel *label = nullptr;
    QMovie movie{QString::fromLatin1(kRadar)};

    Page(QLabel *l, QPoint at)
        : label(l)
    {
        movie.setCacheMode(QMovie::CacheAll);
        label->setParent(&card);
        label->setScaledContents(true);
        label->setGeometry(40, 30, 150, 95);
        card.setGeometry(QRect(at, QSize(240, 160)));
    }
    // What the X server shows of the window.
    QImage shot() const
    {
        const QPixmap all = card.screen()->grabWindow(card.winId());
        return all.toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The cached page and a plain one beside it, both on the screen.
struct Pair
{
    CountingLabel *cachedLabel = new CountingLabel;
    Page cached{cachedLabel, QPoint(0, 0)};
    CountingPlainLabel *plainLabel = new CountingPlainLabel;
    Page plain{plainLabel, QPoint(300, 0)};

    explicit Pair(bool translucent = false)
    {
        // A see-through window (32-bit visual) whose card is opaque.
        cached.card.setAttribute(Qt::WA_TranslucentBackground, translucent);
        plain.card.setAttribute(Qt::WA_TranslucentBackground, translucent);
        cachedLabel->setMovie(&cached.movie);
        plainLabel->setMovie(&plain.movie);
    }

    bool show()
    {
        for (Page *page : {&cached, &plain}) {
            page->card.show();
            if (!QTest::qWaitForWindowExposed(&page->card))
                return false;
        }
        return cached.movie.isValid() && cached.movie.frameCount() > 2;
    }
    bool jumpTo(int frame) { return cached.movie.jumpToFrame(frame) && plain.movie.jumpToFrame(frame); }
    // Turns both to frame and waits until the plain label has painted it, so
    // that a comparison of the screens cannot pass on two old frames.
    bool turnTo(int frame)
    {
        const int paints = plainLabel->paints;
        if (!jumpTo(frame))
            return false;
        return QTest::qWaitFor([&] { return plainLabel->paints > paints; });
    }
    // Turns once through the cycle (every frame is kept where it can be)
    // and lets every repaint asked for so far happen.
    bool turnCycle()
    {
        for (int frame = 0; frame < cached.movie.frameCount(); ++frame)
            if (!jumpTo(frame))
                return false;
        QCoreApplication::processEvents();
        return true;
    }
};

// A red widget of the card over the label's right part.
struct RedSibling : QWidget
{
    explicit RedSibling(QWidget *card)
        : QWidget(card)
    {
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::red));
        setGeometry(150, 60, 60, 40);
    }
    // A device pixel of the window inside it.
    QPoint inside() const { return (QPointF(170, 70) * devicePixelRatioF()).toPoint(); }
};

// A black window over another one, shown.
struct Cover : QWidget
{
    explicit Cover(const QRect &geometry)
    {
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::black));
        setGeometry(geometry);
        show();
    }
};

// The label's own pixels on the screen.
QImage labelArea(const Page &page)
{
    const qreal ratio = page.card.devicePixelRatioF();
    const QRect area = page.label->geometry();
    return page.shot().copy(QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toRect());
}

bool turnsOnServerExpected(const QWidget &w)
{
    const qreal ratio = w.devicePixelRatioF();
    return std::abs(ratio - std::round(ratio)) < 1e-9;
}

using ImageKeys = std::set<qint64>;
qint64 imageKey(const QImage &image)
{
    return qint64(qHashBits(image.constBits(), size_t(image.sizeInBytes())));
}

// The plain label's pictures of every frame, as Qt paints them.
ImageKeys everyFrame(Pair &pair)
{
    ImageKeys frames;
    for (int frame = 0; frame < pair.plain.movie.frameCount(); ++frame) {
        if (!pair.turnTo(frame))
            return {};
        QCoreApplication::processEvents();
        frames.insert(imageKey(labelArea(pair.plain)));
    }
    return frames;
}

// Shots of the label's area taken while the GUI thread does nothing else:
// no event is handled between them.
std::vector<QImage> shotsWithoutEvents(const Page &page, int count, int intervalMs)
{
    std::vector<QImage> shots;
    for (int i = 0; i < count; ++i) {
        shots.push_back(labelArea(page));
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    return shots;
}

int distinct(const std::vector<QImage> &shots)
{
    ImageKeys keys;
    for (const QImage &shot : shots)
        keys.insert(imageKey(shot));
    return int(keys.size());
}

// Starts the cached page's movie and waits until its turns run on the
// label's own thread (after one turn round the cycle).
bool runOnOwnThread(Pair &pair)
{
    pair.cached.movie.start();
    return QTest::qWaitFor([&] { return pair.cachedLabel->turnsOnOwnThread(); }, 10000);
}
} // namespace

class tst_CachedMovieLabelX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void samePixelsAsQtPaint();
    void exposeShowsTheCurrentFrame();
    void widgetOverTheLabelIsKept();
    void translucentWindowOnACompositor();
    void runningMovieTurnsWithoutTheGuiThread();
    void changesHandTheTurnsBack_data();
    void changesHandTheTurnsBack();
    void uncoveredWindowTurnsOn();
    void movieDeletedWhileTurning();
};

void tst_CachedMovieLabelX11::initTestCase()
{
    registerRadarResources();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs the X11 platform");
}

// Every frame of the second turn round the cycle shows on the screen as a
// plain label shows it, and (where the server turns it) without a paint of
// the label or the window.
void tst_CachedMovieLabelX11::samePixelsAsQtPaint()
{
    Pair pair;
    QVERIFY(pair.show());
    QVERIFY(pair.turnCycle());
    const bool onServer = turnsOnServerExpected(pair.cached.card);
    QCOMPARE(pair.cachedLabel->cachedFrames(), onServer ? pair.cached.movie.frameCount() : 0);
    QCOMPARE(pair.cachedLabel->turnsOnServer(), onServer);
    const int labelPaints = pair.cachedLabel->paints;
    const int cardPaints = pair.cached.card.paints;
    const int frames = pair.cached.movie.frameCount();
    for (int frame = 0; frame < frames; ++frame) {
        QVERIFY(pair.turnTo(frame));
        QTRY_COMPARE(pair.cached.shot(), pair.plain.shot());
    }
    if (onServer) {
        QCOMPARE(pair.cachedLabel->paints, labelPaints);
        QCOMPARE(pair.cached.card.paints, cardPaints);
    } else {
        QVERIFY(pair.cachedLabel->paints > labelPaints);
    }
}

// The backing store keeps the frame Qt painted last; when the window is
// uncovered it must show the frame of the latest turn, not that one.
void tst_CachedMovieLabelX11::exposeShowsTheCurrentFrame()
{
    Pair pair;
    QVERIFY(pair.show());
    QVERIFY(pair.turnCycle());
    const int frames = pair.cached.movie.frameCount();
    for (int frame : {frames / 2, frames / 2 + 1}) {
        QVERIFY(pair.turnTo(frame));
        QTRY_COMPARE(pair.cached.shot(), pair.plain.shot());
        Cover cover(pair.cached.card.geometry());
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTRY_VERIFY(pair.cached.shot() != pair.plain.shot());
        cover.hide();
        QTRY_COMPARE(pair.cached.shot(), pair.plain.shot());
    }
}

// A sibling raised over part of the label stays on the screen through the
// turns (Qt paints them, and no frame is kept with it); lowered under it, the
// server turns them again, with the sibling in the backdrop.
void tst_CachedMovieLabelX11::widgetOverTheLabelIsKept()
{
    Pair pair;
    RedSibling sibling(&pair.cached.card);
    sibling.show();
    QVERIFY(pair.show());
    QVERIFY(pair.turnCycle());
    // Kept, the frames would show the sibling after it has gone.
    QCOMPARE(pair.cachedLabel->cachedFrames(), 0);
    const QPoint inSibling = sibling.inside();
    const int frames = pair.cached.movie.frameCount();
    const int labelPaints = pair.cachedLabel->paints;
    for (int frame = 0; frame < frames; frame += 5) {
        QVERIFY(pair.cached.movie.jumpToFrame(frame));
        QCOMPARE(QColor(pair.cached.shot().pixel(inSibling)), QColor(Qt::red));
        QCoreApplication::processEvents();
        QCOMPARE(QColor(pair.cached.shot().pixel(inSibling)), QColor(Qt::red));
    }
    QVERIFY(pair.cachedLabel->paints > labelPaints);

    if (!turnsOnServerExpected(pair.cached.card))
        return;
    sibling.lower();
    QVERIFY(pair.turnCycle());
    QCOMPARE(pair.cachedLabel->cachedFrames(), frames);
    const int paintsLowered = pair.cachedLabel->paints;
    for (int frame = 0; frame < frames; frame += 5) {
        QVERIFY(pair.turnTo(frame));
        QTRY_COMPARE(labelArea(pair.cached), labelArea(pair.plain));
    }
    QCOMPARE(pair.cachedLabel->paints, paintsLowered);
}

// On a compositing desktop the main window is see-through (a 32-bit visual)
// while its card under the radar is opaque: the server turns it there too.
void tst_CachedMovieLabelX11::translucentWindowOnACompositor()
{
    if (!TestCompositor::installed())
        QSKIP("xcompmgr is not installed");
    TestCompositor compositor;
    QVERIFY(compositor.start());
    Pair pair(true);
    QVERIFY(pair.show());
    QVERIFY(pair.cached.card.windowHandle()->format().hasAlpha());
    QVERIFY(pair.turnCycle());
    const bool onServer = turnsOnServerExpected(pair.cached.card);
    QCOMPARE(pair.cachedLabel->turnsOnServer(), onServer);
    const int labelPaints = pair.cachedLabel->paints;
    for (int frame = 0; frame < pair.cached.movie.frameCount(); frame += 3) {
        QVERIFY(pair.turnTo(frame));
        QTRY_COMPARE(labelArea(pair.cached), labelArea(pair.plain));
    }
    if (onServer)
        QCOMPARE(pair.cachedLabel->paints, labelPaints);
}

// Once round the cycle, the turns go on while the GUI thread sleeps, each
// picture one that Qt paints for a frame; the movie meanwhile stays running.
void tst_CachedMovieLabelX11::runningMovieTurnsWithoutTheGuiThread()
{
    Pair pair;
    QVERIFY(pair.show());
    if (!turnsOnServerExpected(pair.cached.card))
        QSKIP("Qt paints every turn at a fractional ratio");
    QCOMPARE(pair.cached.movie.loopCount(), -1);
    const ImageKeys frames = everyFrame(pair);
    QCOMPARE(int(frames.size()), pair.cached.movie.frameCount());
    QVERIFY(runOnOwnThread(pair));
    QCOMPARE(pair.cached.movie.state(), QMovie::Running);
    const int paints = pair.cachedLabel->paints + pair.cached.card.paints;
    // 25 shots 20 ms apart: about eight turns of 60 ms.
    const std::vector<QImage> shots = shotsWithoutEvents(pair.cached, 25, 20);
    QVERIFY2(distinct(shots) >= 5, qPrintable(QString::number(distinct(shots))));
    for (const QImage &shot : shots)
        QVERIFY(frames.count(imageKey(shot)));
    QCoreApplication::processEvents();
    QCOMPARE(pair.cachedLabel->paints + pair.cached.card.paints, paints);
}

// What can reach the label ends the thread's turns at once: nothing it
// draws lands on a widget shown over the label, or where the label was, or
// on a paused movie's frame; the movie then turns the label again.
void tst_CachedMovieLabelX11::changesHandTheTurnsBack_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("widget shown over the label") << "sibling";
    QTest::newRow("widget under the label raised") << "raise";
    QTest::newRow("the label's parent moved") << "move";
    QTest::newRow("movie paused") << "pause";
}

void tst_CachedMovieLabelX11::changesHandTheTurnsBack()
{
    QFETCH(QString, change);
    Pair pair;
    RedSibling sibling(&pair.cached.card);
    // The label in a holder of its own: moving the holder moves the label
    // within the window without a move event of the label's.
    auto *holder = new QWidget(&pair.cached.card);
    holder->setGeometry(0, 0, 240, 160);
    pair.cachedLabel->setParent(holder);
    // Hidden above the label, or shown under it (in the kept frames'
    // backdrop) to be raised.
    sibling.setVisible(change == "raise");
    if (change == "raise")
        sibling.lower();
    else
        sibling.raise();
    QVERIFY(pair.show());
    if (!turnsOnServerExpected(pair.cached.card))
        QSKIP("Qt paints every turn at a fractional ratio");
    QVERIFY(runOnOwnThread(pair));

    const qreal ratio = pair.cached.card.devicePixelRatioF();
    const QPoint inSibling = sibling.inside();
    const QPoint leftBehind = (QPointF(45, 35) * ratio).toPoint(); // in the label before it moves
    if (change == "sibling")
        sibling.show();
    else if (change == "raise")
        sibling.raise();
    else if (change == "move")
        holder->move(20, 20);
    else
        pair.cached.movie.setPaused(true);
    QVERIFY(!pair.cachedLabel->turnsOnOwnThread());
    QCOMPARE(pair.cached.movie.speed(), 100);
    QTest::qWait(150); // Qt's repaints
    const QImage settled = pair.cached.shot();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const QImage later = pair.cached.shot();
    if (change == "sibling" || change == "raise")
        QCOMPARE(QColor(later.pixel(inSibling)), QColor(Qt::red));
    else if (change == "move")
        QCOMPARE(QColor(later.pixel(leftBehind)), QColor(settled.pixel(leftBehind)));
    else
        QCOMPARE(later, settled);

    if (change == "pause") {
        QTest::qWait(300);
        QCOMPARE(pair.cached.shot(), settled);
        pair.cached.movie.setPaused(false);
    }
    // The movie turns the label again; with nothing over it, it hands its
    // turns to the thread once more.
    const QImage before = labelArea(pair.cached);
    QTRY_VERIFY(labelArea(pair.cached) != before);
    if (change == "sibling" || change == "raise") {
        QCOMPARE(QColor(pair.cached.shot().pixel(inSibling)), QColor(Qt::red));
        QTest::qWait(2000);
        QVERIFY(!pair.cachedLabel->turnsOnOwnThread());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(pair.cachedLabel->turnsOnOwnThread(), 10000);
    }
}

// Covered and uncovered while the thread turns: the window shows turning
// frames again, each one Qt paints, and not the backing store's old one.
void tst_CachedMovieLabelX11::uncoveredWindowTurnsOn()
{
    Pair pair;
    QVERIFY(pair.show());
    if (!turnsOnServerExpected(pair.cached.card))
        QSKIP("Qt paints every turn at a fractional ratio");
    const ImageKeys frames = everyFrame(pair);
    QVERIFY(runOnOwnThread(pair));
    {
        Cover cover(pair.cached.card.geometry());
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTRY_COMPARE(QColor(labelArea(pair.cached).pixel(5, 5)), QColor(Qt::black));
    }
    QTRY_VERIFY(frames.count(imageKey(labelArea(pair.cached))));
    QTRY_VERIFY_WITH_TIMEOUT(pair.cachedLabel->turnsOnOwnThread(), 10000);
    const std::vector<QImage> shots = shotsWithoutEvents(pair.cached, 15, 20);
    QVERIFY(distinct(shots) >= 3);
    for (const QImage &shot : shots)
        QVERIFY(frames.count(imageKey(shot)));
}

// The movie goes while its turns run on the thread: they end with it.
void tst_CachedMovieLabelX11::movieDeletedWhileTurning()
{
    auto *label = new CountingLabel;
    Page page(label, QPoint(0, 0));
    auto *movie = new QMovie(QString::fromLatin1(kRadar));
    movie->setCacheMode(QMovie::CacheAll);
    label->setMovie(movie);
    page.card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.card));
    if (!turnsOnServerExpected(page.card))
        QSKIP("Qt paints every turn at a fractional ratio");
    movie->start();
    QTRY_VERIFY_WITH_TIMEOUT(label->turnsOnOwnThread(), 10000);
    delete movie;
    QVERIFY(!label->turnsOnOwnThread());
    QTest::qWait(100);
    const QImage still = labelArea(page);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QCOMPARE(labelArea(page), still);
}

QTEST_MAIN(tst_CachedMovieLabelX11)
#include "tst_CachedMovieLabelX11.moc"
