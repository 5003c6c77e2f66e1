// CachedMovieLabel: a repeating animation shows the same pixels as a plain
// label, and once a frame is kept its turn repaints no background under it.
#include "tests/widgets/RadarCard.h"
#include "widgets/CachedMovieLabel.h"

#include <QMovie>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

namespace {
using radartest::Card;
const char *const kRadar = radartest::radarMovie();

struct Page
{
    Card card;
    QLabel *label = nullptr;
    QMovie movie{QString::fromLatin1(kRadar)};

    explicit Page(QLabel *l)
        : label(l)
    {
        movie.setCacheMode(QMovie::CacheAll);
        label->setParent(&card);
        label->setScaledContents(true);
        label->setGeometry(40, 30, 150, 95);
        card.resize(240, 160);
    }
    QImage shot() const
    {
        const QPixmap all = card.screen()->grabWindow(card.winId());
        return all.toImage().convertToFormat(QImage::Format_RGB32);
    }
};
} // namespace

class tst_CachedMovieLabel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerRadarResources(); }
    void samePixelsAsAPlainLabel();
    void keptFrameRepaintsNoBackground();
    void translucentBackdropIsNotKept();
};

// Every frame of a turn, kept or not, looks as a plain label shows it, and
// so does the second turn drawn from the kept copies; a resize drops them.
void tst_CachedMovieLabel::samePixelsAsAPlainLabel()
{
    auto *cachedLabel = new CachedMovieLabel;
    Page cached(cachedLabel);
    cachedLabel->setMovie(&cached.movie);
    Page plain(new QLabel);
    plain.label->setMovie(&plain.movie);
    for (Page *page : {&cached, &plain}) {
        page->card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page->card));
    }
    QVERIFY(cached.movie.isValid() && cached.movie.frameCount() > 2);
    const int frames = cached.movie.frameCount();
    for (int turn = 0; turn < 2; ++turn) {
        for (int frame = 0; frame < frames; ++frame) {
            QVERIFY(cached.movie.jumpToFrame(frame) && plain.movie.jumpToFrame(frame));
            QTRY_COMPARE(cached.shot(), plain.shot());
        }
        QCOMPARE(cachedLabel->cachedFrames(), frames);
    }
    cachedLabel->resize(120, 80);
    plain.label->resize(120, 80);
    QCOMPARE(cachedLabel->cachedFrames(), 0);
    for (int frame : {3, 4, 3}) {
        QVERIFY(cached.movie.jumpToFrame(frame) && plain.movie.jumpToFrame(frame));
        QTRY_COMPARE(cached.shot(), plain.shot());
    }
}

void tst_CachedMovieLabel::keptFrameRepaintsNoBackground()
{
    auto *label = new CachedMovieLabel;
    Page page(label);
    label->setMovie(&page.movie);
    page.card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.card));
    const int frames = page.movie.frameCount();
    for (int frame = 0; frame < frames; ++frame)
        QVERIFY(page.movie.jumpToFrame(frame));
    QCOMPARE(label->cachedFrames(), frames);
    QCoreApplication::processEvents(); // the repaints asked for so far
    const int cardPaints = page.card.paints;
    const QImage before = page.shot();
    QVERIFY(page.movie.jumpToFrame(frames / 2));
    QTRY_VERIFY(page.shot() != before);
    QCOMPARE(page.card.paints, cardPaints);
}

// On a see-through window what lies behind a see-through picture is the
// desktop's, not the label's to keep: it paints as a plain label.
void tst_CachedMovieLabel::translucentBackdropIsNotKept()
{
    auto *label = new CachedMovieLabel;
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(240, 160);
    label->setParent(&window);
    label->setGeometry(40, 30, 150, 95);
    QMovie movie{QStringLiteral(":/res/loader.gif")};
    label->setMovie(&movie);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(movie.frameCount() > 2);
    for (int frame = 0; frame < 3; ++frame)
        QVERIFY(movie.jumpToFrame(frame));
    QCOMPARE(label->cachedFrames(), 0);
    QVERIFY(!label->testAttribute(Qt::WA_OpaquePaintEvent));
}

QTEST_MAIN(tst_CachedMovieLabel)
#include "tst_CachedMovieLabel.moc"
