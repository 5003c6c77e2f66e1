/*
 * Checks the small floating control strip and the picker that unfolds above it: their sizes per
 * screen, the signals sent by their buttons, and how the picker follows the strip when it unfolds,
 * folds, moves or is dragged. Choices made in the picker are observed as SignalColor and
 * SignalValue on the strip. Each test builds an owner window first and the strip second, since
 * clearing depends on whether the owner is shown. Animated steps are polled with the QTRY macros,
 * while immediate ones are compared directly.
 */
#include "board/DrawControlSimpleDialog.h"
#include "board/DrawControlSimpleDialogTool.h"
#include "widgets/ScreenScale.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Delivers a mouse event straight to the widget and returns once it is handled, so the caller can
// check the result on the next line. The caller gives a desktop position, and the local one is
// worked out anew each time because the handle moves along with the strip during a drag.
void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint global)
{
    QMouseEvent event(type, w->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// The strip's owner: the older board window in the program.
struct Owner
{
    // Stays hidden unless a test shows it, which buttons() relies on. An Owner is declared before
    // the strip so that it is destroyed after it; the strip was given a pointer to this window.
    QWidget window;
    Owner() { window.resize(100, 100); }
};

} // namespace

class tst_DrawControlSimpleDialog : public QObject
{
    Q_OBJECT

private slots:
    // Tests that set no screen use the literal sizes 250, 50 and 58. Those belong to the lower
    // limit S = 250, so they presume a screen no wider than about 1920.
    void cleanup() { ScreenScale::setScreensForTest({}); }

    void sizes_data();
    void sizes();
    void buttons();
    void colourChoices_data();
    void colourChoices();
    void sizeChoices();
    void penButtonUnfoldsAndFoldsThePicker();
    void pickerFollowsTheStrip();
    void dragFoldsToTheHandleAndHidesThePicker();
};

void tst_DrawControlSimpleDialog::sizes_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("normal");
    QTest::addColumn<QSize>("folded");
    QTest::addColumn<int>("pickerHeight");
    // S = max(250, 0.1302 x width); the strip is S x 0.2 S, the picker 0.232 S high.
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(250, 50) << QSize(50, 50) << 58;
    QTest::newRow("1366 x 768") << QSize(1366, 768) << QSize(250, 50) << QSize(50, 50) << 58;
    QTest::newRow("portrait 1080 x 1920") << QSize(1080, 1920) << QSize(250, 50) << QSize(50, 50) << 58;
    // Above the lower limit the fractions are cut off: 0.1302 x 2560 = 333.3 gives 333, a fifth of
    // it gives 66, and 0.232 of it gives 77.
    QTest::newRow("2560 x 1440") << QSize(2560, 1440) << QSize(333, 66) << QSize(66, 66) << 77;
    QTest::newRow("3840 x 2160") << QSize(3840, 2160) << QSize(499, 99) << QSize(99, 99) << 115;
}

void tst_DrawControlSimpleDialog::sizes()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, normal);
    QFETCH(QSize, folded);
    QFETCH(int, pickerHeight);
    ScreenScale::setScreensForTest({QRect(QPoint(0, 0), screen)});
    Owner owner;
    DrawControlSimpleDialog strip(&owner.window);
    QCOMPARE(strip.size(), normal);
    QCOMPARE(strip.normalSize(), normal);
    QCOMPARE(strip.foldedSize(), folded);
    const int side = folded.height();
    QCOMPARE(strip.findChild<QWidget *>("widget_move")->geometry(), QRect(0, 0, side, side));
    // The button area starts where the handle ends and takes four fifths of the width in whole
    // numbers. For 250 that is 200 and fills the strip exactly; for 333 it is 266, which with the
    // handle's 66 leaves one column over.
    QCOMPARE(strip.findChild<QWidget *>("widget_context")->geometry(),
             QRect(side, 0, normal.width() * 4 / 5, side));
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // Masking first means that these flags must be present while others may be set too.
    QCOMPARE(strip.windowFlags() & flags, flags);
    QCOMPARE(strip.picker()->windowFlags() & flags, flags);
    QCOMPARE(strip.picker()->unfoldedSize(), QSize(normal.width(), pickerHeight));
    // The picker starts folded, at full width and no height; unfolding changes its height.
    QCOMPARE(strip.picker()->size(), QSize(normal.width(), 0));
    QVERIFY(strip.isHidden());
}

