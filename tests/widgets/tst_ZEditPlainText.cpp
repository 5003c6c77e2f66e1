// ZEditPlainText: font size and corner radius recorded once, re-applied scaled.
#include "widgets/ZEditPlainText.h"

#include <QtTest>

// Records font size and corner radius of a ZEditPlainText from its sheet and checks how
// setFontSize() writes both back. The radius grows by the whole-number ratio of new to recorded
// font size, so small changes leave it as it was. As recordStyle() works once per widget, each
// case sets the sheet first and then records.
class tst_ZEditPlainText : public QObject
{
    Q_OBJECT
private slots:
    void rescale_data();
    void rescale();
    void recordedSizeZeroKeepsRadius();
    void classNameIsQPlainTextEdit();
};

void tst_ZEditPlainText::rescale_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("applied");

    const QString sheet = QStringLiteral("font-size: 12px;border-radius:6px");
    // 18 / 12 is taken as 1, so the radius stays 6; only at 24 does the ratio reach 2 and the
    // radius 12.
    QTest::newRow("18 (ratio 1)") << sheet << 18 << QStringLiteral("font-size: 18px;border-radius:6px");
    QTest::newRow("24 (ratio 2)") << sheet << 24 << QStringLiteral("font-size: 24px;border-radius:12px");
    const QString fourteen = QStringLiteral("font-size: 14px;border-radius: 5px");
    // 20 / 14 also gives 1. The radius is still written anew, which drops the space after its
    // colon.
    QTest::newRow("20 from 14") << fourteen << 20 << QStringLiteral("font-size: 20px;border-radius:5px");
    QTest::newRow("28 from 14") << fourteen << 28 << QStringLiteral("font-size: 28px;border-radius:10px");
}

void tst_ZEditPlainText::rescale()
{
    QFETCH(QString, sheet);
    QFETCH(int, size);
    QFETCH(QString, applied);
    ZEditPlainText edit;
    edit.setStyleSheet(sheet);
    QCOMPARE(edit.recordStyle(), 0);
    QCOMPARE(edit.setFontSize(size), 0);
    QCOMPARE(edit.styleSheet(), applied);
    QCOMPARE(edit.recordStyle(), -1);
}

// Without the space the recorded size is 0, which cannot serve as a divisor for the ratio. The
// radius must then stay 6 while the new font size is still applied.
void tst_ZEditPlainText::recordedSizeZeroKeepsRadius()
{
    ZEditPlainText edit;
    edit.setStyleSheet(QStringLiteral("font-size:12px;border-radius:6px"));
    edit.recordStyle();
    QCOMPARE(edit.fontSize(), 0);
    QCOMPARE(edit.recordedRadius(), 6);
    QCOMPARE(edit.styleTemplate(), QStringLiteral("font-size: %1px;border-radius:%2px"));
    QCOMPARE(edit.setFontSize(20), 0);
    QCOMPARE(edit.styleSheet(), QStringLiteral("font-size: 20px;border-radius:6px"));
}

void tst_ZEditPlainText::classNameIsQPlainTextEdit()
{
    ZEditPlainText edit;
    QCOMPARE(QByteArray(edit.metaObject()->className()), QByteArray("QPlainTextEdit"));
}

QTEST_MAIN(tst_ZEditPlainText)
#include "tst_ZEditPlainText.moc"
