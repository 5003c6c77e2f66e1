// CursorBlinkTimeout: a focused line edit left alone stops repainting once
// the timeout has passed, with its cursor shown; input makes it blink again,
// and the application's flash time is put back at the end.
#include "tests/widgets/PaintCounting.h"
#include "widgets/CursorBlinkTimeout.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

namespace {
using CountingLineEdit = PaintCounting<QLineEdit>;

// Repaints of a focused line edit over a stretch of time.
int paintsOver(CountingLineEdit &edit, int ms)
{
    QCoreApplication::processEvents();
    const int before = edit.paints;
    QTest::qWait(ms);
    return edit.paints - before;
}
// Whether the text cursor is drawn: its rectangle in a picture of the
// empty line edit holds the text colour (the cursor is one or two pixels
// wide, on either side of the rectangle's left edge).
bool cursorShown(QLineEdit &edit)
{
    const QRect cursor = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QImage picture = edit.grab().toImage();
    const QRgb text = edit.palette().color(QPalette::Text).rgb();
    for (int y = cursor.top(); y <= cursor.bottom(); ++y)
        for (int x = cursor.left() - 1; x <= cursor.right() + 1; ++x)
            if (picture.valid(x, y) && picture.pixel(x, y) == text)
                return true;
    return false;
}
} // namespace

class tst_CursorBlinkTimeout : public QObject
{
    Q_OBJECT
private slots:
    void stopsAndStartsAgain()
    {
        QApplication::setCursorFlashTime(200);
        CountingLineEdit edit;
        edit.show();
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        QTRY_VERIFY(edit.hasFocus());
        {
            CursorBlinkTimeout blink(600);
            QVERIFY(blink.blinking());
            // Blinking: a repaint every 100 ms.
            QVERIFY(paintsOver(edit, 400) >= 2);
            QTRY_VERIFY(!blink.blinking());
            QCOMPARE(QApplication::cursorFlashTime(), 0);
            QCOMPARE(paintsOver(edit, 500), 0);
            QVERIFY(cursorShown(edit));

            QTest::keyClick(&edit, Qt::Key_A);
            QVERIFY(blink.blinking());
            QCOMPARE(QApplication::cursorFlashTime(), 200);
            QCOMPARE(edit.text(), QStringLiteral("a"));
            QVERIFY(paintsOver(edit, 400) >= 2);
            QTRY_VERIFY(!blink.blinking());
            edit.clear();
            QVERIFY(cursorShown(edit));
            // Without the focus there is no cursor to show.
            edit.clearFocus();
            QVERIFY(!cursorShown(edit));
        }
        // Gone while stopped: the flash time it found is back.
        QCOMPARE(QApplication::cursorFlashTime(), 200);
    }

    // A program whose cursor never blinks is left as it is.
    void steadyCursorStaysSteady()
    {
        QApplication::setCursorFlashTime(0);
        {
            CursorBlinkTimeout blink(50);
            QTest::qWait(200);
            QCOMPARE(QApplication::cursorFlashTime(), 0);
        }
        QCOMPARE(QApplication::cursorFlashTime(), 0);
    }
};

QTEST_MAIN(tst_CursorBlinkTimeout)
#include "tst_CursorBlinkTimeout.moc"
