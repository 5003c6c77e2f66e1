// ZSlider: the sheet it builds for a table of screens, and left clicks
// reported as jump requests instead of moving the handle.
#include "widgets/ScreenScale.h"
#include "widgets/ZSlider.h"

#include <QSignalSpy>
#include <QtTest>

// Each test builds its own slider. Tests with a _data partner run once per row of that table, and
// the rest run once.
class tst_ZSlider : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test row, so a screen table set by style() cannot change the sizes seen by
    // a later test.
    void cleanup() { ScreenScale::setScreensForTest({}); }
    void style_data();
    void style();
    void colour();
    void jump_data();
    void jump();
    void otherButtons();
    void zeroWidth();
    void keyboardStillWorks();
};

void tst_ZSlider::style_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QString>("expected");
    // The shorter side sets the scale. 1080 gives the design sizes, while 1440 gives 4/3 of them:
    // groove 6 to 8, radius 3 to 4, handle 13 to 17.33, written as 17.
    QTest::newRow("1920x1080")
        << QRect(0, 0, 1920, 1080)
        << QStringLiteral(
               "QSlider::groove:horizontal,QSlider::add-page:horizontal{background:#808080;height:6px;"
               "border-radius:3px;}QSlider::sub-page:horizontal{height:6px;border-radius:3px;background:"
               "qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #dc4b29, stop:1 #dc4b29);}"
               "QSlider::handle:horizontal{width:13px;margin-top:-3px;margin-bottom:-3px;border-radius:6px;"
               "background:qradialgradient(spread:pad, cx:1, cy:1, radius:1, fx:1, fy:1,stop:0 #dc4b29, "
               "stop:1 #dc4b29);}");
    QTest::newRow("2560x1440")
        << QRect(0, 0, 2560, 1440)
        << QStringLiteral(
               "QSlider::groove:horizontal,QSlider::add-page:horizontal{background:#808080;height:8px;"
               "border-radius:4px;}QSlider::sub-page:horizontal{height:8px;border-radius:4px;background:"
               "qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #dc4b29, stop:1 #dc4b29);}"
               "QSlider::handle:horizontal{width:17px;margin-top:-4px;margin-bottom:-4px;border-radius:8px;"
               "background:qradialgradient(spread:pad, cx:1, cy:1, radius:1, fx:1, fy:1,stop:0 #dc4b29, "
               "stop:1 #dc4b29);}");
}

void tst_ZSlider::style()
{
    QFETCH(QRect, screen);
    QFETCH(QString, expected);
    // Must come before the slider is made, because the constructor already builds the sheet text
    // from the screen sizes.
    ScreenScale::setScreensForTest({screen});
    ZSlider slider;
    QCOMPARE(slider.styleText(), expected);
    QCOMPARE(slider.styleSheet(), QString()); // built, not applied
    QCOMPARE(slider.applyStyle(), 0);
    QCOMPARE(slider.styleSheet(), expected);
    // A second call must replace the text rather than append to it.
    slider.applyStyle();
    QCOMPARE(slider.styleText(), expected);

    // A portrait screen of 1080 pixels' width gives the design sizes.
    ScreenScale::setScreensForTest({QRect(0, 0, 1080, 1920)});
    // The table changed after the constructor built its text, so the text has to be built again.
    // Scaling by the height of 1920 would give a groove of about 11px here instead of 6px.
    slider.buildStyle();
    QVERIFY(slider.styleText().contains(QStringLiteral("width:13px;margin-top:-3px;")));
    QVERIFY(slider.styleText().contains(QStringLiteral("height:6px;")));
}

void tst_ZSlider::colour()
{
    ZSlider slider;
    // The colour is passed without "#", which the sheet adds itself.
    QCOMPARE(slider.setColor(QStringLiteral("00ff00")), 0);
    QVERIFY(!slider.styleText().contains(QStringLiteral("00ff00"))); // only after applyStyle
    slider.applyStyle();
    // Two gradients with two stops each, on the sub-page and on the handle, make four uses. The
    // grey of the groove is not part of the settable colour.
    QCOMPARE(slider.styleSheet().count(QStringLiteral("#00ff00")), 4);
    QVERIFY(!slider.styleSheet().contains(QStringLiteral("dc4b29")));
    QVERIFY(slider.styleSheet().contains(QStringLiteral("background:#808080;")));
}

void tst_ZSlider::jump_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("value");
    // The value is minimum + (maximum - minimum) * x / width, so 100 * 50 / 200 = 25.
    QTest::newRow("x 50 of 200") << 0 << 100 << 200 << 50 << 25;
    QTest::newRow("x 0") << 0 << 100 << 200 << 0 << 0;
    QTest::newRow("x 200") << 0 << 100 << 200 << 200 << 100;
    // The exact result is 15.5, and the fraction is dropped.
    QTest::newRow("10..20") << 10 << 20 << 100 << 55 << 15;
    // 2000000000 * 50 does not fit in 32 bits, so this row fails if the product is computed as a
    // plain int.
    QTest::newRow("wide range") << 0 << 2000000000 << 100 << 50 << 1000000000;
}

void tst_ZSlider::jump()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, width);
    QFETCH(int, x);
    QFETCH(int, value);
    ZSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(minimum, maximum);
    slider.setFixedSize(width, 20);
    slider.setValue(minimum);
    QSignalSpy spy(&slider, &ZSlider::jumpClicked);
    // The press logs this debug text. An expected message that never arrives fails the test, so
    // the log line and this one must change together.
    QTest::ignoreMessage(QtDebugMsg, "??");
    // A y of 10 keeps the point from being null in the row with x 0. QTest replaces a null point
    // by the widget's centre.
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), value);
    // The slider itself does not move: the receiver of jumpClicked does that.
    QCOMPARE(slider.value(), minimum);
    // The base class must not have started a drag, or later mouse moves would pull the handle
    // along.
    QVERIFY(!slider.isSliderDown());
}

void tst_ZSlider::otherButtons()
{
    ZSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setFixedSize(200, 20);
    slider.setValue(30);
    QSignalSpy spy(&slider, &ZSlider::jumpClicked);
    // Position 150 of 200 would map to 75, well away from 30, so either a report or a moved handle
    // would show.
    QTest::mousePress(&slider, Qt::RightButton, Qt::NoModifier, QPoint(150, 10));
    QTest::mousePress(&slider, Qt::MiddleButton, Qt::NoModifier, QPoint(150, 10));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(slider.value(), 30);
}

void tst_ZSlider::zeroWidth()
{
    ZSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setFixedSize(0, 20);
    QSignalSpy spy(&slider, &ZSlider::jumpClicked);
    // The position cannot be divided by a width of 0, so the press must be dropped without a
    // signal. sendEvent hands it straight to the slider, with no hit test that an empty widget
    // could not pass.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 5), QPointF(0, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &press);
    QCOMPARE(spy.count(), 0);
}

void tst_ZSlider::keyboardStillWorks()
{
    ZSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(10);
    // Only mouse presses are redirected. The arrow key still adds the single step of 1 to the
    // value.
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(slider.value(), 11);
}

// The Q_OBJECT class lives in this .cpp, so its .moc has to be included after it or the
// meta-object code is missing at link time.
QTEST_MAIN(tst_ZSlider)
#include "tst_ZSlider.moc"
