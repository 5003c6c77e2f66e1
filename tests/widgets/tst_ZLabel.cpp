// ZLabel: records its designer font size once and re-applies it scaled.
#include "widgets/ScreenScale.h"
#include "widgets/ZLabel.h"

#include <QtTest>

namespace {
// Drives a ZLabel through recordStyle() and the calls that rely on it: setFontSize(), setColor()
// and the line height text. The record keeps the first sheet's font size and a template, from
// which later sheets are made, so resizing does not add up. A return of 0 means done; -1 means
// there was nothing to work from or the record already existed. Cases that depend on the screen
// set 1366x768, a scale of 0.7114583.
const QString kSheet = QStringLiteral(
    "font-size: 14px;\nfont-family: Microsoft YaHei;\nfont-weight: 400;\ncolor: black;");
}

class tst_ZLabel : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ScreenScale::setScreensForTest({}); }
    void recordAndRescale_data();
    void recordAndRescale();
    void recordIsMadeOnce();
    void setFontSizeBeforeRecord();
    void imageSheetNeverRescales();
    void lineHeight_data();
    void lineHeight();
    void noFontSizeKeepsSheet();
    void fontSizeInsideLongerLine();
    void setColor();
    void fontSizeMakesTheRecord();
};

void tst_ZLabel::recordAndRescale_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<float>("recorded");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<QString>("applied");

    QTest::newRow("designer sheet") << kSheet << 14.0f << 9
                                    << QStringLiteral("font-size: 9px;\nfont-family: Microsoft YaHei;\n"
                                                      "font-weight: 400;\ncolor: black;");
    // The changed sheet is made from a copy, as replace() works in place and kSheet is const.
    // setFontSize() returns 0 for it although nothing changes; only a sheet with no font size at
    // all gives -1.
    QString noSpace = kSheet;
    noSpace.replace(QStringLiteral("font-size: 14px;"), QStringLiteral("font-size:14px;"));
    // Without the space nothing is read and nothing is templated.
    QTest::newRow("no space") << noSpace << 0.0f << 9 << noSpace;
    // The first size, 14, is the one recorded, but both places become placeholders and get the new
    // size.
    QTest::newRow("twice in the sheet") << QStringLiteral("font-size: 14px;\ncolor: red;\nfont-size: 16px;")
                                        << 14.0f << 20
                                        << QStringLiteral("font-size: 20px;\ncolor: red;\nfont-size: 20px;");
}

void tst_ZLabel::recordAndRescale()
{
    QFETCH(QString, sheet);
    QFETCH(float, recorded);
    QFETCH(int, newSize);
    QFETCH(QString, applied);
    ZLabel label;
    label.setStyleSheet(sheet);
    QCOMPARE(label.recordStyle(), 0);
    QCOMPARE(label.fontSize(), recorded);
    QCOMPARE(label.setFontSize(newSize), 0);
    QCOMPARE(label.styleSheet(), applied);
    QCOMPARE(label.appliedStyle(), applied);
    QCOMPARE(label.margin(), 0);
}

// After the record, a sheet set from outside counts for nothing: the second recordStyle() returns
// -1, and the next setFontSize() brings back the recorded sheet with its other lines.
void tst_ZLabel::recordIsMadeOnce()
{
    ZLabel label;
    label.setStyleSheet(kSheet);
    QCOMPARE(label.recordStyle(), 0);
    QCOMPARE(label.setFontSize(9), 0);
    label.setStyleSheet(QStringLiteral("font-size: 30px;"));
    QCOMPARE(label.recordStyle(), -1);
    QCOMPARE(label.fontSize(), 14.0f);
    // The template keeps its placeholder: the label can be resized again.
    QCOMPARE(label.setFontSize(21), 0);
    QVERIFY(label.styleSheet().startsWith(QStringLiteral("font-size: 21px;\n")));
}

// setFontSize() does not make the record itself. Called too early it returns -1 and leaves the
// sheet untouched.
void tst_ZLabel::setFontSizeBeforeRecord()
{
    ZLabel label;
    label.setStyleSheet(kSheet);
    QCOMPARE(label.setFontSize(9), -1);
    QCOMPARE(label.styleSheet(), kSheet);
}

