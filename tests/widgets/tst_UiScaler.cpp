// UiScaler: walks a window's descendants and rescales or restyles the kit
// widgets among them.
#include "widgets/ScreenScale.h"
#include "widgets/UiScaler.h"
#include "widgets/ZCombobox.h"
#include "widgets/ZEditLine.h"
#include "widgets/ZEditPlainText.h"
#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <thread>

namespace {
// Builds small widget trees, calls uiScalerInstance() on their root, and compares the style
// sheets, sizes or fonts that result. Many cases put a kit widget next to a plain Qt one with the
// same sheet, so a change that leaks to the plain widget fails the test. init() sets one 1920x1080
// screen before each test function, at which the expected base sizes come out unscaled; some cases
// switch screens in their body. The scaler is one shared object, while the recorded sizes belong
// to the widgets, which are made anew in each case.
const QString kLabelSheet = QStringLiteral("font-size: 14px;\ncolor: black;");
const QString kButtonSheet = QStringLiteral("QPushButton{\n\tfont-size: 18px;\n\tborder-radius: 8px;\n}");
}

class tst_UiScaler : public QObject
{
    Q_OBJECT
private slots:
    void init() { ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)}); }
    // Runs after each test function, also after a failed one, so a screen set in a body does not
    // reach the next case.
    void cleanup() { ScreenScale::setScreensForTest({}); }
    void collectOrder();
    void scaleLabelFonts_data();
    void scaleLabelFonts();
    void scalePushButtonFonts();
    void scaleEditFonts();
    void styleChildPushButtons();
    void pushButtonSizes();
    void fontPixelSize_data();
    void fontPixelSize();
    void namedStyles();
    void background();
    void comboBoxes();
    void singleInstance();
};

// The direct children come first, then the subtree of each child in turn: A and B, then A1 and A11
// below A, then B1 below B. A plain breadth-first walk would give B1 before A11, and a depth-first
// one A1 before B.
void tst_UiScaler::collectOrder()
{
    QWidget root;
    QWidget *a = new QWidget(&root);
    a->setObjectName(QStringLiteral("A"));
    QWidget *b = new QWidget(&root);
    b->setObjectName(QStringLiteral("B"));
    QWidget *a1 = new QWidget(a);
    a1->setObjectName(QStringLiteral("A1"));
    QWidget *a11 = new QWidget(a1);
    a11->setObjectName(QStringLiteral("A11"));
    QWidget *b1 = new QWidget(b);
    b1->setObjectName(QStringLiteral("B1"));
    const QList<QObject *> list = uiScalerInstance()->collectChildWidgets(&root);
    QStringList names;
    for (QObject *o : list)
        names << o->objectName();
    QCOMPARE(names, (QStringList{"A", "B", "A1", "A11", "B1"}));
    // A null root gives an empty list.
    QVERIFY(uiScalerInstance()->collectChildWidgets(nullptr).isEmpty());

    // Layouts and other objects are listed too.
    QWidget withLayout;
    // The list holds QObject pointers, and a layout is no QWidget, so code that walks the list has
    // to check the type before it treats an entry as a widget.
    QVBoxLayout *layout = new QVBoxLayout(&withLayout);
    QVERIFY(uiScalerInstance()->collectChildWidgets(&withLayout).contains(layout));
}

void tst_UiScaler::scaleLabelFonts_data()
{
    QTest::addColumn<float>("factor");
    QTest::addColumn<QString>("size");
    // 14 x 0.7114583 = 9.96, which is cut to 9 and not rounded to 10.
    QTest::newRow("0.7114583 (9.96 -> 9)") << 0.7114583f << QStringLiteral("font-size: 9px;");
    QTest::newRow("1") << 1.0f << QStringLiteral("font-size: 14px;");
    QTest::newRow("2") << 2.0f << QStringLiteral("font-size: 28px;");
}

// The label sits one level below the root, inside box, so the walk must go deeper than the direct
// children.
void tst_UiScaler::scaleLabelFonts()
{
    QFETCH(float, factor);
    QFETCH(QString, size);
    QWidget root;
    QWidget *box = new QWidget(&root);
    ZLabel *label = new ZLabel(box);
    label->setStyleSheet(kLabelSheet);
    QLabel *plain = new QLabel(&root);
    plain->setStyleSheet(kLabelSheet);

    uiScalerInstance()->scaleLabelFonts(&root, factor);
    const QString first = label->styleSheet();
    QVERIFY2(first.startsWith(size), qPrintable(first));
    QCOMPARE(plain->styleSheet(), kLabelSheet);
    // Twice with the same factor: the same sheets (each label records once).
    uiScalerInstance()->scaleLabelFonts(&root, factor);
    // The second call starts again from the recorded 14. Scaling the applied size instead would
    // turn 28 into 56 for factor 2.
    QCOMPARE(label->styleSheet(), first);
}

