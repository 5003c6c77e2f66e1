// ZPushButton: font size and radius recorded once and rescaled together,
// and the built-in default look.
#include "widgets/ScreenScale.h"
#include "widgets/ZPushButton.h"

#include <QtTest>

namespace {
// Checks a ZPushButton in two roles: rescaling a sheet it was given, and replacing that sheet with
// a built-in look sized for the screen. For the first, recordStyle() keeps font size, radius and a
// template once, and setFontSize() fills the template, moving the radius by the same ratio as the
// font. The second, applyDefaultStyle(), takes nothing from the recorded sheet. The sample sheet
// has two rules with the same radius, so both places must change together.
const QString kChooserSheet = QStringLiteral(
    "QPushButton#pushButton_start_mirror{\n\tfont-size: 18px;\n\tborder-radius: 8px;\n}\n"
    "QPushButton#pushButton_start_mirror:hover{\n\tborder-radius: 8px;\n}");
}

class tst_ZPushButton : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ScreenScale::setScreensForTest({}); }
    void classNameIsQPushButton();
    void rescale_data();
    void rescale();
    void recordIsMadeOnce();
    void radiusWithoutFontSize();
    void defaultStyle_data();
    void defaultStyle();
    void storedStyle();
};

// Code that selects widgets by class name therefore treats this button like a plain QPushButton,
// as resizePushButtons() does.
void tst_ZPushButton::classNameIsQPushButton()
{
    ZPushButton button;
    QCOMPARE(QByteArray(button.metaObject()->className()), QByteArray("QPushButton"));
}

// "result" is the return value of setFontSize(): 0 when the sheet was rebuilt, 1 when there is no
// template and the sheet stays.
void tst_ZPushButton::rescale_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("recordedSize");
    QTest::addColumn<int>("recordedRadius");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("applied");

    // The ratio is 12 / 18, so the radius becomes 8 x 12 / 18 = 5.33333. It is not rounded to
    // whole pixels, and it changes in the hover rule as well, which has no font size of its own.
    QTest::newRow("chooser button to 12")
        << kChooserSheet << 18 << 8 << 12 << 0
        << QStringLiteral("QPushButton#pushButton_start_mirror{\n\tfont-size: 12px;\n\tborder-radius:"
                          "5.33333px;\n}\nQPushButton#pushButton_start_mirror:hover{\n\tborder-radius:"
                          "5.33333px;\n}");
    // 8 x 27 / 18 is exactly 12 and is written without decimals.
    QTest::newRow("chooser button to 27")
        << kChooserSheet << 18 << 8 << 27 << 0
        << QStringLiteral("QPushButton#pushButton_start_mirror{\n\tfont-size: 27px;\n\tborder-radius:"
                          "12px;\n}\nQPushButton#pushButton_start_mirror:hover{\n\tborder-radius:12px;\n}");
    QTest::newRow("no font size") << QStringLiteral("color: red;") << 0 << 0 << 12 << 1
                                  << QStringLiteral("color: red;");
    // The optional space is templated, but the size is not read: the radius stays.
    QTest::newRow("font-size without space")
        << QStringLiteral("font-size:18px;\nborder-radius: 4px;") << 0 << 4 << 12 << 0
        << QStringLiteral("font-size: 12px;\nborder-radius:4px;");
}

void tst_ZPushButton::rescale()
{
    QFETCH(QString, sheet);
    QFETCH(int, recordedSize);
    QFETCH(int, recordedRadius);
    QFETCH(int, newSize);
    QFETCH(int, result);
    QFETCH(QString, applied);
    ZPushButton button;
    button.setStyleSheet(sheet);
    // 0 means the record was made now, not that a font size was found: the rows without a readable
    // size return it too.
    QCOMPARE(button.recordStyle(), 0);
    QCOMPARE(button.fontSize(), recordedSize);
    QCOMPARE(button.borderRadius(), recordedRadius);
    QCOMPARE(button.setFontSize(newSize), result);
    QCOMPARE(button.styleSheet(), applied);
}

