// The no-receiver page and its input: upper-casing with one history filter
// per change, Return and the arrow button with an empty and a filled box,
// handing the text to the connect helper (ignored while it is busy), the
// receiver key codes of MyLineEdit, scale and network states.
#include "connect/ConnectServerHelper.h"
#include "connect/DevieceNotFoundWidget.h"
#include "widgets/MyLineEdit.h"
#include "tests/support/FakeCommandPort.h"
#include "tests/widgets/PlaceholderCheck.h"
#include "widgets/KitFonts.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

// Drives the page with simulated keys, focus changes and direct calls, then reads the outcome from
// signal spies on the helper and from child widgets looked up by object name. The tests of typing,
// submitting and network states build a Page, which joins a helper to a shown page; the tests of
// scale, placeholder and animation build the bare widget, as they need no helper. Tests that
// depend on focus first wait for the window to become active, because focus events reach widgets
// of the active window. A slot ending in _data supplies rows, and the slot of the same name runs
// once per row.
static void registerResources()
{
    Q_INIT_RESOURCE(res);
}

namespace {

// The helper is declared first, so it is built before the page and destroyed after it; the page
// holds a pointer to it.
struct Page
{
    ConnectServerHelper helper;
    DevieceNotFoundWidget page;

    // The helper is set before the page is shown, so it is in place when the first focus event can
    // arrive. Activation is asked for here but may take effect later, which is why focus tests
    // still call qWaitForWindowActive.
    Page()
    {
        page.setConnectHelper(&helper);
        page.setScale(1.0f);
        page.show();
        QApplication::setActiveWindow(&page);
    }
    MyLineEdit *input() { return page.input(); }
    // The lookup goes by object name and yields null when no child has it, so a rename in the page
    // must be followed here.
    QLabel *warning() { return page.findChild<QLabel *>("label_empty"); }
    QPushButton *enter() { return page.findChild<QPushButton *>("btn_enter"); }
};

} // namespace

