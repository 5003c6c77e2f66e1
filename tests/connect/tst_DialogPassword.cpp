// The password dialog against the fake command port: the bytes of the check,
// the replies that confirm, silent and unreachable receivers, automatic
// submission, stale results of a closed use, and the input rules.
#include "connect/DeviceInfo.h"
#include "connect/DialogPassword.h"
#include "tests/support/FakeCommandPort.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

// Short waits: the receiver's silence shows within a fraction of a second.
PasswordCheck::Timings quickTimings()
{
    // Other tests lean on replyMs: the silent receiver must take about 400 ms to fail, and the 250
    // ms pause of the split reply has to fit inside it.
    PasswordCheck::Timings t;
    t.connectMs = 1000;
    t.replyMs = 400;
    return t;
}

// A loopback port that nothing listens on.
quint16 refusedPort()
{
    // The system picks a free port. The server closes when it goes out of scope, after the number
    // has been read, so a connection to that port is then refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QLineEdit *field(DialogPassword &d)
{
    return d.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}
QPushButton *button(DialogPassword &d, const char *name)
{
    return d.findChild<QPushButton *>(QString::fromLatin1(name));
}
QLabel *label(DialogPassword &d, const char *name)
{
    return d.findChild<QLabel *>(QString::fromLatin1(name));
}

// Types text key by key as a keyboard would, non-ASCII characters included.
void typeText(QWidget *widget, const QString &text)
{
    // The key code is 0 because a line edit inserts the event's text, not its key. One event
    // carries one QChar, so a character made of a surrogate pair would arrive as two events.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

} // namespace

// Every test builds its own dialog, and its own receiver where one is needed, so no password, page
// or pending check carries over from one test to the next.
class tst_DialogPassword : public QObject
{
    Q_OBJECT
private slots:
    void replies_data();
    void replies();
    void silentOrUnreachableReceiverShowsRetryPage_data();
    void silentOrUnreachableReceiverShowsRetryPage();
    void splitReplyIsReadWhole();
    void autoSubmitFailureReturnsToEmptyInput();
    void staleResultOfClosedUseIsIgnored();
    void input_data();
    void input();
    void emptyInputSendsNothing();
    void answerIsEmittedAfterHiding();
    void busyAndRecordForm();
    void retryPageOnly();
    void titleIsPlainText();
};

void tst_DialogPassword::replies_data()
{
    // The fake receiver sends acceptedReply when the code matches and refusedReply otherwise.
    // Where the typed code is the right one, refusedReply may stay empty, as it is not used.
    QTest::addColumn<QByteArray>("acceptedReply");
    QTest::addColumn<QByteArray>("refusedReply");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("right") << QByteArray("login success") << QByteArray("login failed") << "ab12cd" << true;
    QTest::newRow("wrong") << QByteArray("login success") << QByteArray("login failed") << "zz99" << false;
    QTest::newRow("success inside text") << QByteArray("xx success yy") << QByteArray() << "ab12cd" << true;
    // The search for "success" is case-sensitive, so the right code with this reply still counts
    // as a refusal.
    QTest::newRow("capital SUCCESS") << QByteArray("SUCCESS") << QByteArray() << "ab12cd" << false;
    // The length 10 is given because the constructor would otherwise stop at the zero byte and
    // keep just "ok". The reply's text is expected to end at that byte, so the word behind it does
    // not confirm.
    QTest::newRow("success after zero byte") << QByteArray("ok\0success", 10) << QByteArray() << "ab12cd" << false;
}

void tst_DialogPassword::replies()
{
    QFETCH(QByteArray, acceptedReply);
    QFETCH(QByteArray, refusedReply);
    QFETCH(QString, typed);
    QFETCH(bool, confirmed);

    FakeCommandPort receiver;
    QVERIFY(receiver.listen());
    receiver.setAcceptedCode("AB12CD");
    receiver.setPasswordReplies(acceptedReply, refusedReply);
    DialogPassword dialog;
    // Port and timings are set before the question is asked, so that they hold for the check it
    // leads to.
    dialog.setCommandPort(receiver.port());
    dialog.setCheckTimings(quickTimings());
    QSignalSpy status(&dialog, &DialogPassword::SignalNotifyStatus);
    QSignalSpy accepted(&dialog, &DialogPassword::passwordConfirmed);

    QCOMPARE(dialog.askPassword("127.0.0.1", "Room 1"), DialogPassword::Ask::Asking);
    QTest::keyClicks(field(dialog), typed);
    QTest::mouseClick(button(dialog, "btn_ok"), Qt::LeftButton);
    // The loading page appears within the click itself, while the result comes later from the
    // check's thread; hence a plain comparison here and a retrying one below.
    QCOMPARE(dialog.currentPage(), int(DialogPassword::PageLoading));
    QTRY_COMPARE(status.count(), 2);
    // The first status, 0, reports the start of the check; the second is its result, 1 for
    // confirmed or -1 for anything else.
    QCOMPARE(status.at(0).at(0).toInt(), 0);
    QCOMPARE(status.at(1).at(0).toInt(), confirmed ? 1 : -1);

    // The password goes out upper-cased, framed as the command port wants it.
    QCOMPARE(receiver.service()->received(),
             QByteArray("CHECKPASSWORD\r\n") + typed.toUpper().toLatin1() + QByteArray("\r\n\r\n"));
    if (confirmed) {
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(accepted.at(0).at(1).toString(), typed.toUpper());
        QCOMPARE(dialog.getPassword(), typed.toUpper());
        QVERIFY(!dialog.isVisible());
    } else {
        QCOMPARE(accepted.count(), 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.currentPage(), int(DialogPassword::PageRetry));
        // After a refusal the getter stays empty, so a caller cannot pick up the password that was
        // turned down.
        QVERIFY(dialog.getPassword().isEmpty());
    }
    // The check's thread ends and is released once its status is out.
    QTRY_COMPARE(dialog.passwordCheck().liveThreads(), 0);
}

void tst_DialogPassword::silentOrUnreachableReceiverShowsRetryPage_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("silent receiver") << true;
    QTest::newRow("nothing listens") << false;
}