void tst_UiScaler::scalePushButtonFonts()
{
    QWidget root;
    ZPushButton *button = new ZPushButton(&root);
    button->setStyleSheet(kButtonSheet);
    QPushButton *plain = new QPushButton(&root);
    plain->setStyleSheet(kButtonSheet);
    // 18 x 2/3 = 12, and the radius follows the font: 8 x 12 / 18 = 5.33333. The rewritten radius
    // also loses the space after its colon.
    uiScalerInstance()->scalePushButtonFonts(&root, 2.0f / 3.0f);
    QCOMPARE(button->styleSheet(),
             QStringLiteral("QPushButton{\n\tfont-size: 12px;\n\tborder-radius:5.33333px;\n}"));
    QCOMPARE(plain->styleSheet(), kButtonSheet);
}

void tst_UiScaler::scaleEditFonts()
{
    QWidget root;
    ZEditLine *line = new ZEditLine(&root);
    line->setStyleSheet(QStringLiteral("border:1px solid gray;font-size: 14px;color:red"));
    ZEditPlainText *text = new ZEditPlainText(&root);
    text->setStyleSheet(QStringLiteral("font-size: 12px;border-radius:6px"));
    // Each call handles one widget type: 14 x 1.5 = 21 for the line edit, 12 x 2 = 24 for the
    // plain text edit, whose radius doubles with it from 6 to 12. The 1px border of the line edit
    // is not scaled.
    uiScalerInstance()->scaleEditLineFonts(&root, 1.5f);
    uiScalerInstance()->scalePlainTextFonts(&root, 2.0f);
    QCOMPARE(line->styleSheet(), QStringLiteral("border:1px solid gray;font-size: 21px;color:red"));
    QCOMPARE(text->styleSheet(), QStringLiteral("font-size: 24px;border-radius:12px"));
}

void tst_UiScaler::styleChildPushButtons()
{
    QWidget root;
    ZPushButton *button = new ZPushButton(&root);
    button->setStyleSheet(kButtonSheet);
    QPushButton *plain = new QPushButton(&root);
    plain->setStyleSheet(kButtonSheet);
    // The kit button's own sheet is replaced as a whole by the default look: the result starts
    // with the default colour and no longer with a QPushButton rule.
    uiScalerInstance()->styleChildPushButtons(&root);
    QVERIFY(button->styleSheet().startsWith(QStringLiteral("color:black;font-size:18px;")));
    QVERIFY(button->styleSheet().endsWith(QStringLiteral("background:#D6D7D7;")));
    QCOMPARE(plain->styleSheet(), kButtonSheet);
}

// Resizing goes by the class name a widget reports, so it reaches the plain QPushButton as well as
// ZPushButton, which reports "QPushButton" too. This differs from the font calls, which leave
// plain buttons alone.
void tst_UiScaler::pushButtonSizes()
{
    // A push button subclass with a meta-object of its own is not a "QPushButton".
    class OwnButton : public QPushButton
    {
    public:
        using QPushButton::QPushButton;
        // Q_OBJECT cannot be used in a class local to a function, so the override stands in for
        // it; className() now gives "QObject".
        const QMetaObject *metaObject() const override { return &QObject::staticMetaObject; }
    };
    QWidget root;
    ZPushButton *z = new ZPushButton(&root);
    QPushButton *plain = new QPushButton(&root);
    QWidget *other = new QWidget(&root);
    // A size of 7x7 shows at once whether the call touched this widget.
    other->resize(7, 7);
    OwnButton *own = new OwnButton(&root);
    own->resize(7, 7);
    // 100 x 0.7114583 = 71.1 and 40 x 0.7114583 = 28.5; both are cut, to 71 and 28.
    uiScalerInstance()->resizePushButtons(&root, 100, 40, 0.7114583f);
    QCOMPARE(z->size(), QSize(71, 28));
    QCOMPARE(plain->size(), QSize(71, 28));
    QCOMPARE(other->size(), QSize(7, 7));
    QCOMPARE(own->size(), QSize(7, 7));
    // Here the minimum and maximum become equal, so a layout can no longer stretch or shrink the
    // button.
    uiScalerInstance()->fixPushButtonSizes(&root, 100, 40, 2.0f);
    QCOMPARE(z->minimumSize(), QSize(200, 80));
    QCOMPARE(z->maximumSize(), QSize(200, 80));
}

// Sizes from 1 to 299 are applied; 0, negative values and 300 are refused.
void tst_UiScaler::fontPixelSize_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("applied");
    QTest::newRow("1") << 1 << true;
    QTest::newRow("299") << 299 << true;
    QTest::newRow("300") << 300 << false;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("-5") << -5 << false;
}

