// IconHelper: glyphs of the embedded icon font on labels and buttons.
#include "widgets/IconHelper.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QtTest>

// Checks that IconHelper takes its font from the embedded resources, puts glyphs on labels and
// buttons, and belongs to the application object. The resources must be registered before the
// first helper is built, which initTestCase sees to.
static void registerResources()
{
    Q_INIT_RESOURCE(res);
}

class tst_IconHelper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerResources(); }
    void loadsEmbeddedFont();
    void appliesGlyphs();
    void parentIsTheApplication();
};

void tst_IconHelper::loadsEmbeddedFont()
{
    QVERIFY(QFile::exists(QStringLiteral(":/res/fontawesome-webfont.ttf")));
    IconHelper helper;
    QCOMPARE(helper.iconFont().family(), QStringLiteral("FontAwesome"));
    // The glyph for "fa-home" (U+F015) is in the font.
    const QRawFont raw = QRawFont::fromFont(helper.iconFont());
    QVERIFY(raw.supportsCharacter(QChar(0xF015)));
}

void tst_IconHelper::appliesGlyphs()
{
    IconHelper helper;
    QLabel label;
    helper.applyIcon(&label, QChar(0xF015), 20);
    QCOMPARE(label.text(), QString(QChar(0xF015)));
    QCOMPARE(label.font().family(), QStringLiteral("FontAwesome"));
    QCOMPARE(label.font().pointSize(), 20);

    QPushButton button;
    helper.applyIcon(&button, QChar(0xF00D), 12);
    QCOMPARE(button.text(), QString(QChar(0xF00D)));
    QCOMPARE(button.font().pointSize(), 12);
    // The label keeps its own copy of the font.
    QCOMPARE(label.font().pointSize(), 20);
    // The helper's own font takes the size of the latest applyIcon call, 12 here, while widgets
    // served earlier keep theirs.
    QCOMPARE(helper.iconFont().pointSize(), 12);

    // A null label is accepted and ignored; the cast only picks the overload.
    helper.applyIcon(static_cast<QLabel *>(nullptr), QChar(0xF015), 10);
}

void tst_IconHelper::parentIsTheApplication()
{
    QObject other;
    IconHelper *helper = new IconHelper(&other);
    // The parent passed in is not used. The explicit delete keeps the helper from living on until
    // the application ends.
    QCOMPARE(helper->parent(), qApp);
    delete helper;
}

QTEST_MAIN(tst_IconHelper)
#include "tst_IconHelper.moc"
