// MySlider: a left press jumps to the pressed position and goes on as a drag.
#include "widgets/MySlider.h"

#include <QSignalSpy>
#include <QtTest>

// Presses the mouse at chosen points of a slider and checks the value it jumps to, then that the
// press continues as a drag. Other buttons, the arrow key and the wheel are checked to see that
// the jump does not disturb them. The jump rows work from the widget's length and the pointer
// position alone, with a fixed size set before the press.
class tst_MySlider : public QObject
{
    Q_OBJECT
private slots:
    void jump_data();
    void jump();
    void pressStartsDrag();
    void otherButtonsDoNotJump();
    void keyboardAndWheel();
};

void tst_MySlider::jump_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("value");
    // The value is minimum + position x range / length, rounded down: 100 x 100 / 200 = 50, and in
    // the next row 99.5 becomes 99.
    QTest::newRow("h 100 of 200") << Qt::Horizontal << 0 << 100 << 200 << 100 << 50;
    QTest::newRow("h 199 of 200") << Qt::Horizontal << 0 << 100 << 200 << 199 << 99;
    QTest::newRow("h 0") << Qt::Horizontal << 0 << 100 << 200 << 0 << 0;
    QTest::newRow("v top is the maximum") << Qt::Vertical << 0 << 100 << 100 << 0 << 100;
    // Vertical sliders count from the bottom, so position 99 of 100 gives 100 - 99 = 1.
    QTest::newRow("v 99 of 100") << Qt::Vertical << 0 << 100 << 100 << 99 << 1;
    // 10 + 55 x 10 / 100 = 15.5, rounded down to 15.
    QTest::newRow("h 10..20") << Qt::Horizontal << 10 << 20 << 100 << 55 << 15;
    // The product 25 x 2000000000 does not fit into 32 bits, so this row fails if the jump is
    // computed in plain int.
    QTest::newRow("h wide range") << Qt::Horizontal << 0 << 2000000000 << 100 << 25 << 500000000;
}

void tst_MySlider::jump()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, length);
    QFETCH(int, pos);
    QFETCH(int, value);
    MySlider slider;
    slider.setOrientation(orientation);
    slider.setRange(minimum, maximum);
    // valueChanged is emitted only for a real change, so the start value must differ from the
    // expected one. With minimum + 1 the row "v 99 of 100" would already start at its target 1,
    // hence 50 for vertical sliders.
    slider.setValue(minimum == 0 && orientation == Qt::Vertical ? 50 : minimum + 1);
    if (orientation == Qt::Horizontal)
        slider.setFixedSize(length, 20);
    else
        slider.setFixedSize(20, length);
    QSignalSpy spy(&slider, &QSlider::valueChanged);
    const QPoint at = orientation == Qt::Horizontal ? QPoint(pos, 10) : QPoint(10, pos);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, at);
    // The jump is the first change; at the very ends the slider's own press
    // handling may step on from there, as the handle cannot lie under the pointer.
    QVERIFY(spy.count() >= 1);
    QCOMPARE(spy.at(0).at(0).toInt(), value);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, at);
}

void tst_MySlider::pressStartsDrag()
{
    MySlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(200, 20);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    QCOMPARE(slider.value(), 50);
    // The handle is now under the pointer: the press became a drag.
    QVERIFY(slider.isSliderDown());
    // Built by hand to carry the held left button along with the move; without it the slider would
    // not see a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 10), slider.mapToGlobal(QPoint(150, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &move);
    // Only a lower bound, because the exact value depends on the handle size of the style in use.
    QVERIFY(slider.value() > 60);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    QVERIFY(!slider.isSliderDown());
}

void tst_MySlider::otherButtonsDoNotJump()
{
    MySlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setFixedSize(200, 20);
    slider.setValue(30);
    // A left press at this point would jump to 190 x 100 / 200 = 95.
    QTest::mousePress(&slider, Qt::RightButton, Qt::NoModifier, QPoint(190, 10));
    QCOMPARE(slider.value(), 30);
    QTest::mouseRelease(&slider, Qt::RightButton, Qt::NoModifier, QPoint(190, 10));
}

void tst_MySlider::keyboardAndWheel()
{
    MySlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(10);
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(slider.value(), 11);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&slider, &wheel);
    // Only that the wheel changes the value matters here, not by how much or in which direction.
    QVERIFY(slider.value() != 11);
}

QTEST_MAIN(tst_MySlider)
#include "tst_MySlider.moc"
