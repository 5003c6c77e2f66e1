// The style-sheet builders: declarations, font groups, paddings and rules,
// and the formatter behind them (halves round away from zero).
#include "widgets/FontStyle.h"
#include "widgets/PaddingProperty.h"
#include "widgets/StyleFormat.h"
#include "widgets/StyleProperty.h"
#include "widgets/StyleRule.h"

#include <QtTest>

using Numbers = QVector<double>;
using Texts = QList<QByteArray>;
// Tests the layers that build style-sheet text, from the bottom up: a printf-like formatter,
// single declarations that scale a number before formatting it, font and padding groups, and rules
// that wrap declarations in a selector. Results are compared byte for byte, as spaces, order and
// semicolons are part of what the builders promise. The tests share no state. The two list types
// are registered with Qt's meta-type system because the formatter's data table uses them as
// columns.
Q_DECLARE_METATYPE(Numbers)
Q_DECLARE_METATYPE(Texts)

class tst_StyleBuilders : public QObject
{
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void property_data();
    void property();
    void propertyEquality();
    void fontStyle();
    void padding_data();
    void padding();
    void ruleSelector_data();
    void ruleSelector();
    void ruleRendering();
};

void tst_StyleBuilders::format_data()
{
    QTest::addColumn<QByteArray>("fmt");
    QTest::addColumn<Numbers>("numbers");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QByteArray>("expected");

    // The usual printf rounds an exact half to the even neighbour, giving 0 for 0.5 and 2 for 2.5.
    // These rows demand 1 and 3; 1.5 gives 2 under both rules.
    QTest::newRow("0.5 -> 1") << QByteArray("%.0fpx;") << Numbers{0.5} << Texts{} << QByteArray("1px;");
    QTest::newRow("1.5 -> 2") << QByteArray("%.0fpx;") << Numbers{1.5} << Texts{} << QByteArray("2px;");
    QTest::newRow("2.5 -> 3") << QByteArray("%.0fpx;") << Numbers{2.5} << Texts{} << QByteArray("3px;");
    // Away from zero means down for a negative number; adding 0.5 and cutting off would give -2.
    QTest::newRow("-2.5 -> -3") << QByteArray("%.0f") << Numbers{-2.5} << Texts{} << QByteArray("-3");
    QTest::newRow("8.54 -> 9") << QByteArray("%.0f") << Numbers{8.54} << Texts{} << QByteArray("9");
    // 1.25 is exact in binary, so this is a true half at the second digit: it must give 1.3, not
    // the even 1.2.
    QTest::newRow("1.25 one digit") << QByteArray("%.1f") << Numbers{1.25} << Texts{} << QByteArray("1.3");
    QTest::newRow("text") << QByteArray("%s;") << Numbers{} << Texts{"#D6D7D7"} << QByteArray("#D6D7D7;");
    QTest::newRow("number then text") << QByteArray("%.0fpx solid %s;") << Numbers{0.5}
                                      << Texts{"#E1E1E1"} << QByteArray("1px solid #E1E1E1;");
    // Numbers and texts are separate lists, and each conversion takes the next entry of its own
    // kind. How the two kinds are mixed in the format therefore does not matter.
    QTest::newRow("text before number") << QByteArray("%s %.0f") << Numbers{3.0} << Texts{"a"}
                                        << QByteArray("a 3");
    QTest::newRow("four numbers") << QByteArray("%.0fpx %.0fpx %.0fpx %.0fpx;") << Numbers{0, 0, 2, 8}
                                  << Texts{} << QByteArray("0px 0px 2px 8px;");
    // A format with more conversions than values reads nothing past the end of the list: a number
    // counts as 0 and a text as empty.
    QTest::newRow("missing number prints 0") << QByteArray("%.0fpx %.0fpx") << Numbers{4} << Texts{}
                                             << QByteArray("4px 0px");
    QTest::newRow("missing text prints nothing") << QByteArray("%s|%s") << Numbers{} << Texts{"a"}
                                                 << QByteArray("a|");
    // "%d" draws from the same list of doubles as "%f" and rounds like it; a plain cast to int
    // would give 2.
    QTest::newRow("%d rounds half away") << QByteArray("%dpx;") << Numbers{2.5} << Texts{}
                                         << QByteArray("3px;");
    QTest::newRow("escaped percent") << QByteArray("100%%") << Numbers{} << Texts{} << QByteArray("100%");
    // "%;" is no conversion, so a percent value copied from a sheet comes through unchanged and
    // the number goes unused.
    QTest::newRow("percent in a sheet value") << QByteArray(":50%;") << Numbers{1} << Texts{}
                                              << QByteArray(":50%;");
    // In printf "%n" stores a count through a pointer argument. Here it has no meaning and is
    // copied as it stands.
    QTest::newRow("%n is plain text") << QByteArray("a%nb") << Numbers{1} << Texts{} << QByteArray("a%nb");
    QTest::newRow("%p is plain text") << QByteArray("%p") << Numbers{} << Texts{"x"} << QByteArray("%p");
    QTest::newRow("trailing percent") << QByteArray("5%") << Numbers{} << Texts{} << QByteArray("5%");
    // Honouring this width would pad the number to about 100 million characters, so the whole
    // conversion is left as text.
    QTest::newRow("absurd width kept as text") << QByteArray("%99999999f") << Numbers{1} << Texts{}
                                               << QByteArray("%99999999f");
    // 2.25 rounds to 2.3 first and is then padded on the left to five characters.
    QTest::newRow("width") << QByteArray("[%5.1f]") << Numbers{2.25} << Texts{} << QByteArray("[  2.3]");
    // The result has 301 digits, far beyond an integer type, so rounding may not go through one
    // and the output may not be cut to a short fixed buffer.
    QTest::newRow("huge number") << QByteArray("%.0f") << Numbers{1e300} << Texts{}
                                 << QByteArray::number(1e300, 'f', 0);
}

