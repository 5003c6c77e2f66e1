// The state style-sheet parser: designer blocks per state into scaled rules.
#include "widgets/ScreenScale.h"
#include "widgets/StateStyleParser.h"

#include <QtTest>

namespace {
// Follows a designer sheet through a parser that works line by line: declarationFromLine turns one
// line into a scaled declaration, parseRuleBody collects a block, and scan and
// parseNamedStateStyles sort the blocks by state. The first three are handed their scale, while
// parseNamedStateStyles takes it from the current screen, so tests with pixel values install a
// screen first and cleanup() removes it. In the list it returns, index 0 is the normal rule and
// index 3 the checked one. Several tests pin down what counts as a selector line, since that
// decides which block a rule ends up with.
const QString kTileSheet = QStringLiteral(
    "QWidget#widget_screen_mirror_body\n{\n\tbackground-color: #6D6D6D;\n\tborder-radius: 12px;\n"
    "\tborder:3px solid transparent;\n}\n\nQWidget#widget_screen_mirror_body:checked\n{\n"
    "\tdefault-checked:true;\n\tborder:3px solid #009EA1;\n}");
const QByteArray kTile("widget_screen_mirror_body");
}

class tst_StateStyleParser : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ScreenScale::setScreensForTest({}); }
    void declaration_data();
    void declaration();
    void tileSheet_data();
    void tileSheet();
    void states();
    void braceOnSelectorLineIsNoSelector();
    void unclosedBlockLeavesRuleEmpty();
    void declarationNamingTheObjectStartsABlock();
    void emptyObjectName();
    void laterBlockReplacesEarlier();
    void manySelectorLinesReadOnce();
};

void tst_StateStyleParser::declaration_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("keepTabs");
    QTest::addColumn<QByteArray>("rendered");

    // The tab before the name and the space after the colon are both dropped, even in the variant
    // that keeps tabs.
    QTest::newRow("radius at 1") << QStringLiteral("\tborder-radius: 12px;") << 1.0f << true
                                 << QByteArray("border-radius:12px;");
    // 12 * 0.7114583 = 8.54, which rounds to 9.
    QTest::newRow("radius at 0.7114583") << QStringLiteral("\tborder-radius: 12px;") << 0.7114583f << true
                                         << QByteArray("border-radius:9px;");
    QTest::newRow("colour") << QStringLiteral("\tbackground-color: #6D6D6D;") << 2.0f << true
                            << QByteArray("background-color:#6D6D6D;");
    QTest::newRow("border at 4/3") << QStringLiteral("\tborder:3px solid transparent;") << 1.3333334f
                                   << true << QByteArray("border:4px solid transparent;");
    // Each number before "px" is scaled by itself, not just the first one in the value.
    QTest::newRow("two pixel values both scale") << QStringLiteral("\tpadding: 2px 4px;") << 2.0f << true
                                                 << QByteArray("padding:4px 8px;");
    // A value with a colon of its own is kept whole, tabs as the variant says.
    QTest::newRow("background url, tabs kept") << QStringLiteral("\tbackground: url(:/res/a.png);") << 1.0f
                                               << true << QByteArray("\tbackground: url(:/res/a.png);");
    // Differs from the row above only in the leading tab; the space after the first colon stays in
    // both, as the line is not taken apart.
    QTest::newRow("background url, tabs removed") << QStringLiteral("\tbackground: url(:/res/a.png);")
                                                  << 1.0f << false
                                                  << QByteArray("background: url(:/res/a.png);");
    // At scale 2 a blind replacement would turn b_12px.png into b_24px.png and name another image,
    // so a value with its own colon is not scaled at all.
    QTest::newRow("border-image url kept whole") << QStringLiteral("\tborder-image: url(:/res/b_12px.png);")
                                                 << 2.0f << false
                                                 << QByteArray("border-image: url(:/res/b_12px.png);");
    QTest::newRow("percent is text") << QStringLiteral("\twidth: 50%;") << 2.0f << true
                                     << QByteArray("width:50%;");
}

void tst_StateStyleParser::declaration()
{
    QFETCH(QString, line);
    QFETCH(float, scale);
    QFETCH(bool, keepTabs);
    QFETCH(QByteArray, rendered);
    // Starts false, so the check below passes only if the parser sets it.
    bool ok = false;
    const StyleProperty p = StateStyleParser::declarationFromLine(
        line, scale,
        keepTabs ? StateStyleParser::Variant::KeepTabs : StateStyleParser::Variant::RemoveTabs, &ok);
    QVERIFY(ok);
    QCOMPARE(p.toString(), rendered);

    // The flag still holds true from the call above, so this also proves that a failed parse
    // writes false instead of leaving it alone.
    StateStyleParser::declarationFromLine(QStringLiteral("no colon here"), 1.0f,
                                          StateStyleParser::Variant::KeepTabs, &ok);
    QVERIFY(!ok);
}

