// ZWidgetButton: parses its sheet at the first paint, switches between the
// normal and checked look, and forwards its input as signals.
#include "widgets/ScreenScale.h"
#include "widgets/ZWidgetButton.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

// QSignalSpy keeps signal arguments as QVariants, which requires these pointer types to be known
// to the meta-type system. Only the pointer is kept, and the event is gone once it has been
// handled, so the tests count signals and never follow the recorded pointers.
Q_DECLARE_METATYPE(QMouseEvent *)
Q_DECLARE_METATYPE(QWheelEvent *)
Q_DECLARE_METATYPE(QEvent *)

namespace {
// Selectors, braces and declarations each stand on their own line, which matters because the
// button reads its sheet line by line. "default-checked" is no Qt property: the button takes it as
// its starting state and leaves it out of the sheets it sets.
const QString kTileSheet = QStringLiteral(
    "QWidget#widget_screen_mirror_body\n{\n\tbackground-color: #6D6D6D;\n\tborder-radius: 12px;\n"
    "\tborder:3px solid transparent;\n}\n\nQWidget#widget_screen_mirror_body:checked\n{\n"
    "\tdefault-checked:true;\n\tborder:3px solid #009EA1;\n}");
// The merged look: declarations of the checked block come first, followed by those normal ones it
// does not override. The transparent border is therefore gone, and the selector has lost its
// ":checked".
const QString kChecked = QStringLiteral(
    "QWidget#widget_screen_mirror_body{border:3px solid #009EA1;background-color:#6D6D6D;"
    "border-radius:12px;}");
// The normal block alone, in its source order, with the blanks after the colons removed.
const QString kNormal = QStringLiteral(
    "QWidget#widget_screen_mirror_body{background-color:#6D6D6D;border-radius:12px;"
    "border:3px solid transparent;}");

// Sends exactly one event, so a test can spell out a sequence step by step. For a release the held
// buttons are empty, since the released button is no longer down.
void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button)
{
    QMouseEvent event(type, QPointF(5, 5), w->mapToGlobal(QPoint(5, 5)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}
}

// Most tests name a button, give it a sheet and force the parse with grab(), then compare the
// sheet the button has set on itself. That result replaces the input, so styleSheet() returns the
// rebuilt text after the parse and not what was passed in.
class tst_ZWidgetButton : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests. The spies look argument types up at run time, so the
    // declarations above are not enough by themselves.
    void initTestCase()
    {
        qRegisterMetaType<QMouseEvent *>();
        qRegisterMetaType<QWheelEvent *>();
        qRegisterMetaType<QEvent *>();
    }
    // A height of 1080 is the design size, so pixel values come out as written in the sheets.
    // Without it the expected texts would depend on the machine's own screens.
    void init() { ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)}); }
    void cleanup() { ScreenScale::setScreensForTest({}); }
    void parsedAtFirstPaint();
    void clickTogglesCheckedLook();
    void hoverRuleFollowsTheState();
    void plainButtonClicks();
    void doubleClickTogglesTwice();
    void rightPressOnlyReportsThePress();
    void setCheckedWithoutCheckedBlock();
    void sheetWithoutTheNameGivesEmptySheet();
    void nameInsideADeclarationStartsABlock();
    void disabledBlockHasNoEffect();
    void secondPaintDoesNotParseAgain();
    void scaledAtSmallScreen();
    void forwardsOtherInput();
};

void tst_ZWidgetButton::parsedAtFirstPaint()
{
    ZWidgetButton button;
    // The name has to be set before the first paint, because the parser picks the blocks of the
    // sheet by it.
    button.setObjectName(QStringLiteral("widget_screen_mirror_body"));
    button.setStyleSheet(kTileSheet);
    // Setting a sheet parses nothing yet, so the button does not know about its checked block.
    QVERIFY(!button.isCheckable());
    button.resize(100, 60);
    button.grab(); // paints once
    QVERIFY(button.isCheckable());
    QVERIFY(button.isChecked()); // "default-checked:true;"
    QCOMPARE(button.styleSheet(), kChecked);
}

