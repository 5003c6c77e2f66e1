// ZEditLine: records its sheet's font size once and re-applies it scaled.
#include "widgets/ZEditLine.h"

#include <QtTest>

// Gives a ZEditLine a sheet, lets recordStyle() take the font size and a template with "%1" in its
// place, then calls setFontSize() and compares the sheet. The record is made once, and later sizes
// are filled into that template, not into the sheet of the moment. So the sheet must be set before
// recordStyle(), and recordStyle() must run before resizing.
class tst_ZEditLine : public QObject
{
    Q_OBJECT
private slots:
    void rescale_data();
    void rescale();
    void recordIsMadeOnce();
    void hasItsOwnClassName();
};

// "result" is what setFontSize() returns: 0 when the sheet was rewritten, 1 when it was left
// alone.
void tst_ZEditLine::rescale_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("recorded");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("applied");

    QTest::newRow("designer sheet")
        << QStringLiteral("border:1px solid gray;font-size: 14px;color:red") << 14
        << QStringLiteral("border:1px solid gray;font-size: %1px;color:red") << 21 << 0
        << QStringLiteral("border:1px solid gray;font-size: 21px;color:red");
    // Reading the number needs the space after the colon, so 0 is recorded. Making the template
    // does not, so resizing still works and writes the space in.
    QTest::newRow("no space") << QStringLiteral("font-size:14px") << 0 << QStringLiteral("font-size: %1px")
                              << 9 << 0 << QStringLiteral("font-size: 9px");
    // Nothing recorded: the sheet stays (it is not replaced by an empty one).
    QTest::newRow("no font size") << QStringLiteral("color:red") << 0 << QString() << 9 << 1
                                  << QStringLiteral("color:red");
    // The word "image" blocks only the rewriting: size and template are recorded as usual, but
    // setFontSize() returns 1.
    QTest::newRow("image anywhere") << QStringLiteral("font-size: 14px;border-image:url(a.png)") << 14
                                    << QStringLiteral("font-size: %1px;border-image:url(a.png)") << 9 << 1
                                    << QStringLiteral("font-size: 14px;border-image:url(a.png)");
    // A plain substring is enough to block it, here the "image" within "myimages".
    QTest::newRow("image in a path") << QStringLiteral("font-size: 14px;background:url(:/myimages/b.png)")
                                     << 14 << QStringLiteral("font-size: %1px;background:url(:/myimages/b.png)")
                                     << 9 << 1 << QStringLiteral("font-size: 14px;background:url(:/myimages/b.png)");
}

void tst_ZEditLine::rescale()
{
    QFETCH(QString, sheet);
    QFETCH(int, recorded);
    QFETCH(QString, templ);
    QFETCH(int, size);
    QFETCH(int, result);
    QFETCH(QString, applied);
    ZEditLine edit;
    edit.setStyleSheet(sheet);
    QCOMPARE(edit.recordStyle(), 0);
    QCOMPARE(edit.fontSize(), recorded);
    QCOMPARE(edit.styleTemplate(), templ);
    QCOMPARE(edit.setFontSize(size), result);
    QCOMPARE(edit.styleSheet(), applied);
}

// The sheet with 30px comes too late: the second recordStyle() returns -1 and 14 stays recorded.
void tst_ZEditLine::recordIsMadeOnce()
{
    ZEditLine edit;
    edit.setStyleSheet(QStringLiteral("font-size: 14px"));
    edit.recordStyle();
    edit.setStyleSheet(QStringLiteral("font-size: 30px"));
    QCOMPARE(edit.recordStyle(), -1);
    QCOMPARE(edit.fontSize(), 14);
    QCOMPARE(edit.setFontSize(10), 0);
    // A second size works because the template keeps its "%1"; only the sheet on the widget has
    // the number filled in.
    QCOMPARE(edit.setFontSize(11), 0);
    QCOMPARE(edit.styleSheet(), QStringLiteral("font-size: 11px"));
    QCOMPARE(edit.setStoredStyle(QStringLiteral("x")), 0);
}

void tst_ZEditLine::hasItsOwnClassName()
{
    ZEditLine edit;
    QCOMPARE(QByteArray(edit.metaObject()->className()), QByteArray("ZEditLine"));
    // indexOfSignal() wants the normalised signature, parentheses included, and gives -1 for an
    // unknown signal.
    QVERIFY(edit.metaObject()->indexOfSignal("signalLongPress()") >= 0);
}

QTEST_MAIN(tst_ZEditLine)
#include "tst_ZEditLine.moc"