void tst_StateStyleParser::tileSheet_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QByteArray>("normal");
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080)
                               << QByteArray("QWidget#widget_screen_mirror_body{background-color:#6D6D6D;"
                                             "border-radius:12px;border:3px solid transparent;}");
    // The factor is 1366 / 1920 = 0.711: the radius 12 gives 8.54 and so 9, the border 3 gives
    // 2.13 and so 2.
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768)
                              << QByteArray("QWidget#widget_screen_mirror_body{background-color:#6D6D6D;"
                                            "border-radius:9px;border:2px solid transparent;}");
    QTest::newRow("3840x2160") << QRect(0, 0, 3840, 2160)
                               << QByteArray("QWidget#widget_screen_mirror_body{background-color:#6D6D6D;"
                                             "border-radius:24px;border:6px solid transparent;}");
}

void tst_StateStyleParser::tileSheet()
{
    QFETCH(QRect, screen);
    QFETCH(QByteArray, normal);
    ScreenScale::setScreensForTest({screen});
    const QList<StyleRule> rules = parseNamedStateStyles(kTileSheet, "QWidget", kTile);
    // The list has four entries whatever the sheet contains. This one has no hover or disabled
    // block, and their places hold empty rules, so the checked rule keeps index 3.
    QCOMPARE(rules.size(), 4);
    QCOMPARE(rules.at(0).toString(), normal);
    QVERIFY(rules.at(1).isEmpty());
    QVERIFY(rules.at(2).isEmpty());
    const QList<StyleProperty> checked = rules.at(3).properties();
    QCOMPARE(checked.size(), 2);
    QCOMPARE(checked.at(0).toString(), QByteArray("default-checked:true;"));
    // The format part begins with the colon, so the name is held without it.
    QCOMPARE(checked.at(0).format(), QByteArray(":true;"));
    // Only the end is compared because the border width follows the screen: 3, 2 or 6 pixels in
    // the three rows.
    QVERIFY(checked.at(1).toString().endsWith("solid #009EA1;"));
    // The checked block carries the normal selector (no state).
    QCOMPARE(rules.at(3).selector(), QByteArray("QWidget#widget_screen_mirror_body"));
}

void tst_StateStyleParser::states()
{
    const QString sheet = QStringLiteral(
        "QPushButton#ok\n{\n\tcolor: black;\n}\nQPushButton#ok:hover\n{\n\tcolor: red;\n}\n"
        "QPushButton#ok:disabled\n{\n\tcolor: gray;\n}\nQPushButton#ok:checked:hover\n{\n\tcolor: blue;\n}");
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
    QList<StateStyleParser::State> seen;
    // The callback records which states the scan reports; the sheet above has one block for each
    // of the four.
    const StateStyleParser::Rules rules = StateStyleParser::scan(
        sheet, "QPushButton", "ok", 1.0f, StateStyleParser::Variant::KeepTabs,
        [&seen](StateStyleParser::State s) { seen << s; });
    QCOMPARE(rules.normal.toString(), QByteArray("QPushButton#ok{color:black;}"));
    QCOMPARE(rules.hover.toString(), QByteArray("QPushButton#ok:hover{color:red;}"));
    // Unlike hover, the disabled and checked rules carry no state in their selector. Once rendered
    // they look like normal rules, so whoever applies them has to know from the field which state
    // they belong to.
    QCOMPARE(rules.disabled.toString(), QByteArray("QPushButton#ok{color:gray;}"));
    // ":checked" wins over ":hover" on the same line.
    QCOMPARE(rules.checked.toString(), QByteArray("QPushButton#ok{color:blue;}"));
    // Each state is reported once, here in the same order as the blocks stand in the sheet.
    QCOMPARE(seen, (QList<StateStyleParser::State>{StateStyleParser::State::Normal,
                                                     StateStyleParser::State::Hover,
                                                     StateStyleParser::State::Disabled,
                                                     StateStyleParser::State::Checked}));
}

void tst_StateStyleParser::braceOnSelectorLineIsNoSelector()
{
    // A line counts as a selector only if it has no "{" on it. Here the name and the brace share a
    // line, so no block is found and all the rules stay empty.
    const QList<StyleRule> rules =
        parseNamedStateStyles(QStringLiteral("QPushButton#ok{\n\tcolor: red;\n}"), "QPushButton", "ok");
    for (const StyleRule &rule : rules)
        QVERIFY(rule.isEmpty());
}