void tst_DrawControlSimpleDialog::buttons()
{
    Owner owner;
    DrawControlSimpleDialog strip(&owner.window);
    strip.show();
    QSignalSpy clear(&strip, &DrawControlSimpleDialog::SignalClear);
    QSignalSpy close(&strip, &DrawControlSimpleDialog::SignalClose);
    QSignalSpy colour(&strip, &DrawControlSimpleDialog::SignalColor);
    QSignalSpy value(&strip, &DrawControlSimpleDialog::SignalValue);

    // Save does nothing; clear only while the owner window is shown.
    strip.saveButton()->click();
    // The strip is visible here but its owner is not, and the owner is what decides.
    strip.clearButton()->click();
    QCOMPARE(clear.count() + close.count() + colour.count() + value.count(), 0);
    owner.window.show();
    strip.clearButton()->click();
    QCOMPARE(clear.count(), 1);

    // Escape does not close the strip; the hide button hides it and the picker.
    QTest::keyClick(&strip, Qt::Key_Escape);
    QVERIFY(strip.isVisible());
    // Shown directly instead of through the pen button, so that no animation is running when the
    // hide button is tested.
    strip.picker()->show();
    strip.hideButton()->click();
    QVERIFY(strip.isHidden());
    QVERIFY(strip.picker()->isHidden());
    // A single close report for the whole test also proves that Escape sent none.
    QCOMPARE(close.count(), 1);
}

void tst_DrawControlSimpleDialog::colourChoices_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    // Ids count from 0 while object names count from 1, so id 0 is btn_color_1. The row's name
    // doubles as the expected object name.
    QTest::newRow("btn_color_1") << 0 << "#000000" << QColor(0, 0, 0);
    QTest::newRow("btn_color_2") << 1 << "#ff0000" << QColor(255, 0, 0);
    QTest::newRow("btn_color_3") << 2 << "#0000ff" << QColor(0, 0, 255);
    QTest::newRow("btn_color_4") << 3 << "#008000" << QColor(0, 128, 0);
    QTest::newRow("btn_color_5") << 4 << "#ffa500" << QColor(255, 165, 0);
    QTest::newRow("btn_color_6") << 5 << "#ffff00" << QColor(255, 255, 0);
    QTest::newRow("btn_color_7") << 6 << "#ffffff" << QColor(255, 255, 255);
    QTest::newRow("btn_color_8") << 7 << "#00ff7f" << QColor(0, 255, 127);
}

void tst_DrawControlSimpleDialog::colourChoices()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QColor, color);
    Owner owner;
    DrawControlSimpleDialog strip(&owner.window);
    DrawControlSimpleDialogTool *picker = strip.picker();
    // Red, id 1, is checked from the start. The btn_color_2 row therefore clicks a button that is
    // already checked and still expects one report.
    QVERIFY(picker->colorButton(1)->isChecked());
    QSignalSpy judged(picker, &DrawControlSimpleDialogTool::colorJudge);
    QSignalSpy colour(&strip, &DrawControlSimpleDialog::SignalColor);
    QPushButton *button = picker->colorButton(id);
    QCOMPARE(button->objectName(), QString(QTest::currentDataTag()));
    button->click();
    QCOMPARE(judged.count(), 1);
    QCOMPARE(judged.first().at(1).toString(), name);
    QCOMPARE(colour.count(), 1);
    QCOMPARE(colour.first().first().value<QColor>(), color);
    QVERIFY(button->isChecked());
    // Ids outside the list say nothing.
    picker->ColorButtonJudge(8);
    picker->ColorButtonJudge(-1);
    QCOMPARE(judged.count(), 1);
}