void tst_UiScaler::fontPixelSize()
{
    QFETCH(int, pixelSize);
    QFETCH(bool, applied);
    QLabel label;
    const QFont before = label.font();
    uiScalerInstance()->setWidgetFontPixelSize(&label, pixelSize, QFont::Bold);
    if (applied) {
        QCOMPARE(label.font().pixelSize(), pixelSize);
        QCOMPARE(label.font().weight(), int(QFont::Bold));
    } else {
        // The whole font is compared, so a refused size must not let the bold weight through
        // either.
        QCOMPARE(label.font(), before);
    }
    // A null widget has to be tolerated; there is no result to compare, the call must just return.
    uiScalerInstance()->setWidgetFontPixelSize(nullptr, 12, 50);
}

// Sheets are parsed rule by rule and written back without spaces or line breaks, with the radius
// scaled for the screen. The list argument selects widgets by the class name they report.
void tst_UiScaler::namedStyles()
{
    QWidget root;
    ZPushButton *button = new ZPushButton(&root);
    button->setObjectName(QStringLiteral("ok"));
    button->setStyleSheet(QStringLiteral("QPushButton#ok\n{\n\tborder-radius: 10px;\n}\nQPushButton#ok:hover\n"
                                         "{\n\tcolor: red;\n}\nQPushButton#ok:checked\n{\n\tcolor: blue;\n}"));
    QLabel *label = new QLabel(&root);
    label->setObjectName(QStringLiteral("lbl"));
    const QString labelSheet = QStringLiteral("QLabel#lbl\n{\n\tcolor: red;\n}");
    label->setStyleSheet(labelSheet);
    QPushButton *unparsable = new QPushButton(&root);
    unparsable->setObjectName(QStringLiteral("x"));
    // The braces share a line with the selector here, unlike in the button's sheet above. Such a
    // sheet is not taken apart, and the widget must keep it rather than end up with an empty one.
    const QString braceSheet = QStringLiteral("QPushButton#x{ color: red; }");
    unparsable->setStyleSheet(braceSheet);

    // The screen changes after the button is built and styled, yet the radius goes from 10 to 20:
    // the scale is the one in force when applyNamedStyles() runs.
    ScreenScale::setScreensForTest({QRect(0, 0, 3840, 2160)});
    uiScalerInstance()->applyNamedStyles(&root, {QStringLiteral("QPushButton")});
    QCOMPARE(button->styleSheet(), QStringLiteral("QPushButton#ok{border-radius:20px;}"
                                                  "QPushButton#ok:hover{color:red;}"
                                                  "QPushButton#ok{color:blue;}"));
    // QLabel is not in the list of names, so this sheet stays even though it has the layout that
    // can be parsed.
    QCOMPARE(label->styleSheet(), labelSheet);
    QCOMPARE(unparsable->styleSheet(), braceSheet);
}

// The call returns the same sheet that it sets. Its selector carries the object name, so the name
// must be set first.
void tst_UiScaler::background()
{
    QWidget panel;
    panel.setObjectName(QStringLiteral("panel"));
    QCOMPARE(uiScalerInstance()->setWidgetBackground(&panel, 8, QStringLiteral("#FFFFFF")),
             QStringLiteral("QWidget#panel{background:#FFFFFF;border-radius:8px;}"));
    QCOMPARE(panel.styleSheet(), QStringLiteral("QWidget#panel{background:#FFFFFF;border-radius:8px;}"));
    ScreenScale::setScreensForTest({QRect(0, 0, 1366, 768)});
    // 8 x 0.7114583 = 5.69 gives 6: this radius is rounded, while the scaled label fonts are cut.
    QCOMPARE(uiScalerInstance()->setWidgetBackground(&panel, 8, QStringLiteral("white")),
             QStringLiteral("QWidget#panel{background:white;border-radius:6px;}"));
}

void tst_UiScaler::comboBoxes()
{
    QWidget root;
    ZCombobox *box = new ZCombobox(&root);
    box->setObjectName(QStringLiteral("box"));
    uiScalerInstance()->restyleAllComboBoxes(&root);
    QVERIFY(box->styleSheet().startsWith(QStringLiteral("QComboBox#box{outline:none;")));
}

// Four threads ask for the instance at once and must all get the same pointer. Each writes only
// its own slot of seen, so the array needs no lock.
void tst_UiScaler::singleInstance()
{
    UiScaler *seen[4] = {};
    std::thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&seen, i] { seen[i] = uiScalerInstance(); });
    // All threads are joined before the first QCOMPARE, because a failing QCOMPARE returns from
    // the function and destroying a thread that is still joinable ends the program.
    for (std::thread &t : threads)
        t.join();
    for (UiScaler *s : seen)
        QCOMPARE(s, uiScalerInstance());
    QCOMPARE(uiScalerInstance()->defaultColor(), QStringLiteral("black"));
}

// Widgets need a QApplication, which this macro creates. The .moc include below is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_UiScaler)
#include "tst_UiScaler.moc"