void tst_StyleBuilders::format()
{
    QFETCH(QByteArray, fmt);
    QFETCH(Numbers, numbers);
    QFETCH(Texts, texts);
    QFETCH(QByteArray, expected);
    QCOMPARE(StyleFormat::format(fmt, numbers, texts), expected);
}

void tst_StyleBuilders::property_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("fmt");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("number");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QByteArray>("expected");

    // The format has only "%s", so neither the 12 nor the scale of -1 can reach the output. Other
    // text-only declarations here pass -1 as well.
    QTest::newRow("text only ignores number")
        << QByteArray("background:") << QByteArray("%s;") << QByteArray("#D6D7D7") << 12.0f << -1.0f
        << QByteArray("background:#D6D7D7;");
    // In the three border rows the number is scaled first and rounded last: 0.5 gives 0.5, 1.0 and
    // 1.5, hence 1, 1 and 2 pixels. Rounding first would give 1, 2 and 3.
    QTest::newRow("border 0.5 at 1") << QByteArray("border:") << QByteArray("%.0fpx solid %s;")
                                     << QByteArray("#E1E1E1") << 0.5f << 1.0f
                                     << QByteArray("border:1px solid #E1E1E1;");
    QTest::newRow("border 0.5 at 2") << QByteArray("border:") << QByteArray("%.0fpx solid %s;")
                                     << QByteArray("#E1E1E1") << 0.5f << 2.0f
                                     << QByteArray("border:1px solid #E1E1E1;");
    QTest::newRow("border 0.5 at 3") << QByteArray("border:") << QByteArray("%.0fpx solid %s;")
                                     << QByteArray("#E1E1E1") << 0.5f << 3.0f
                                     << QByteArray("border:2px solid #E1E1E1;");
    // 5 * 0.5 = 2.5, a half produced by scaling, which also goes up to 3.
    QTest::newRow("radius 5 at 0.5") << QByteArray("border-radius:") << QByteArray("%.0fpx;")
                                     << QByteArray() << 5.0f << 0.5f << QByteArray("border-radius:3px;");
    QTest::newRow("radius 12 at 0.7114583") << QByteArray("border-radius:") << QByteArray("%.0fpx;")
                                            << QByteArray() << 12.0f << 0.7114583f
                                            << QByteArray("border-radius:9px;");
    // 5 * 4 / 3 = 6.67, so 7.
    QTest::newRow("radius 5 at 4/3") << QByteArray("border-radius:") << QByteArray("%.0fpx;")
                                     << QByteArray() << 5.0f << 2560.0f / 1920.0f
                                     << QByteArray("border-radius:7px;");
    QTest::newRow("format without conversion") << QByteArray("outline:") << QByteArray("none;")
                                               << QByteArray() << 0.0f << 1.0f << QByteArray("outline:none;");
    // Image values can be long; the length of 3000 would expose a fixed-size buffer.
    QTest::newRow("long text is not cut")
        << QByteArray("image:") << QByteArray("%s") << QByteArray(3000, 'x') << 0.0f << -1.0f
        << QByteArray("image:") + QByteArray(3000, 'x');
}