void tst_ZWidgetButton::clickTogglesCheckedLook()
{
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("widget_screen_mirror_body"));
    button.setStyleSheet(kTileSheet);
    // Parses the sheet and leaves the button checked, which is why the first click below reports
    // false.
    button.grab();
    QSignalSpy checkedSpy(&button, &ZWidgetButton::checked);
    QSignalSpy clickedSpy(&button, &ZWidgetButton::clicked);
    QSignalSpy pressSpy(&button, &ZWidgetButton::signalMousePress);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(checkedSpy.count(), 1);
    QCOMPARE(checkedSpy.at(0).at(0).toBool(), false);
    // A checkable button reports checked(bool) in place of clicked.
    QCOMPARE(clickedSpy.count(), 0);
    QCOMPARE(pressSpy.count(), 1);
    QCOMPARE(button.styleSheet(), kNormal);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(checkedSpy.at(1).at(0).toBool(), true);
    QCOMPARE(button.styleSheet(), kChecked);
    // The return value is the state that was asked for: false here, and true in
    // setCheckedWithoutCheckedBlock().
    QCOMPARE(button.setChecked(false), false);
    QCOMPARE(button.styleSheet(), kNormal);
}

void tst_ZWidgetButton::hoverRuleFollowsTheState()
{
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("tile"));
    // Without a "default-checked" line the button is checkable but starts unchecked.
    button.setStyleSheet(QStringLiteral("QWidget#tile\n{\n\tcolor: black;\n}\nQWidget#tile:hover\n{\n"
                                        "\tcolor: red;\n}\nQWidget#tile:checked\n{\n\tbackground: blue;\n}"));
    button.grab();
    QVERIFY(button.isCheckable());
    QVERIFY(!button.isChecked());
    QCOMPARE(button.styleSheet(), QStringLiteral("QWidget#tile{color:black;}QWidget#tile:hover{color:red;}"));
    button.setChecked(true);
    // The checked block sets only the background, so the black text is carried over from the
    // normal block. The hover rule follows in both states as a rule of its own.
    QCOMPARE(button.styleSheet(),
             QStringLiteral("QWidget#tile{background:blue;color:black;}QWidget#tile:hover{color:red;}"));
}

void tst_ZWidgetButton::plainButtonClicks()
{
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("tile"));
    // No checked block means the button is not checkable, so a click comes out as clicked.
    button.setStyleSheet(QStringLiteral("QWidget#tile\n{\n\tcolor: black;\n}"));
    button.grab();
    QSignalSpy clickedSpy(&button, &ZWidgetButton::clicked);
    QSignalSpy checkedSpy(&button, &ZWidgetButton::checked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clickedSpy.count(), 1);
    QCOMPARE(checkedSpy.count(), 0);

    // The press is not passed to the parent.
    QWidget parent;
    // Owned by the parent on the stack, which deletes it at the end of the test.
    ZWidgetButton *child = new ZWidgetButton(&parent);
    child->resize(20, 20);
    bool parentGotPress = false;
    // Needs no Q_OBJECT, since it only overrides a virtual function and has no signals or slots.
    struct Watcher : QObject
    {
        bool *flag;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                *flag = true;
            // Only watches: returning false lets the event go on to the parent.
            return false;
        }
    } watcher;
    watcher.flag = &parentGotPress;
    // Qt offers a mouse press to the parent when the child ignores it, so this filter would see
    // any press the button let through.
    parent.installEventFilter(&watcher);
    QTest::mouseClick(child, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!parentGotPress);
}

