// CircleLoadingProgressBar: the picture and the loading text side by side.
#include "widgets/CircleLoadingProgressBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QtTest>

// Q_INIT_RESOURCE declares a function where it is used, so it has to expand outside any namespace.
// That is why it sits in a free function that initTestCase() calls.
static void registerResources()
{
    Q_INIT_RESOURCE(res);
}

class tst_CircleLoadingProgressBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerResources(); }
    void layout();
    void setText();
    void stopsWithItsWindow();
};

void tst_CircleLoadingProgressBar::layout()
{
    CircleLoadingProgressBar bar;
    // The cast gives null for any other kind of layout, and the check below then leaves the test
    // before the pointer is used.
    QHBoxLayout *layout = qobject_cast<QHBoxLayout *>(bar.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 4);
    QVERIFY(layout->itemAt(0)->spacerItem());
    QCOMPARE(layout->itemAt(1)->widget(), bar.spinnerLabel());
    QCOMPARE(layout->itemAt(2)->widget(), bar.textLabel());
    QVERIFY(layout->itemAt(3)->spacerItem());
    QCOMPARE(layout->itemAt(1)->alignment(), Qt::AlignHCenter);
    QCOMPARE(bar.spinnerLabel()->movie(), bar.movie());
    QCOMPARE(bar.movie()->fileName(), QStringLiteral(":/res/loader.gif"));
    QCOMPARE(bar.textLabel()->text(), QStringLiteral("str_loading"));
    QCOMPARE(bar.textLabel()->styleSheet(), QStringLiteral("font-size: 20px; font-weight: bold; color: white"));
    QVERIFY(bar.movie()->isValid());
    // The animation runs only while it can be seen.
    QVERIFY(bar.movie()->state() != QMovie::Running);

    // Centred: the spacers share the free width equally.
    bar.resize(600, 80);
    // Showing comes before the width, font and running-state checks: the layout hands out its
    // geometry and the style sheet reaches the label's font when the window is shown.
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.movie()->state(), QMovie::Running);
    const int left = layout->itemAt(0)->geometry().width();
    const int right = layout->itemAt(3)->geometry().width();
    // An odd free width cannot be halved, so 301 spare pixels may split into 150 and 151.
    QVERIFY2(qAbs(left - right) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(left).arg(right)));
    QVERIFY(bar.textLabel()->font().bold());
    QCOMPARE(bar.textLabel()->font().pixelSize(), 20);

    // No events are processed between these calls and the checks, so the movie has to change state
    // within hide() and show() themselves.
    bar.hide();
    QVERIFY(bar.movie()->state() != QMovie::Running);
    bar.show();
    QCOMPARE(bar.movie()->state(), QMovie::Running);
}

// Inside a page that is switched away, or a window that is hidden, the
// animation stops too.
void tst_CircleLoadingProgressBar::stopsWithItsWindow()
{
    QWidget window;
    // The window owns the bar. Only the window is hidden below, so the bar has to react to its
    // parent's visibility.
    auto *bar = new CircleLoadingProgressBar(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(bar->movie()->state(), QMovie::Running);
    window.hide();
    QVERIFY(bar->movie()->state() != QMovie::Running);
}

void tst_CircleLoadingProgressBar::setText()
{
    CircleLoadingProgressBar bar;
    bar.setText(QStringLiteral("Connecting"));
    QCOMPARE(bar.textLabel()->text(), QStringLiteral("Connecting"));
}

QTEST_MAIN(tst_CircleLoadingProgressBar)
#include "tst_CircleLoadingProgressBar.moc"
