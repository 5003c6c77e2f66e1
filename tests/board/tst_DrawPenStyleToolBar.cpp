/*
 * Checks the pen-style bar, which offers colour buttons, width buttons and an opacity slider and
 * reports choices through draw_style_color and draw_style_width. The bar keeps a current colour
 * that a colour click, a slider change or setCurrentColor() replaces, and the tests compare it
 * with the checked button, the percentage text and the signals. Spies are usually attached after
 * the preparing steps, so that they hold only the reports under test. Placement sets a made-up
 * screen before building the bar.
 */
#include "board/DrawPenStyleToolBar.h"
#include "widgets/ScreenScale.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

namespace {

// Unpacks the first argument of each recorded signal, oldest first, so that a test can compare the
// whole sequence of reported colours at once.
QList<QColor> colors(const QSignalSpy &spy)
{
    QList<QColor> out;
    for (const QList<QVariant> &args : spy)
        out << args.first().value<QColor>();
    return out;
}

} // namespace

class tst_DrawPenStyleToolBar : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row too, so a screen set by placement() does not affect the tests that
    // read the bar's state.
    void cleanup() { ScreenScale::setScreensForTest({}); }

    void placement_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("sliderPieces");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QRect(1448, 654, 256, 250)
                                     << QStringLiteral("90 10 5 10 10 -5 5 4");
        // At 1366 / 1920 = 0.711 the length 90 becomes 64 and 4 becomes 2. The negative one shows
        // the direction of the cut: -5 gives -3.56 and ends as -3, where rounding down would give
        // -4.
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QRect(1031, 465, 182, 177)
                                    << QStringLiteral("64 7 3 7 7 -3 3 2");
        QTest::newRow("1080 x 1920") << QSize(1080, 1920) << QRect(815, 1494, 144, 140)
                                     << QStringLiteral("50 5 2 5 5 -2 2 2");
    }
    void placement()
    {
        QFETCH(QSize, screen);
        ScreenScale::setScreensForTest({QRect(QPoint(0, 0), screen)});
        DrawPenStyleToolBar bar;
        QTEST(bar.geometry(), "geometry");
        // Compares the complete flag value, so one flag more or less fails the test.
        QCOMPARE(int(bar.windowFlags()), 0x4280b);
        // The slider's lengths, scaled and truncated toward zero, in sheet order.
        QRegularExpression lengths(QStringLiteral("(-?\\d+)px"));
        QStringList found;
        auto it = lengths.globalMatch(bar.opacitySlider()->styleSheet());
        while (it.hasNext()) {
            const QString value = it.next().captured(1);
            if (value != QLatin1String("0"))
                found << value;
        }
        QTEST(found.join(QLatin1Char(' ')), "sliderPieces");
        QVERIFY(bar.opacitySlider()->styleSheet().contains(QStringLiteral("QSlider::handle:horizontal{ heght:")));
    }

    // Red and 8 are checked, the slider is full and nothing is reported
    // before the first click.
    void startState()
    {
        DrawPenStyleToolBar bar;
        QSignalSpy widths(&bar, &DrawPenStyleToolBar::draw_style_width);
        QVERIFY(bar.colorButton(5)->isChecked());
        QVERIFY(bar.widthButton(1)->isChecked());
        QCOMPARE(bar.opacitySlider()->value(), 255);
        QCOMPARE(bar.opacityText(), QStringLiteral("100%"));
        // The starting colour is independent of the checked button: until a colour is clicked or
        // set, slider changes report (18, 68, 235) with the new alpha.
        QCOMPARE(bar.currentColor(), QColor(18, 68, 235));
        QCOMPARE(widths.count(), 0);
        QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("label_rgba"))->text(), QStringLiteral("str_opacity"));
    }

    void percentage_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<QString>("text");
        QTest::newRow("255") << 255 << QStringLiteral("100%");
        // The percentage is cut, not rounded: 254 x 100 / 255 = 99.6 shows 99%, so only 255
        // reaches 100%. In the same way 1 shows 0%.
        QTest::newRow("254") << 254 << QStringLiteral("99%");
        QTest::newRow("128") << 128 << QStringLiteral("50%");
        QTest::newRow("100") << 100 << QStringLiteral("39%");
        QTest::newRow("1") << 1 << QStringLiteral("0%");
        QTest::newRow("0") << 0 << QStringLiteral("0%");
    }
    void percentage()
    {
        DrawPenStyleToolBar bar;
        QFETCH(int, opacity);
        // A slider signals only real changes and starts at 255. Moving it to another value first
        // makes the 255 row pass through the handler instead of doing nothing.
        bar.opacitySlider()->setValue(opacity == 255 ? 254 : 255);
        bar.opacitySlider()->setValue(opacity);
        QTEST(bar.opacityText(), "text");
        QCOMPARE(bar.currentColor().alpha(), opacity);
    }

    // Every value change reports the current colour with the new alpha.
    void draggingTheSliderReportsEveryValue()
    {
        DrawPenStyleToolBar bar;
        QSignalSpy spy(&bar, &DrawPenStyleToolBar::draw_style_color);
        // Starting at 254, one below the initial value, makes each of the 255 steps a real change.
        // Report number i then carries alpha 254 - i, down to 0.
        for (int value = 254; value >= 0; --value)
            bar.opacitySlider()->setValue(value);
        QCOMPARE(spy.count(), 255);
        const QList<QColor> reported = colors(spy);
        for (int i = 0; i < reported.size(); ++i)
            QCOMPARE(reported.at(i), QColor(18, 68, 235, 254 - i));
        QCOMPARE(bar.opacityText(), QStringLiteral("0%"));
    }

    // A colour click reports once at full opacity; after any opacity change
    // it reports the palette colour at 255 and then at the opacity, however
    // many changes came before.
    void colourClicks_data()
    {
        QTest::addColumn<QList<int>>("opacities");
        QTest::addColumn<int>("button");
        QTest::addColumn<QList<QColor>>("reported");
        QTest::newRow("opacity never changed") << QList<int>{} << 2 << QList<QColor>{QColor(255, 254, 0)};
        QTest::newRow("opacity 128") << QList<int>{128} << 2
                                     << QList<QColor>{QColor(255, 254, 0), QColor(255, 254, 0, 128)};
        QTest::newRow("many changes") << QList<int>{10, 200, 3, 128} << 2
                                      << QList<QColor>{QColor(255, 254, 0), QColor(255, 254, 0, 128)};
        // Two equal opaque reports are expected: the second one depends on the slider having been
        // moved, not on its value being below 255.
        QTest::newRow("back to 255") << QList<int>{40, 255} << 7
                                     << QList<QColor>{QColor(235, 30, 235), QColor(235, 30, 235)};
        // Button 5 is checked from the start, but clicking it must still report, since the current
        // colour is not red at that point.
        QTest::newRow("the checked button again") << QList<int>{} << 5 << QList<QColor>{QColor(255, 0, 0)};
    }
    void colourClicks()
    {
        DrawPenStyleToolBar bar;
        QFETCH(QList<int>, opacities);
        for (int value : opacities)
            bar.opacitySlider()->setValue(value);
        // Attached after the slider has moved, because each of those changes sends a report of its
        // own.
        QSignalSpy spy(&bar, &DrawPenStyleToolBar::draw_style_color);
        QFETCH(int, button);
        bar.colorButton(button)->click();
        QFETCH(QList<QColor>, reported);
        QCOMPARE(colors(spy), reported);
        QCOMPARE(bar.currentColor(), reported.last());
        QVERIFY(bar.colorButton(button)->isChecked());
    }

    void widthClicks()
    {
        DrawPenStyleToolBar bar;
        QSignalSpy spy(&bar, &DrawPenStyleToolBar::draw_style_width);
        // Positions 0, 1 and 2 stand for widths 5, 8 and 11. The repeated 1 shows that clicking
        // the checked width reports it again.
        for (int i : {0, 2, 1, 1})
            bar.widthButton(i)->click();
        QCOMPARE(spy.count(), 4);
        QList<int> widths;
        for (const QList<QVariant> &args : spy)
            widths << args.first().toInt();
        QCOMPARE(widths, (QList<int>{5, 11, 8, 8}));
        QVERIFY(bar.widthButton(1)->isChecked());
        QVERIFY(!bar.widthButton(2)->isChecked());
    }

    // The board's reset to red leaves button, slider and percentage alone,
    // and the next opacity change applies to red.
    void setCurrentColor()
    {
        DrawPenStyleToolBar bar;
        bar.colorButton(3)->click();
        bar.opacitySlider()->setValue(100);
        // The click and the slider change above are already done, so the spy sees the single
        // report sent by setCurrentColor().
        QSignalSpy spy(&bar, &DrawPenStyleToolBar::draw_style_color);
        bar.setCurrentColor(QColor(255, 0, 0, 255));
        QCOMPARE(colors(spy), QList<QColor>{QColor(255, 0, 0, 255)});
        QCOMPARE(bar.opacityText(), QStringLiteral("39%"));
        QVERIFY(bar.colorButton(3)->isChecked());
        QCOMPARE(bar.opacitySlider()->value(), 100);
        // The slider still stands at 100, so 90 is a real change. It must combine with the red
        // just set and not with the colour of button 3, although that button is still checked.
        bar.opacitySlider()->setValue(90);
        QCOMPARE(bar.currentColor(), QColor(255, 0, 0, 90));
    }
};

QTEST_MAIN(tst_DrawPenStyleToolBar)
#include "tst_DrawPenStyleToolBar.moc"