void tst_ZWidgetButton::doubleClickTogglesTwice()
{
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("widget_screen_mirror_body"));
    button.setStyleSheet(kTileSheet);
    button.grab();
    QVERIFY(button.isChecked());
    QSignalSpy checkedSpy(&button, &ZWidgetButton::checked);
    QSignalSpy doubleSpy(&button, &ZWidgetButton::doubleClicked);
    QSignalSpy doubleEventSpy(&button, &ZWidgetButton::signalDoubleClick);
    QSignalSpy pressSpy(&button, &ZWidgetButton::signalMousePress);
    // What the window system sends for a double click.
    sendMouse(&button, QEvent::MouseButtonPress, Qt::LeftButton);
    sendMouse(&button, QEvent::MouseButtonRelease, Qt::LeftButton);
    // The second press of a double click arrives as this event type and not as another
    // MouseButtonPress.
    sendMouse(&button, QEvent::MouseButtonDblClick, Qt::LeftButton);
    sendMouse(&button, QEvent::MouseButtonRelease, Qt::LeftButton);
    // The state goes from true to false and back to true, one toggle for each half of the double
    // click.
    QCOMPARE(checkedSpy.count(), 2);
    QCOMPARE(checkedSpy.at(0).at(0).toBool(), false);
    QCOMPARE(checkedSpy.at(1).at(0).toBool(), true);
    QCOMPARE(doubleSpy.count(), 1);
    QCOMPARE(doubleEventSpy.count(), 1);
    // Only one MouseButtonPress was sent, so the double click event is reported as a press too.
    QCOMPARE(pressSpy.count(), 2);
    QVERIFY(button.isChecked());
}

void tst_ZWidgetButton::rightPressOnlyReportsThePress()
{
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("widget_screen_mirror_body"));
    button.setStyleSheet(kTileSheet);
    button.grab();
    QSignalSpy checkedSpy(&button, &ZWidgetButton::checked);
    QSignalSpy clickedSpy(&button, &ZWidgetButton::clicked);
    QSignalSpy pressSpy(&button, &ZWidgetButton::signalMousePress);
    QSignalSpy releaseSpy(&button, &ZWidgetButton::signalMouseRelease);
    // Sends a press and a release. Both are forwarded as signals, but only the left button may
    // toggle or click.
    QTest::mouseClick(&button, Qt::RightButton);
    QCOMPARE(pressSpy.count(), 1);
    QCOMPARE(releaseSpy.count(), 1);
    QCOMPARE(checkedSpy.count(), 0);
    QCOMPARE(clickedSpy.count(), 0);
    QVERIFY(button.isChecked());
}

void tst_ZWidgetButton::setCheckedWithoutCheckedBlock()
{
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("tile"));
    button.setStyleSheet(QStringLiteral("QWidget#tile\n{\n\tcolor: black;\n}\nQWidget#tile:hover\n{\n"
                                        "\tcolor: red;\n}"));
    // Not painted yet: setChecked reads the sheet first.
    QCOMPARE(button.setChecked(true), true);
    QVERIFY(!button.isCheckable());
    // Having no checked block does not stop the switch. The checked look is then empty, and as the
    // normal colour is not carried into it, only the hover rule remains.
    QCOMPARE(button.styleSheet(), QStringLiteral("QWidget#tile:hover{color:red;}"));
    button.setChecked(false);
    QCOMPARE(button.styleSheet(), QStringLiteral("QWidget#tile{color:black;}QWidget#tile:hover{color:red;}"));
}

void tst_ZWidgetButton::sheetWithoutTheNameGivesEmptySheet()
{
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("tile"));
    button.setStyleSheet(QStringLiteral("QWidget#other\n{\n\tcolor: black;\n}"));
    button.grab();
    // The given sheet is not left in place: with no block for this name, the button sets an empty
    // one.
    QCOMPARE(button.styleSheet(), QString());
}

void tst_ZWidgetButton::nameInsideADeclarationStartsABlock()
{
    // "b" is in "black": that line counts as a selector, and its empty block
    // (the next line is "}") replaces the normal look.
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("b"));
    button.setStyleSheet(QStringLiteral("QWidget#b\n{\n\tcolor: black;\n}"));
    button.grab();
    // A rule without declarations adds no text at all, not even a selector with empty braces.
    QCOMPARE(button.styleSheet(), QString());
}

