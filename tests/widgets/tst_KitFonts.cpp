// KitFonts: the Windows UI fonts that the kit names resolve to the Noto CJK families.
#include "widgets/KitFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QtTest>

// Checks that the Windows font names, in Chinese and in English, resolve to the Noto CJK families,
// both through QFont and through a style sheet. The aliases are installed once in initTestCase,
// and the other tests depend on that.
class tst_KitFonts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aliases_data();
    void aliases();
    void styleSheetFamily();
};

void tst_KitFonts::initTestCase()
{
    KitFonts::installAliases();
    KitFonts::installAliases(); // once is enough; again does nothing
    // The aliases can only resolve to a font that is present. Skipping here, in initTestCase,
    // skips all the tests of this class.
    if (!QFontDatabase().families().contains(QStringLiteral("Noto Sans CJK SC")))
        QSKIP("Noto Sans CJK is not installed (fonts-noto-cjk)");
}

void tst_KitFonts::aliases_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("微软雅黑") << QStringLiteral("微软雅黑") << QStringLiteral("Noto Sans CJK SC");
    QTest::newRow("Microsoft YaHei") << QStringLiteral("Microsoft YaHei") << QStringLiteral("Noto Sans CJK SC");
    QTest::newRow("新宋体") << QStringLiteral("新宋体") << QStringLiteral("Noto Serif CJK SC");
    QTest::newRow("NSimSun") << QStringLiteral("NSimSun") << QStringLiteral("Noto Serif CJK SC");
}

void tst_KitFonts::aliases()
{
    QFETCH(QString, family);
    QFETCH(QString, resolved);
    QCOMPARE(QFontInfo(QFont(family)).family(), resolved);
}

void tst_KitFonts::styleSheetFamily()
{
    QLabel label;
    label.setStyleSheet(QStringLiteral("font-family:\"微软雅黑\";font-size:16px;"));
    // The label is never shown, so the style sheet's font has to be applied by polishing
    // explicitly before it is read.
    label.ensurePolished();
    QCOMPARE(QFontInfo(label.font()).family(), QStringLiteral("Noto Sans CJK SC"));
}

QTEST_MAIN(tst_KitFonts)
#include "tst_KitFonts.moc"