void tst_DialogPassword::silentOrUnreachableReceiverShowsRetryPage()
{
    QFETCH(bool, listening);
    FakeCommandPort receiver;
    QVERIFY(receiver.listen());
    receiver.setBehaviour("CHECKPASSWORD", FakeCommandPort::Behaviour::Silent);
    DialogPassword dialog;
    // The receiver listens in both rows, but in the second the dialog is pointed at a closed port
    // instead and the receiver is left unused.
    dialog.setCommandPort(listening ? receiver.port() : refusedPort());
    dialog.setCheckTimings(quickTimings());
    QSignalSpy status(&dialog, &DialogPassword::SignalNotifyStatus);
    dialog.askPassword("127.0.0.1", "Room");
    QTest::keyClicks(field(dialog), "1234");
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(field(dialog), Qt::Key_Return); // the default button
    QTRY_COMPARE(status.count(), 2);
    // Silence and a refused connection both end in the same status as a wrong password.
    QCOMPARE(status.at(1).at(0).toInt(), -1);
    QCOMPARE(dialog.currentPage(), int(DialogPassword::PageRetry));
    // A refused connection has no reply to wait for, so the time is measured for the silent
    // receiver alone. The 20 ms of slack allow for coarse timers: with replyMs at 400, anything
    // from 380 ms passes.
    if (listening) {
        QCOMPARE(receiver.requests().size(), 1);
        // Waited for the reply's whole time-out, not less.
        QVERIFY2(clock.elapsed() >= quickTimings().replyMs - 20, qPrintable(QString::number(clock.elapsed())));
    }
}