void tst_ZWidgetButton::disabledBlockHasNoEffect()
{
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("tile"));
    button.setStyleSheet(QStringLiteral("QWidget#tile\n{\n\tcolor: black;\n}\nQWidget#tile:disabled\n{\n"
                                        "\tcolor: gray;\n}"));
    button.grab();
    // The block is parsed and kept under the plain selector, but it takes no part in the sheet
    // that gets set.
    QCOMPARE(button.disabledRule().toString(), QByteArray("QWidget#tile{color:gray;}"));
    QCOMPARE(button.styleSheet(), QStringLiteral("QWidget#tile{color:black;}"));
}

void tst_ZWidgetButton::secondPaintDoesNotParseAgain()
{
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("tile"));
    button.setStyleSheet(QStringLiteral("QWidget#tile\n{\n\tcolor: black;\n}"));
    button.grab();
    // The checked block here is the probe: a second parse would make the button checkable.
    button.setStyleSheet(QStringLiteral("QWidget#tile\n{\n\tcolor: white;\n}\nQWidget#tile:checked\n{\n"
                                        "\tcolor: red;\n}"));
    button.grab();
    QVERIFY(!button.isCheckable());
    // The stored rule still comes from the first sheet, so a sheet set after the first paint does
    // not reach the looks that setChecked() switches between.
    QCOMPARE(button.normalRule().toString(), QByteArray("QWidget#tile{color:black;}"));
}

void tst_ZWidgetButton::scaledAtSmallScreen()
{
    // Replaces the screen from init() and must come before the paint, as sizes are scaled during
    // the parse. The factor is 768 / 1080 = 0.711, so 3px becomes 2.13 and then 2, while 12px
    // becomes 8.53 and then 9. Sizes are thus rounded to the nearest pixel, not cut off.
    ScreenScale::setScreensForTest({QRect(0, 0, 1366, 768)});
    ZWidgetButton button;
    button.setObjectName(QStringLiteral("widget_screen_mirror_body"));
    button.setStyleSheet(kTileSheet);
    button.grab();
    QCOMPARE(button.styleSheet(),
             QStringLiteral("QWidget#widget_screen_mirror_body{border:2px solid #009EA1;"
                            "background-color:#6D6D6D;border-radius:9px;}"));
}

void tst_ZWidgetButton::forwardsOtherInput()
{
    // No name and no sheet are set, since forwarding input does not depend on a parsed sheet.
    ZWidgetButton button;
    button.resize(50, 50);
    QSignalSpy moveSpy(&button, &ZWidgetButton::signalMouseMove);
    QSignalSpy wheelSpy(&button, &ZWidgetButton::signalWheel);
    QSignalSpy enterSpy(&button, &ZWidgetButton::signalEnter);
    QSignalSpy leaveSpy(&button, &ZWidgetButton::signalLeave);
    QSignalSpy activeSpy(&button, &ZWidgetButton::signalActive);
    QSignalSpy deactiveSpy(&button, &ZWidgetButton::signalDeactive);
    QSignalSpy touchSpy(&button, &ZWidgetButton::signalTouchEvent);

    // A move is caused by no button, but the left one is marked as held. Without mouse tracking, a
    // widget gets moves only while a button is down.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
    QWheelEvent wheel(QPointF(3, 3), QPointF(3, 3), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&button, &wheel);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&button, &activate);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&button, &deactivate);
    // Qt delivers touch events only to widgets that ask for them, so this must be set before the
    // event is sent.
    button.setAttribute(Qt::WA_AcceptTouchEvents);
    QTouchEvent touch(QEvent::TouchBegin);
    QApplication::sendEvent(&button, &touch);

    QCOMPARE(moveSpy.count(), 1);
    QCOMPARE(wheelSpy.count(), 1);
    QCOMPARE(enterSpy.count(), 1);
    QCOMPARE(leaveSpy.count(), 1);
    QCOMPARE(activeSpy.count(), 1);
    QCOMPARE(deactiveSpy.count(), 1);
    QCOMPARE(touchSpy.count(), 1);
}

QTEST_MAIN(tst_ZWidgetButton)
#include "tst_ZWidgetButton.moc"