void tst_StyleBuilders::property()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, fmt);
    QFETCH(QByteArray, text);
    QFETCH(float, number);
    QFETCH(float, scale);
    QFETCH(QByteArray, expected);
    QCOMPARE(StyleProperty(name, fmt, text, number, scale).toString(), expected);
}

void tst_StyleBuilders::propertyEquality()
{
    // The format has no "%s", so "red" is stored but never printed.
    const StyleProperty a("border:", "%.0fpx;", "red", 3.0f, 1.0f);
    // Equal does not mean same output: the first renders 3px and this one 6px. Comparing two
    // declarations is therefore no way to tell whether a sheet has to be rendered again after a
    // change of scale.
    QVERIFY(a == StyleProperty("border:", "%.0fpx;", "blue", 3.0f, 2.0f)); // text and scale ignored
    QVERIFY(a != StyleProperty("border:", "%.0fpx;", "red", 4.0f, 1.0f));
    QVERIFY(a != StyleProperty("border:", "%.0fpx solid;", "red", 3.0f, 1.0f));
    QVERIFY(a != StyleProperty("outline:", "%.0fpx;", "red", 3.0f, 1.0f));
    QCOMPARE(renderPropertyList({}), QByteArray());
    // The list is joined without any separator, so each format has to bring its own ";".
    QCOMPARE(renderPropertyList({a, StyleProperty("color:", "%s;", "red", 0, -1)}),
             QByteArray("border:3px;color:red;"));
}

void tst_StyleBuilders::fontStyle()
{
    // The arguments are size, family, colour, weight and scale, while the output puts the colour
    // first and the family last. The family name is passed as UTF-8 and comes out in quotes.
    FontStyle font(16.0f, "微软雅黑", "black", "normal", 1.0f);
    const QByteArray expected = QByteArray("color:black;font-size:16px;font-weight:normal;font-family:\"")
                                + QByteArray("微软雅黑") + "\";";
    QCOMPARE(font.toString(), expected);
    // toString() also stores what it returns, and lastRendering() gives that text back.
    QCOMPARE(font.lastRendering(), expected);

    // Each expected text is made from the one before by a single replacement, so a setter that
    // disturbs another declaration fails.
    QByteArray doubled = expected;
    doubled.replace("font-size:16px;", "font-size:32px;");
    // The setter renders at once: it returns the new text and updates the stored one, with no
    // toString() in between.
    QCOMPARE(font.setScale(2.0f), doubled);
    QCOMPARE(font.lastRendering(), doubled);

    QByteArray red = doubled;
    red.replace("color:black;", "color:#FF0000;");
    // The size stays at 32px, so a new colour keeps the scale set before.
    QCOMPARE(font.setColor("#FF0000"), red);

    // 18 px at a 2560-pixel-wide screen is 24 px.
    FontStyle wide(18.0f, "微软雅黑", "black", "normal", 2560.0f / 1920.0f);
    QVERIFY(wide.toString().contains("font-size:24px;"));
}

void tst_StyleBuilders::padding_data()
{
    QTest::addColumn<bool>("fourValues");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("four at 1") << true << 1.0f << QByteArray("padding:0px 0px 2px 8px;");
    // The factor 4 / 3 makes 2.67 of the 2 and 10.67 of the 8, rounded to 3 and 11. Each side is
    // rounded by itself.
    QTest::newRow("four at 4/3") << true << 2560.0f / 1920.0f << QByteArray("padding:0px 0px 3px 11px;");
    // 2 * 0.711 = 1.42 goes down to 1, while 8 * 0.711 = 5.69 goes up to 6.
    QTest::newRow("four at 0.7114583") << true << 0.7114583f << QByteArray("padding:0px 0px 1px 6px;");
    QTest::newRow("one at 1") << false << 1.0f << QByteArray("padding:12px;");
    QTest::newRow("one at 0.625") << false << 0.625f << QByteArray("padding:8px;"); // 7.5 -> 8
}