void tst_DialogPassword::splitReplyIsReadWhole()
{
    // "login suc" and "cess" arrive 250 ms apart, a longer pause than a
    // text reply's quiet spell: the check still reads an acceptance.
    FakeCommandPort receiver;
    QVERIFY(receiver.listen());
    receiver.setAcceptedCode("PW");
    // Pieces of 9 bytes cut the 13 bytes of "login success" into 9 and 4, so neither piece holds
    // the whole word "success".
    receiver.service()->setReplyChunking(9, 250);
    DialogPassword dialog;
    dialog.setCommandPort(receiver.port());
    dialog.setCheckTimings(quickTimings());
    QSignalSpy accepted(&dialog, &DialogPassword::passwordConfirmed);
    dialog.askPassword("127.0.0.1", QString());
    QTest::keyClicks(field(dialog), "pw");
    QTest::mouseClick(button(dialog, "btn_ok"), Qt::LeftButton);
    QTRY_COMPARE(accepted.count(), 1);
}

void tst_DialogPassword::autoSubmitFailureReturnsToEmptyInput()
{
    FakeCommandPort receiver;
    QVERIFY(receiver.listen());
    receiver.setAcceptedCode("RIGHT1");
    DialogPassword dialog;
    dialog.setCommandPort(receiver.port());
    dialog.setCheckTimings(quickTimings());
    QSignalSpy status(&dialog, &DialogPassword::SignalNotifyStatus);

    // The command line's password, checked at once.
    dialog.askPassword("127.0.0.1", "Room", "wrong1", true);
    // The last argument submits the given password without a click, so the loading page is already
    // up when the call returns.
    QCOMPARE(dialog.currentPage(), int(DialogPassword::PageLoading));
    QTRY_COMPARE(status.count(), 2);
    // A failed automatic check leads to the input page and not to the retry notice, since the user
    // has not typed anything yet. The hint for an empty box stays off too, although the box is
    // empty.
    QCOMPARE(dialog.currentPage(), int(DialogPassword::PageInput));
    QVERIFY(field(dialog)->text().isEmpty());
    QVERIFY(!label(dialog, "label_empty")->isVisibleTo(&dialog));
    QVERIFY(dialog.isVisible());

    // A typed wrong password then shows the retry notice.
    QTest::keyClicks(field(dialog), "wrong2");
    QTest::mouseClick(button(dialog, "btn_ok"), Qt::LeftButton);
    // The spy still holds the two statuses of the automatic check, so the typed one brings the
    // count to 4.
    QTRY_COMPARE(status.count(), 4);
    QCOMPARE(dialog.currentPage(), int(DialogPassword::PageRetry));
    QCOMPARE(receiver.requests().size(), 2);
    QCOMPARE(receiver.requests().at(0).parameter, QStringLiteral("WRONG1"));
    // Ends this use of the dialog; while it is still asking, a further askPassword would be
    // refused.
    dialog.reject();

    // A given password that no one could type is neither shown nor sent:
    // its line break would add a line to the request.
    status.clear();
    dialog.askPassword("127.0.0.1", "Room", "ab\r\nGETPASSWORDCONFIG", true);
    QCOMPARE(dialog.currentPage(), int(DialogPassword::PageInput));
    QVERIFY(field(dialog)->text().isEmpty());
    QCOMPARE(status.count(), 0);
    // Gives a request sent by mistake time to arrive; the count must stay at the 2 from before.
    QTest::qWait(50);
    QCOMPARE(receiver.requests().size(), 2);
}