class tst_DevieceNotFoundWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerResources(); }

    void typedLettersBecomeUpperCase()
    {
        Page p;
        QVERIFY(QTest::qWaitForWindowActive(&p.page));
        QSignalSpy filter(&p.helper, &ConnectServerHelper::showIPConnectHistorySignal);
        p.input()->setFocus();
        QTRY_VERIFY(p.input()->hasFocus());
        // Taking focus raises the same signal as typing does, so the spy is emptied here;
        // otherwise the count below would include that request.
        filter.clear();
        QTest::keyClicks(p.input(), "abc");
        QCOMPARE(p.input()->text(), QStringLiteral("ABC"));
        // One filter request per typed key, always with the final text.
        QCOMPARE(filter.count(), 3);
        // A request sent before the upper-casing, such as "a" ahead of "A", would differ from its
        // own upper-case form and fail here. qAsConst keeps the loop from detaching the spy's
        // list.
        for (const QList<QVariant> &args : qAsConst(filter))
            QVERIFY(args.at(0).toString() == args.at(0).toString().toUpper());
        QCOMPARE(filter.last().at(0).toString(), QStringLiteral("ABC"));
    }

    void validator_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("address") << "192.168.100.200" << "192.168.100.200";
        // The full address has 15 characters, 4 groups of 3 digits and 3 dots, so the final "1" is
        // the 16th and is dropped.
        QTest::newRow("16th character") << "192.168.100.2001" << "192.168.100.200";
        // The hyphen, the space and the colon are dropped one by one while the letters around them
        // are kept and upper-cased.
        QTest::newRow("punctuation") << "ab-c d:e" << "ABCDE";
    }

    void validator()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Page p;
        // Key events go straight to the widget, so this test needs neither focus nor an active
        // window.
        QTest::keyClicks(p.input(), typed);
        QCOMPARE(p.input()->text(), shown);
    }

    void focusShowsAndHidesHistory()
    {
        Page p;
        QVERIFY(QTest::qWaitForWindowActive(&p.page));
        // Focus is parked on the button before the spies exist, so that the move to the input is a
        // real change and is counted from zero.
        p.enter()->setFocus();
        QTRY_VERIFY(p.enter()->hasFocus());
        QSignalSpy show(&p.helper, &ConnectServerHelper::showIPConnectHistorySignal);
        QSignalSpy hide(&p.helper, &ConnectServerHelper::hideIPConnectHistorySignal);
        p.input()->setFocus();
        QTRY_COMPARE(show.count(), 1);
        p.enter()->setFocus();
        QTRY_COMPARE(hide.count(), 1);
    }

    void emptySubmit()
    {
        Page p;
        QVERIFY(QTest::qWaitForWindowActive(&p.page));
        QSignalSpy error(&p.helper, &ConnectServerHelper::signalIPError);
        // Arrow button: warning, focus stays.
        p.input()->setFocus();
        QTRY_VERIFY(p.input()->hasFocus());
        // Called as a slot instead of clicked, so no mouse press can move focus to the button and
        // the focus check below reflects the page's own handling.
        p.page.on_btn_enter_clicked();
        QVERIFY(p.warning()->isVisible());
        QVERIFY(p.input()->hasFocus());
        // Typing hides it.
        QTest::keyClicks(p.input(), "1");
        QVERIFY(!p.warning()->isVisible());
        // Removes the "1" again, so that Return meets an empty box.
        QTest::keyClick(p.input(), Qt::Key_Backspace);
        // Return: warning, focus to the arrow button.
        QTest::keyClick(p.input(), Qt::Key_Return);
        QVERIFY(p.warning()->isVisible());
        QTRY_VERIFY(p.enter()->hasFocus());
        // Neither empty submission got as far as an error from the helper.
        QCOMPARE(error.count(), 0);
    }

    void returnSubmitsKeypadEnterDoesNot()
    {
        Page p;
        QVERIFY(QTest::qWaitForWindowActive(&p.page));
        QSignalSpy error(&p.helper, &ConnectServerHelper::signalIPError);
        p.input()->setFocus();
        QTRY_VERIFY(p.input()->hasFocus());
        QTest::keyClicks(p.input(), "abc");
        // Qt reports the keypad's Enter as a key of its own, distinct from Return, and it must not
        // submit the text already typed.
        QTest::keyClick(p.input(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(error.count(), 0);
        // Created after the letters and the keypad Enter, so it records Return alone: one press
        // both submits and emits one key code.
        QSignalSpy keys(p.input(), &MyLineEdit::keyPressSignal);
        QTest::keyClick(p.input(), Qt::Key_Return);
        // "ABC" is neither an address nor a code: the helper says so.
        QCOMPARE(error.count(), 1);
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), 66);
    }

    void enterTextSubmitsUnlessBusy()
    {
        FakeCommandPort receiver;
        QVERIFY(receiver.listen());
        // With no answer to this command the first attempt stays pending, which holds the helper
        // in its busy state for the second call.
        receiver.setBehaviour("GETPASSWORDCONFIG", FakeCommandPort::Behaviour::Silent);
        Page p;
        p.helper.setCommandPort(receiver.port());
        QSignalSpy connecting(&p.helper, &ConnectServerHelper::connecttingSignal);
        p.page.enterText("127.0.0.1");
        QCOMPARE(p.input()->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(connecting.count(), 1);
        QVERIFY(p.helper.busy());
        p.page.enterText("127.0.0.2");
        // The count is still 1: the second address started no attempt.
        QCOMPARE(connecting.count(), 1);
        // Ends the pending attempt before the page, the helper and the receiver are destroyed.
        p.helper.cancelConnectEvent();
    }

    // A code of -1 marks a key for which no signal is expected.
    void myLineEditKeyCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code");
        QTest::newRow("Return") << int(Qt::Key_Return) << 66;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 67;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 67;
        QTest::newRow("letter") << int(Qt::Key_A) << -1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << -1;
    }

    void myLineEditKeyCodes()
    {
        QFETCH(int, key);
        QFETCH(int, code);
        QWidget holder;
        MyLineEdit edit(&holder);
        QSignalSpy keys(&edit, &MyLineEdit::keyPressSignal);
        // Hidden: no key codes.
        QTest::keyClick(&edit, Qt::Key(key));
        QCOMPARE(keys.count(), 0);
        // Showing the holder makes its child visible too. The spy is not cleared, so the count
        // below covers both presses, the hidden one adding nothing.
        holder.show();
        QTest::keyClick(&edit, Qt::Key(key));
        QCOMPARE(keys.count(), code < 0 ? 0 : 1);
        if (code >= 0)
            QCOMPARE(keys.at(0).at(0).toInt(), code);
    }

    // Expected values are the base 860 x 590 and an 18 pixel font times the factor. For 0.9 that
    // gives 774 x 531, and the font's 16.2 becomes 16.
    void scale_data()
    {
        QTest::addColumn<float>("factor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("hintFont");
        QTest::newRow("1.5") << 1.5f << QSize(1290, 885) << 27;
        QTest::newRow("0.9") << 0.9f << QSize(774, 531) << 16;
        QTest::newRow("1.0") << 1.0f << QSize(860, 590) << 18;
    }

    void scale()
    {
        QFETCH(float, factor);
        QFETCH(QSize, size);
        QFETCH(int, hintFont);
        DevieceNotFoundWidget page;
        page.setScale(factor);
        QCOMPARE(page.size(), size);
        QCOMPARE(page.findChild<QLabel *>("label_connect_same_net")->font().pixelSize(), hintFont);
        // The page itself is not shown, so isVisible would be false for any child; isVisibleTo
        // tells whether the button would appear once the page does.
        QVERIFY(!page.findChild<QPushButton *>("btn_expansion")->isVisibleTo(&page));
        QVERIFY(!page.findChild<QPushButton *>("btn_help")->isVisibleTo(&page));
    }

    // The address entry shows its whole placeholder at the window's scale
    // factors (1920, 2560 and 3840 wide desktops), in English and in the
    // language with the longest placeholder.
    void placeholderShownWhole_data()
    {
        testplaceholder::addLanguageScaleRows();
    }

    void placeholderShownWhole()
    {
        QFETCH(QString, language);
        QFETCH(float, scale);
        initLanguageCatalogues();
        KitFonts::installAliases();
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/lang/%1.qm").arg(language)));
        // Installed before the page is built, so its texts are looked up in this language from the
        // start. The translator's destructor removes it from the application, which keeps one
        // row's language out of the next.
        QCoreApplication::installTranslator(&translator);
        DevieceNotFoundWidget page;
        page.setScale(scale);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY2(testplaceholder::shownWhole(page.input()), testplaceholder::describe(page.input()).constData());
    }

    void networkStates()
    {
        Page p;
        // A name with markup shows that the label prints the tags as characters.
        p.page.setCurrentNet("<b>Office</b>");
        QLabel *net = p.page.findChild<QLabel *>("label_current_net");
        QCOMPARE(net->textFormat(), Qt::PlainText);
        QTest::keyClicks(p.input(), "10.0");
        p.page.setNetworkState(false);
        QVERIFY(!p.page.findChild<QWidget *>("widget_pincode")->isVisible());
        QVERIFY(!p.page.findChild<QLabel *>("label_connect_same_net")->isVisible());
        QVERIFY(net->styleSheet().contains("red"));
        // Coming back online also empties the box, so the "10.0" typed before the loss is gone,
        // while the network name outlives both changes.
        p.page.setNetworkState(true);
        QVERIFY(p.page.findChild<QWidget *>("widget_pincode")->isVisible());
        QVERIFY(p.input()->text().isEmpty());
        QVERIFY(net->styleSheet().contains("#9A9A9A"));
        QCOMPARE(net->text(), QStringLiteral("<b>Office</b>"));
    }

    // The searching animation runs only while the page is shown: not once
    // made, not on a page switched away from.
    void animationOnlyWhileShown()
    {
        QWidget stack;
        auto *page = new DevieceNotFoundWidget(&stack);
        QVERIFY(page->movie() && page->movie()->isValid());
        QVERIFY(page->movie()->state() != QMovie::Running);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        // The page was not shown by a call of its own; it became visible with its parent, and that
        // must start the animation as well.
        QCOMPARE(page->movie()->state(), QMovie::Running);
        page->hide();
        QVERIFY(page->movie()->state() != QMovie::Running);
        page->show();
        QCOMPARE(page->movie()->state(), QMovie::Running);
        // Hides the parent this time: the page gets its hide event through the parent and must
        // stop just the same.
        stack.hide();
        QVERIFY(page->movie()->state() != QMovie::Running);
    }
};

QTEST_MAIN(tst_DevieceNotFoundWidget)
#include "tst_DevieceNotFoundWidget.moc"