void tst_StyleBuilders::padding()
{
    QFETCH(bool, fourValues);
    QFETCH(float, scale);
    QFETCH(QByteArray, expected);
    // The two branches also cover both ways to give a scale: the four-value padding starts at 1
    // and is changed by setScale(), the single value gets its scale in the constructor.
    if (fourValues) {
        PaddingProperty padding(0.0f, 0.0f, 2.0f, 8.0f, 1.0f);
        QVERIFY(padding.isFourValue());
        padding.setScale(scale);
        QCOMPARE(padding.toString(), expected);
    } else {
        PaddingProperty padding(12.0f, scale);
        QVERIFY(!padding.isFourValue());
        QCOMPARE(padding.toString(), expected);
    }
}

void tst_StyleBuilders::ruleSelector_data()
{
    QTest::addColumn<QByteArray>("objectName");
    QTest::addColumn<QByteArray>("typeName");
    QTest::addColumn<QByteArray>("subControl");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("selectorFormat");

    // The "%s" between the braces marks where the declarations go. A part that is missing takes
    // its separator with it: "#" for the name, "::" for the sub-control, ":" for the state.
    QTest::newRow("name and state") << QByteArray("btn") << QByteArray("QWidget") << QByteArray()
                                    << QByteArray("hover") << QByteArray("QWidget#btn:hover{%s}");
    QTest::newRow("sub-control") << QByteArray() << QByteArray("QComboBox") << QByteArray("drop-down")
                                 << QByteArray() << QByteArray("QComboBox::drop-down{%s}");
    // The sub-control stands before the state, so the state applies to the item and not to the
    // whole list.
    QTest::newRow("sub-control and state") << QByteArray() << QByteArray("QListView") << QByteArray("item")
                                           << QByteArray("selected")
                                           << QByteArray("QListView::item:selected{%s}");
    QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << QByteArray()
                             << QByteArray("{%s}");
}

void tst_StyleBuilders::ruleSelector()
{
    QFETCH(QByteArray, objectName);
    QFETCH(QByteArray, typeName);
    QFETCH(QByteArray, subControl);
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, selectorFormat);
    // The object name is passed before the type although the selector prints the type first. All
    // four arguments are byte arrays, so swapped ones would still compile.
    QCOMPARE(StyleRule(objectName, typeName, subControl, state).selectorFormat(), selectorFormat);
}

void tst_StyleBuilders::ruleRendering()
{
    StyleRule rule("panel", "QWidget", QByteArray(), QByteArray());
    // No declarations: no rule at all, never empty braces.
    QCOMPARE(rule.toString(), QByteArray());
    // The return value is the number of declarations now in the rule.
    QCOMPARE(rule.setProperties({StyleProperty("background:", "%s;", "#FFFFFF", 0, -1),
                                 StyleProperty("border-radius:", "%.0fpx;", QByteArray(), 8, 1)}),
             2);
    QCOMPARE(rule.toString(), QByteArray("QWidget#panel{background:#FFFFFF;border-radius:8px;}"));
    // toStyleSheet and formatProperty do not look at the rule's own declarations.
    QCOMPARE(rule.toStyleSheet("color:red;"), QByteArray("QWidget#panel{color:red;}"));
    // Formats the one declaration given as a full rule; the background and radius set above do not
    // appear.
    QCOMPARE(rule.formatProperty(StyleProperty("color:", "%s;", "red", 0, -1)),
             QByteArray("QWidget#panel{color:red;}"));

    // The braces matter: with round brackets C++ would read this line as the declaration of a
    // function taking four parameters.
    StyleRule bare{QByteArray(), QByteArray(), QByteArray(), QByteArray()};
    bare.setProperties({StyleProperty("color:", "%s;", "red", 0, -1)});
    // Without any selector part the braces are still written, as there is a declaration to hold.
    QCOMPARE(bare.toString(), QByteArray("{color:red;}"));

    // A "%" in an object name is text, not a conversion.
    StyleRule odd("a%sb%n", "QWidget", QByteArray(), QByteArray());
    // selectorFormat() marks the place of the declarations with "%s" too. Filling that text in one
    // pass would put them at the first "%s", inside the name.
    QCOMPARE(odd.toStyleSheet("x:y;"), QByteArray("QWidget#a%sb%n{x:y;}"));

    // Copies are independent.
    StyleRule copy = rule;
    // Emptying the copy is the test: if the two shared their declarations, the original would be
    // empty as well.
    copy.setProperties({});
    QVERIFY(!rule.isEmpty());
    QVERIFY(copy.isEmpty());
    QCOMPARE(StyleRule().toString(), QByteArray());
}

// Everything here works on byte strings, so the test needs no display.
QTEST_GUILESS_MAIN(tst_StyleBuilders)
#include "tst_StyleBuilders.moc"