void tst_DialogPassword::staleResultOfClosedUseIsIgnored()
{
    // The receiver confirms, but only after the user has closed the dialog
    // and opened it again for another receiver.
    FakeCommandPort receiver;
    QVERIFY(receiver.listen());
    // Silence lets the test choose the moment of the answer, which it sends by hand further down.
    receiver.setBehaviour("CHECKPASSWORD", FakeCommandPort::Behaviour::Silent);
    DialogPassword dialog;
    dialog.setCommandPort(receiver.port());
    PasswordCheck::Timings slow;
    // Long enough to close and reopen the dialog before the check gives up by itself. connectMs
    // keeps its default.
    slow.replyMs = 2000;
    dialog.setCheckTimings(slow);
    QSignalSpy accepted(&dialog, &DialogPassword::passwordConfirmed);
    QSignalSpy declined(&dialog, &DialogPassword::passwordDeclined);
    QSignalSpy status(&dialog, &DialogPassword::SignalNotifyStatus);

    dialog.askPassword("127.0.0.1", "First");
    QTest::keyClicks(field(dialog), "old");
    QTest::mouseClick(button(dialog, "btn_ok"), Qt::LeftButton);
    QTRY_COMPARE(receiver.requests().size(), 1); // the check is on the wire
    QTest::keyClick(&dialog, Qt::Key_Escape);      // closed while loading
    QCOMPARE(declined.count(), 1);
    QVERIFY(!dialog.isVisible());

    // The dialog accepts a new question although the thread of the first check may still be
    // waiting for its reply.
    QCOMPARE(dialog.askPassword("127.0.0.2", "Second"), DialogPassword::Ask::Asking);
    receiver.service()->send("login success"); // the late answer to the first use
    // Waits for the old thread to finish, so that its result, if it had one to deliver, is queued
    // before the events are processed below.
    QTRY_COMPARE(dialog.passwordCheck().liveThreads(), 0);
    QCoreApplication::processEvents(); // a queued result would be handled now
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(status.count(), 1); // only "check started" of the first use
    // Had the late success been taken for the second use, the dialog would have closed and kept
    // "OLD" as the password for the wrong receiver.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.currentPage(), int(DialogPassword::PageInput));
    QVERIFY(dialog.getPassword().isEmpty());
}

void tst_DialogPassword::input_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lower case") << "abc" << "ABC";
    QTest::newRow("mixed") << "a1B2" << "A1B2";
    // Ten letters are typed; the ninth and tenth, "i" and "j", are dropped.
    QTest::newRow("eight at most") << "abcdefghij" << "ABCDEFGH";
    // Characters that are not allowed are skipped singly and do not end the input: the "c" after
    // the dot and the "d" after the hyphen still arrive.
    QTest::newRow("punctuation") << "ab.c-d!" << "ABCD";
    QTest::newRow("space") << "ab cd" << "ABCD";
    // Being a letter is not enough: the accented one and the Chinese one are dropped, and the "b"
    // after them is kept.
    QTest::newRow("non-ASCII") << QString::fromUtf8("aé中b") << "AB";
}

void tst_DialogPassword::input()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    DialogPassword dialog;
    dialog.askPassword("127.0.0.1", "Room");
    QLineEdit *edit = field(dialog);
    // Uses typeText and not QTest::keyClicks because one row holds characters outside ASCII.
    typeText(edit, typed);
    QCOMPARE(edit->text(), shown);
    // The password is never shown in clear.
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    // text() returns the real characters while displayText() returns what is drawn, so the two
    // must differ.
    QVERIFY(edit->displayText() != shown);
    dialog.reject();
}

void tst_DialogPassword::emptyInputSendsNothing()
{
    FakeCommandPort receiver;
    QVERIFY(receiver.listen());
    DialogPassword dialog;
    dialog.setCommandPort(receiver.port());
    QSignalSpy status(&dialog, &DialogPassword::SignalNotifyStatus);
    dialog.askPassword("127.0.0.1", "Room");
    QLabel *tip = label(dialog, "label_empty");
    // Spaces are dropped as they are typed, so the box is still empty when OK is clicked.
    QTest::keyClicks(field(dialog), "   ");
    QTest::mouseClick(button(dialog, "btn_ok"), Qt::LeftButton);
    QVERIFY(tip->isVisibleTo(&dialog));
    QCOMPARE(dialog.currentPage(), int(DialogPassword::PageInput));
    QCOMPARE(status.count(), 0);
    QTest::keyClicks(field(dialog), "a");
    QVERIFY(!tip->isVisibleTo(&dialog));
    QTest::qWait(50);
    // Counts connections, not requests: an empty password must not even open one. The wait above
    // gives a stray connection time to show up.
    QCOMPARE(receiver.service()->connectionCount(), 0);
}