// If the second recordStyle() took in the sheet already set to 12px, later ratios would start from
// 12 instead of 18. It returns -1 and the first record stays.
void tst_ZPushButton::recordIsMadeOnce()
{
    ZPushButton button;
    button.setStyleSheet(kChooserSheet);
    QCOMPARE(button.recordStyle(), 0);
    QCOMPARE(button.recordStyle(), -1);
    button.setFontSize(12);
    const QString first = button.styleSheet();
    // Repeating record + rescale with the same size gives the same sheet.
    button.recordStyle();
    button.setFontSize(12);
    QCOMPARE(button.styleSheet(), first);
}

// The radius is recorded on its own, but a template is only made when the sheet has a font size.
void tst_ZPushButton::radiusWithoutFontSize()
{
    ZPushButton button;
    button.setStyleSheet(QStringLiteral("border-radius: 6px;"));
    button.recordStyle();
    QCOMPARE(button.borderRadius(), 6);
    QVERIFY(button.styleTemplate().isEmpty());
    // Someone adds a font size later: there is still no template to rebuild from.
    button.setStyleSheet(QStringLiteral("font-size: 10px;"));
    // The 10px sheet came after the record, so it is neither read nor overwritten.
    QCOMPARE(button.setFontSize(20), 1);
    QCOMPARE(button.styleSheet(), QStringLiteral("font-size: 10px;"));
}

void tst_ZPushButton::defaultStyle_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QString>("expected");
    const QString family = QStringLiteral("\"微软雅黑\";");
    QTest::newRow("1920x1080")
        << QRect(0, 0, 1920, 1080)
        << QStringLiteral("color:black;font-size:18px;font-weight:normal;font-family:") + family
               + QStringLiteral("border:1px solid #E1E1E1;border-radius:5px;background:#D6D7D7;");
    // Font and radius double, 18 to 36 and 5 to 10, while the border stays 1px.
    QTest::newRow("3840x2160")
        << QRect(0, 0, 3840, 2160)
        << QStringLiteral("color:black;font-size:36px;font-weight:normal;font-family:") + family
               + QStringLiteral("border:1px solid #E1E1E1;border-radius:10px;background:#D6D7D7;");
    // 18 x 0.711 = 12.8 and 5 x 0.711 = 3.56 are rounded to 13 and 4, while the border comes out
    // as 0.
    QTest::newRow("1366x768")
        << QRect(0, 0, 1366, 768)
        << QStringLiteral("color:black;font-size:13px;font-weight:normal;font-family:") + family
               + QStringLiteral("border:0px solid #E1E1E1;border-radius:4px;background:#D6D7D7;");
}

void tst_ZPushButton::defaultStyle()
{
    QFETCH(QRect, screen);
    QFETCH(QString, expected);
    // The screen is set before the button is built, so the look cannot depend on the real display.
    ScreenScale::setScreensForTest({screen});
    ZPushButton button;
    // This sheet is recorded first to show that the default look replaces it completely: neither
    // its selectors nor its radius of 8 may appear in the result.
    button.setStyleSheet(kChooserSheet);
    button.recordStyle();
    QCOMPARE(button.applyDefaultStyle(), 0);
    QCOMPARE(button.styleSheet(), expected);
}

// The stored text comes back just as it was given, even "x", which is no valid sheet. The sheet on
// the button is set separately, through applyStyleSheet().
void tst_ZPushButton::storedStyle()
{
    ZPushButton button;
    QCOMPARE(button.setStoredStyle(QStringLiteral("x")), 0);
    QCOMPARE(button.storedStyle(), QStringLiteral("x"));
    QCOMPARE(button.applyStyleSheet(QStringLiteral("color: red;")), 0);
    QCOMPARE(button.styleSheet(), QStringLiteral("color: red;"));
}

QTEST_MAIN(tst_ZPushButton)
#include "tst_ZPushButton.moc"