void tst_DrawControlSimpleDialog::sizeChoices()
{
    Owner owner;
    DrawControlSimpleDialog strip(&owner.window);
    DrawControlSimpleDialogTool *picker = strip.picker();
    QSignalSpy value(&strip, &DrawControlSimpleDialog::SignalValue);
    QVERIFY(picker->sizeButton(3)->isChecked());
    const QList<int> widths = {3, 7, 13, 16, 20};
    QCOMPARE(DrawControlSimpleDialogTool::penWidths(), widths);
    // Buttons are looked up by pen width, not by position: width 20 is btn_size_5 and width 3 is
    // btn_size_1. Going from widest to narrowest, no click lands on the button that is already
    // checked, the initial 3 included.
    for (int i = widths.size() - 1; i >= 0; --i) {
        QPushButton *button = picker->sizeButton(widths.at(i));
        QCOMPARE(button->objectName(), QStringLiteral("btn_size_%1").arg(i + 1));
        button->click();
        QCOMPARE(value.last().first().toInt(), widths.at(i));
    }
    QCOMPARE(value.count(), widths.size());
}

void tst_DrawControlSimpleDialog::penButtonUnfoldsAndFoldsThePicker()
{
    Owner owner;
    DrawControlSimpleDialog strip(&owner.window);
    // Short animations keep the polling below brief.
    strip.setAnimationDurations(20, 20);
    strip.move(300, 400);
    strip.show();
    DrawControlSimpleDialogTool *picker = strip.picker();
    QVERIFY(picker->isHidden());

    strip.penButton()->click();
    QTRY_VERIFY(picker->isVisible());
    // Its bottom row lies on the strip's top row.
    QTRY_COMPARE(picker->geometry(), QRect(300, 400 - 58 + 1, 250, 58));

    strip.penButton()->click();
    // Folding ends with the picker's top at the strip's top, y = 400, and no height. Hiding is
    // polled separately, as it need not coincide with the last animation step.
    QTRY_COMPARE(picker->geometry(), QRect(300, 400, 250, 0));
    QTRY_VERIFY(picker->isHidden());

    strip.penButton()->click();
    QTRY_COMPARE(picker->geometry(), QRect(300, 343, 250, 58));
    QTRY_VERIFY(picker->isVisible());
}

void tst_DrawControlSimpleDialog::pickerFollowsTheStrip()
{
    Owner owner;
    DrawControlSimpleDialog strip(&owner.window);
    strip.move(300, 400);
    strip.show();
    strip.move(310, 500);
    // The pen button was never pressed, yet the picker already takes the place it has when
    // unfolded: 500 - 58 + 1 = 443.
    QCOMPARE(strip.picker()->pos(), QPoint(310, 500 - 58 + 1));
}

void tst_DrawControlSimpleDialog::dragFoldsToTheHandleAndHidesThePicker()
{
    Owner owner;
    DrawControlSimpleDialog strip(&owner.window);
    strip.setAnimationDurations(20, 20);
    strip.move(300, 400);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    DrawControlSimpleDialogTool *picker = strip.picker();
    strip.penButton()->click();
    QTRY_COMPARE(picker->height(), 58);

    QPushButton *handle = strip.moveButton();
    // 20 pixels in from the corner lies inside the 50 x 50 handle, which is also all that remains
    // of the strip once it folds.
    const QPoint grab = strip.pos() + QPoint(20, 20);
    mouse(handle, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
    // Folding on press and hiding the picker happen at once, without animation, hence the plain
    // comparisons.
    QCOMPARE(strip.size(), QSize(50, 50));
    QVERIFY(picker->isHidden());
    mouse(handle, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, grab + QPoint(-100, 60));
    // The strip moves by the same distance as the pointer: 300 - 100 = 200 and 400 + 60 = 460.
    QCOMPARE(strip.pos(), QPoint(200, 460));
    mouse(handle, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, grab + QPoint(-100, 60));
    // Release unfolds the strip over time, so its size has to be polled.
    QTRY_COMPARE(strip.size(), QSize(250, 50));
    // The picker waits for the pen button, then unfolds above the new place.
    QVERIFY(picker->isHidden());
    strip.penButton()->click();
    QTRY_COMPARE(picker->geometry(), QRect(200, 460 - 58 + 1, 250, 58));
}

QTEST_MAIN(tst_DrawControlSimpleDialog)
#include "tst_DrawControlSimpleDialog.moc"