void tst_DialogPassword::answerIsEmittedAfterHiding()
{
    DialogPassword dialog;
    // Starts as true, so the test also fails if the signal does not arrive at all.
    bool visibleAtSignal = true;
    // Sender and receiver live in the same thread, so the lambda runs during the emission and sees
    // the dialog as it is at that moment.
    connect(&dialog, &DialogPassword::passwordDeclined, this, [&] { visibleAtSignal = dialog.isVisible(); });
    dialog.askPassword("127.0.0.1", "Room");
    QTest::mouseClick(button(dialog, "btn_cancel"), Qt::LeftButton);
    QVERIFY(!visibleAtSignal);

    // The error page's Cancel rejects too.
    QSignalSpy declined(&dialog, &DialogPassword::passwordDeclined);
    dialog.askPassword("127.0.0.1", "Room");
    QTest::mouseClick(button(dialog, "btn_cancel_2"), Qt::LeftButton);
    QCOMPARE(declined.count(), 1);
}

void tst_DialogPassword::busyAndRecordForm()
{
    DialogPassword dialog;
    QCOMPARE(dialog.askPassword("127.0.0.1", "A"), DialogPassword::Ask::Asking);
    // A second question while the first is open is refused and changes nothing: the title below
    // still names "A".
    QCOMPARE(dialog.askPassword("127.0.0.2", "B"), DialogPassword::Ask::Refused);
    QCOMPARE(label(dialog, "label_title")->text(), QStringLiteral("input A password"));
    dialog.reject();

    // The record form may decide that no password is needed. Both records have the same address;
    // the first, with "0x3043bf" as its third value, leaves the dialog hidden, while the second,
    // with "40", opens it.
    DeviceInfo open{"Open room", "127.0.0.1", "0x3043bf"};
    QCOMPARE(dialog.askPassword(open), DialogPassword::Ask::NotNeeded);
    QVERIFY(!dialog.isVisible());
    DeviceInfo locked{"Locked room", "127.0.0.1", "40"};
    QCOMPARE(dialog.askPassword(locked), DialogPassword::Ask::Asking);
    QVERIFY(dialog.isVisible());
    dialog.reject();

    dialog.askPassword("127.0.0.1", QString());
    // With no name the title is worded without it, leaving no gap where the name would be.
    QCOMPARE(label(dialog, "label_title")->text(), QStringLiteral("input password"));
    dialog.reject();
}

void tst_DialogPassword::retryPageOnly()
{
    DialogPassword dialog;
    QSignalSpy declined(&dialog, &DialogPassword::passwordDeclined);
    dialog.showRetryPage();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.currentPage(), int(DialogPassword::PageRetry));
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    // No question is open, so there is no input page to go back to and the button just closes the
    // notice.
    QTest::mouseClick(button(dialog, "btn_reinput"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(declined.count(), 0); // no password was asked for

    // After a failed typed password "Please enter again" returns to input.
    FakeCommandPort receiver;
    QVERIFY(receiver.listen());
    dialog.setCommandPort(receiver.port());
    dialog.setCheckTimings(quickTimings());
    // Showing the notice on its own must not leave the dialog marked as in use, or this question
    // would be refused.
    dialog.askPassword("127.0.0.1", "Room");
    QTest::keyClicks(field(dialog), "nope");
    QTest::mouseClick(button(dialog, "btn_ok"), Qt::LeftButton);
    QTRY_COMPARE(dialog.currentPage(), int(DialogPassword::PageRetry));
    // The same button as before, but now a question is open: the dialog stays, and the failed
    // "NOPE" is cleared from the box.
    QTest::mouseClick(button(dialog, "btn_reinput"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.currentPage(), int(DialogPassword::PageInput));
    QVERIFY(field(dialog)->text().isEmpty());
    dialog.reject();
}

void tst_DialogPassword::titleIsPlainText()
{
    DialogPassword dialog;
    dialog.askPassword("127.0.0.1", "<b>Room</b><img src=x>");
    QLabel *title = label(dialog, "label_title");
    // As plain text the tags appear as typed characters and the image tag loads nothing.
    QCOMPARE(title->textFormat(), Qt::PlainText);
    // Checks with contains because the title puts its own words around the name.
    QVERIFY(title->text().contains("<b>Room</b><img src=x>"));
    dialog.reject();
}

QTEST_MAIN(tst_DialogPassword)
#include "tst_DialogPassword.moc"
