/*
 * Checks two tool bars of the drawing board: where they stand on a given screen, which icon a pen
 * colour selects, how the buttons check and uncheck one another, and what the eraser bar reports.
 * Placement swaps in a made-up screen through ScreenScale, a setting shared between tests and
 * emptied after each run. The other tests build a fresh bar, click its buttons or call its
 * methods, and read the outcome from signal spies, checked states or style sheet text.
 */
#include "board/DrawBoardToolBar.h"
#include "board/DrawEraserToolBar.h"
#include "widgets/ScreenScale.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class tst_DrawBoardToolBar : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after every data row as well, so the screen set for one placement row does
    // not reach the next row or a later test.
    void cleanup() { ScreenScale::setScreensForTest({}); }

    // Both bars stand from the lower right corner, scaled by width / 1920
    // across and height / 1080 (height / 1920 on a portrait screen) up.
    void placement_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("boardBar");
        QTest::addColumn<QRect>("eraserBar");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QRect(1448, 919, 440, 70) << QRect(1492, 849, 150, 60);
        // Scaled lengths lose their fraction instead of being rounded: 440 x 1366 / 1920 = 313.04
        // gives 313, and 70 x 768 / 1080 = 49.8 gives 49.
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QRect(1031, 653, 313, 49) << QRect(1062, 603, 106, 42);
        // Widths and heights both shrink by 0.5625 here: 440 becomes 247 and 70 becomes 39.
        QTest::newRow("1080 x 1920") << QSize(1080, 1920) << QRect(815, 1759, 247, 39) << QRect(840, 1689, 84, 33);
        QTest::newRow("2560 x 1440") << QSize(2560, 1440) << QRect(1931, 1225, 586, 93) << QRect(1990, 1132, 200, 80);
    }
    void placement()
    {
        QFETCH(QSize, screen);
        // The screen has to be set before the bars are built, because their geometry is read
        // straight after construction. The parent window is never resized, so the expected places
        // depend on the screen alone.
        ScreenScale::setScreensForTest({QRect(QPoint(0, 0), screen)});
        QWidget window;
        DrawBoardToolBar board(&window);
        DrawEraserToolBar eraser(&window);
        QTEST(board.geometry(), "boardBar");
        QTEST(eraser.geometry(), "eraserBar");
    }

    // Exactly the eight palette colours at full opacity have a pen icon.
    void penIcon_data()
    {
        QTest::addColumn<QColor>("color");
        // The number goes into the icon's file name; 0 marks a colour that must leave the style
        // sheet untouched.
        QTest::addColumn<int>("number");
        QTest::newRow("white") << QColor(255, 255, 255) << 1;
        QTest::newRow("yellow") << QColor(255, 254, 0) << 3;
        QTest::newRow("red") << QColor(255, 0, 0) << 6;
        QTest::newRow("magenta") << QColor(235, 30, 235) << 8;
        QTest::newRow("yellow at half opacity") << QColor(255, 254, 0, 128) << 0;
        // The palette's yellow has green 254, so a difference of one is enough to miss it. There
        // is no nearest match.
        QTest::newRow("nearly yellow") << QColor(255, 255, 0) << 0;
    }
    void penIcon()
    {
        DrawBoardToolBar bar;
        // Kept for the rows with number 0, which pass only if setPenIcon() changes nothing at all.
        const QString before = bar.penButton()->styleSheet();
        QFETCH(QColor, color);
        QFETCH(int, number);
        bar.setPenIcon(color);
        const QString sheet = bar.penButton()->styleSheet();
        if (number == 0) {
            QCOMPARE(sheet, before);
            return;
        }
        QVERIFY2(sheet.contains(QStringLiteral("QPushButton{border-image:url(:/res/icon_slices/btn_pen_color%1.png)")
                                    .arg(number)),
                 qPrintable(sheet));
        // The checked look has its own image: number 3 needs btn_pen_color3.png above and
        // btn_pen_color3_on.png here.
        QVERIFY2(sheet.contains(QStringLiteral(":checked{border-image:url(:/res/icon_slices/btn_pen_color%1_on.png)")
                                    .arg(number)),
                 qPrintable(sheet));
    }

    // The buttons act as a radio set by hand, and the pen-style button
    // reports its own checked state.
    void buttonsExcludeEachOther()
    {
        DrawBoardToolBar bar;
        bar.show();
        QSignalSpy open(&bar, &DrawBoardToolBar::signal_btn_open_clicked);
        QSignalSpy undo(&bar, &DrawBoardToolBar::signal_btn_last_clicked);
        bar.penButton()->click();
        QCOMPARE(open.takeFirst().first().toBool(), true);
        bar.penButton()->click();
        QCOMPARE(open.takeFirst().first().toBool(), false);
        // This third click checks the pen button again, so that the undo click below has something
        // to uncheck.
        bar.penButton()->click();
        QVERIFY(bar.penButton()->isChecked());
        bar.undoButton()->click();
        QCOMPARE(undo.count(), 1);
        QVERIFY(!bar.penButton()->isChecked());
        QVERIFY(bar.undoButton()->isChecked());
        // Also leaves undo unchecked before the stroke part starts, so the next check shows that
        // the click had no effect, not that closing cleared the button.
        bar.saveButton()->click();
        QVERIFY(!bar.undoButton()->isChecked());
        // While a stroke is in progress undo, redo and eraser cannot be checked.
        bar.eraserAndLastAndNextClose();
        bar.undoButton()->click();
        QVERIFY(!bar.undoButton()->isChecked());
        bar.eraserAndLastAndNextOpen();
        bar.undoButton()->click();
        QVERIFY(bar.undoButton()->isChecked());
    }

    // The close click takes the close button's hover image away until the
    // board restores it.
    void closeHoverImage()
    {
        DrawBoardToolBar bar;
        QSignalSpy close(&bar, &DrawBoardToolBar::signal_btn_close_clicked);
        QVERIFY(bar.closeButton()->styleSheet().contains(QStringLiteral("btn_close_on.png")));
        bar.closeButton()->click();
        QCOMPARE(close.count(), 1);
        QVERIFY(!bar.closeButton()->styleSheet().contains(QStringLiteral("btn_close_on.png")));
        bar.resetCloseButton();
        QVERIFY(bar.closeButton()->styleSheet().contains(QStringLiteral("btn_close_on.png")));
    }

    void eraserBar()
    {
        DrawEraserToolBar bar;
        QSignalSpy mode(&bar, &DrawEraserToolBar::signal_draw_clean);
        QSignalSpy clear(&bar, &DrawEraserToolBar::signal_draw_clear);
        // Called directly with true, the slot must both report the mode and check the button. The
        // click that follows relies on that: it toggles a checked button and so reports false.
        bar.on_btn_eraser_clean_clicked(true);
        QCOMPARE(mode.takeFirst().first().toBool(), true);
        QVERIFY(bar.eraserModeButton()->isChecked());
        bar.eraserModeButton()->click();
        QCOMPARE(mode.takeFirst().first().toBool(), false);
        QVERIFY(!bar.eraserModeButton()->isChecked());
        bar.eraserModeButton()->click();
        // Drops the report of the click above; whatever the spy counts afterwards comes from
        // uncheckEraser().
        mode.clear();
        // Unchecking says nothing: the canvas keeps its mode.
        bar.uncheckEraser();
        QVERIFY(!bar.eraserModeButton()->isChecked());
        QCOMPARE(mode.count(), 0);
        bar.clearAllButton()->click();
        QCOMPARE(clear.count(), 1);
    }
};

QTEST_MAIN(tst_DrawBoardToolBar)
#include "tst_DrawBoardToolBar.moc"