// recordStyle() returns 0 even here, so its result does not tell whether the label can be resized.
// The size stays 0 and setFontSize() refuses, although the sheet does hold a readable 14px.
void tst_ZLabel::imageSheetNeverRescales()
{
    ZLabel label;
    const QString sheet = QStringLiteral("image: url(:/res/a.png);\nfont-size: 14px;");
    label.setStyleSheet(sheet);
    QCOMPARE(label.recordStyle(), 0);
    QCOMPARE(label.fontSize(), 0.0f);
    QCOMPARE(label.setFontSize(9), -1);
    QCOMPARE(label.styleSheet(), sheet);
}

void tst_ZLabel::lineHeight_data()
{
    QTest::addColumn<QString>("heightLine");
    QTest::addColumn<QString>("text");
    // 24 x 0.7114583 = 17.075; the line height keeps its fraction, unlike the font sizes.
    QTest::newRow("no semicolon")
        << QStringLiteral("line-height: 24px")
        << QStringLiteral("<html><head/><body><p style='line-height:17.075px'>Hello</p></body></html>");
    // "24;" is not a number: no line height, plain text.
    QTest::newRow("with semicolon") << QStringLiteral("line-height: 24px;") << QStringLiteral("Hello");
}

void tst_ZLabel::lineHeight()
{
    QFETCH(QString, heightLine);
    QFETCH(QString, text);
    ScreenScale::setScreensForTest({QRect(0, 0, 1366, 768)});
    ZLabel label;
    // The text must be there before recordStyle(), which wraps it in HTML when it finds a line
    // height. After that text() returns the markup and not the bare word.
    label.setText(QStringLiteral("Hello"));
    label.setStyleSheet(QStringLiteral("font-size: 14px;\n") + heightLine);
    label.recordStyle();
    QCOMPARE(label.text(), text);
    // setLineHeightText() works only with a recorded line height, so the expected result follows
    // from lineHeight(): 0 for the first row, -1 for the second.
    QCOMPARE(label.setLineHeightText(QStringLiteral("Bye"), 1.0f), label.lineHeight() > 0 ? 0 : -1);
}

void tst_ZLabel::noFontSizeKeepsSheet()
{
    ZLabel label;
    const QString sheet = QStringLiteral("color: black;");
    label.setStyleSheet(sheet);
    label.recordStyle();
    QCOMPARE(label.setFontSize(12), -1);
    QCOMPARE(label.styleSheet(), sheet);
}

// The size is found in the middle of a rule too. Only the number is exchanged; braces, tabs and
// line breaks stay.
void tst_ZLabel::fontSizeInsideLongerLine()
{
    ZLabel label;
    label.setStyleSheet(QStringLiteral("QLabel{\n\tfont-size: 14px;\n}"));
    label.recordStyle();
    QCOMPARE(label.fontSize(), 14.0f);
    QCOMPARE(label.setFontSize(10), 0);
    QCOMPARE(label.styleSheet(), QStringLiteral("QLabel{\n\tfont-size: 10px;\n}"));
}

void tst_ZLabel::setColor()
{
    ScreenScale::setScreensForTest({QRect(0, 0, 1366, 768)});
    ZLabel label;
    // The first line also contains "color:", so a bare search for that text would hit the
    // background instead of the text colour.
    label.setStyleSheet(QStringLiteral("background-color: white;\n") + kSheet);
    QCOMPARE(label.setColor(QStringLiteral("red")), -1); // no record yet
    label.recordStyle();
    QCOMPARE(label.setColor(QStringLiteral("red")), 0);
    // The text colour changes, the background stays; the size is 14 x 0.7114583 = 9.96 -> 9.
    QCOMPARE(label.styleSheet(),
             QStringLiteral("background-color: white;\nfont-size: 9px;\nfont-family: Microsoft YaHei;\n"
                            "font-weight: 400;\ncolor:red;\n"));
}

// fontSize() makes the record when there is none yet. That is why recordStyle() then returns -1,
// and why setFontSize() works without an explicit recordStyle().
void tst_ZLabel::fontSizeMakesTheRecord()
{
    ZLabel label;
    label.setStyleSheet(kSheet);
    QCOMPARE(label.fontSize(), 14.0f);
    QCOMPARE(label.recordStyle(), -1);
    QCOMPARE(label.setFontSize(7), 0);
}

QTEST_MAIN(tst_ZLabel)
#include "tst_ZLabel.moc"