void tst_StateStyleParser::unclosedBlockLeavesRuleEmpty()
{
    // ruleFor gives a rule with its selector but no declarations; parseRuleBody then fills it in
    // place.
    StyleRule rule = StateStyleParser::ruleFor(StateStyleParser::State::Normal, "QWidget", "w");
    const QStringList lines{QStringLiteral("QWidget#w"), QStringLiteral("{"),
                            QStringLiteral("\tcolor: red;")};
    // The 3 is the number of lines: the search ran off the end without finding "}", and the colour
    // it passed is not put in the rule.
    QCOMPARE(StateStyleParser::parseRuleBody(lines, 0, rule, 1.0f, StateStyleParser::Variant::KeepTabs),
             3);
    QVERIFY(rule.isEmpty());

    const QStringList closed = lines + QStringList{QStringLiteral("}")};
    // Again 3, but now as the index of the "}" line in a list of four. A result equal to the
    // list's size means the block was never closed.
    QCOMPARE(StateStyleParser::parseRuleBody(closed, 0, rule, 1.0f, StateStyleParser::Variant::KeepTabs),
             3);
    QCOMPARE(rule.toString(), QByteArray("QWidget#w{color:red;}"));
}

void tst_StateStyleParser::declarationNamingTheObjectStartsABlock()
{
    // The image line names the widget: it counts as a normal selector line and
    // its block (the rest up to "}") replaces the first one.
    const QString sheet = QStringLiteral(
        "QWidget#icon\n{\n\tcolor: red;\n\tbackground: url(:/res/icon.png);\n\tborder: 1px solid red;\n}");
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
    const QList<StyleRule> rules = parseNamedStateStyles(sheet, "QWidget", "icon");
    // The colour belonged to the replaced block, and the image line itself is lost as it served as
    // the selector. What follows it is read as a block although no "{" comes after it.
    QCOMPARE(rules.at(0).toString(), QByteArray("QWidget#icon{border:1px solid red;}"));
}

void tst_StateStyleParser::emptyObjectName()
{
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
    // Every brace-free line is a selector line; the last one's empty block wins.
    const QString sheet = QStringLiteral("QWidget\n{\n\tcolor: red;\n}");
    // An empty name is found in any line, so "color: red;" is the last selector line here. Its
    // block starts at the "}" right after it and holds nothing, and that replaces the block read
    // for the first line.
    const QList<StyleRule> rules = parseNamedStateStyles(sheet, "QWidget", QByteArray());
    QCOMPARE(rules.at(0).toString(), QByteArray());
}

void tst_StateStyleParser::laterBlockReplacesEarlier()
{
    const QString sheet = QStringLiteral("QWidget#w\n{\n\tcolor: red;\n}\nQWidget#w\n{\n\tcolor: blue;\n}");
    const QList<StyleRule> rules = parseNamedStateStyles(sheet, "QWidget", "w");
    // The later block replaces the earlier one whole. Merging the two would render
    // "color:red;color:blue;".
    QCOMPARE(rules.at(0).toString(), QByteArray("QWidget#w{color:blue;}"));
}

// A sheet whose lines all name the object and whose blocks never close made
// every line read the rest of the sheet: 16 KB took seconds. Each state's
// block is read once now; the bound is far above what that takes.
void tst_StateStyleParser::manySelectorLinesReadOnce()
{
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
    QString sheet;
    // The first line of each pair counts as a normal selector, the second as a hover one because
    // of its ":hover". A pair is 47 characters, so 64 KB takes 1395 pairs or 2790 lines; reading
    // the rest of the sheet from each would mean almost 4 million line reads.
    while (sheet.size() < 64 * 1024)
        sheet += QStringLiteral("\tw-border: 1px solid red;\n\tw-margin:hover 2px;\n");
    // This first "}" ends the open block of both states. The checked block after it shows that the
    // scan still goes on to the end of the sheet.
    sheet += QStringLiteral("}\nQWidget#w:checked\n{\n\tcolor: blue;\n}");
    QElapsedTimer elapsed;
    elapsed.start();
    const QList<StyleRule> rules = parseNamedStateStyles(sheet, "QWidget", "w");
    QVERIFY2(elapsed.elapsed() < 3000, qPrintable(QString::number(elapsed.elapsed())));
    // The last line of each state before the "}" reads only what follows it.
    QCOMPARE(rules.at(0).toString(), QByteArray("QWidget#w{w-margin:hover 2px;}"));
    QCOMPARE(rules.at(1).toString(), QByteArray()); // its block is empty
    QCOMPARE(rules.at(3).toString(), QByteArray("QWidget#w{color:blue;}"));
}

QTEST_MAIN(tst_StateStyleParser)
#include "tst_StateStyleParser.moc"
