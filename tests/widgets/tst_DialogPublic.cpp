// The message, invitation and request card: each answer closes the card
// before its signal, a new page rejects a shown one without the card's own
// signals, "OK" clears at once and closes after its delay, texts are plain.
#include "widgets/DialogPublic.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Each test builds its own card on the stack and drives it with synthetic clicks and keys, which
// are delivered before the call returns. Checks placed straight after a click therefore see what
// the click did by itself, and only the tests about the delayed close let the event loop run.
class tst_DialogPublic : public QObject
{
    Q_OBJECT
private slots:
    // The signal is stored as the text made by SIGNAL(), which QSignalSpy accepts once it is
    // turned back into a C string. The result is the code that QDialog::finished has to carry for
    // that button.
    void answerIsEmittedAfterClosing_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<int>("result");
        QTest::newRow("Accpet") << int(DialogPublic::PageConfirm) << "btn_ok"
                                << QString(SIGNAL(allowInviteCastSignal())) << int(QDialog::Accepted);
        QTest::newRow("Deny") << int(DialogPublic::PageConfirm) << "btn_cancel"
                              << QString(SIGNAL(denyInviteCastSignal())) << int(QDialog::Rejected);
        QTest::newRow("Cancel request") << int(DialogPublic::PageRequest) << "btn_cancel_request"
                                        << QString(SIGNAL(cancelRequestSignal())) << int(QDialog::Rejected);
    }

    // Records finished() and the answer signal in one list, so that their order can be compared as
    // well as their number.
    void answerIsEmittedAfterClosing()
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(QString, signal);
        QFETCH(int, result);
        DialogPublic dialog;
        if (page == DialogPublic::PageConfirm)
            dialog.showConfirm("invite cast", "Room,invite cast");
        else
            dialog.showRequest("request mirror", "Waiting for cast permission...");
        QCOMPARE(dialog.currentPage(), page);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);

        QStringList order;
        connect(&dialog, &QDialog::finished, this, [&](int r) { order << QStringLiteral("finished %1").arg(r); });
        QSignalSpy answer(&dialog, signal.toLatin1().constData());
        bool visibleAtAnswer = true;
        // Visibility is read inside the slot, at the moment the answer arrives. Reading it after
        // the click could not tell whether the card closed before or after the signal.
        auto watch = [&] { visibleAtAnswer = dialog.isVisible(); order << QStringLiteral("answer"); };
        // The spy takes the signal as text, but this connection needs a member pointer, so a word
        // in the text picks it. A new row with another signal needs its own branch, or it ends up
        // watching cancelRequestSignal.
        if (signal.contains("allow"))
            connect(&dialog, &DialogPublic::allowInviteCastSignal, this, watch);
        else if (signal.contains("deny"))
            connect(&dialog, &DialogPublic::denyInviteCastSignal, this, watch);
        else
            connect(&dialog, &DialogPublic::cancelRequestSignal, this, watch);

        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(answer.count(), 1);
        QVERIFY(!visibleAtAnswer);
        // For the "Accpet" row the list has to be "finished 1", then "answer", as
        // QDialog::Accepted is 1. Rejected gives "finished 0".
        QCOMPARE(order, QStringList({QStringLiteral("finished %1").arg(result), QStringLiteral("answer")}));
    }

    void newPageRejectsShownOne()
    {
        DialogPublic dialog;
        dialog.showConfirm(QString(), "first");
        // The spies start after the first page is up, so they count only what replacing it causes.
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QSignalSpy deny(&dialog, &DialogPublic::denyInviteCastSignal);
        QSignalSpy cancel(&dialog, &DialogPublic::cancelRequestSignal);
        dialog.showMessage(QString(), "second");
        QCOMPARE(rejected.count(), 1);
        // Counts cannot be negative, so a sum of zero means that neither signal came.
        QCOMPARE(deny.count() + cancel.count(), 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.currentPage(), int(DialogPublic::PageMessage));
        QCOMPARE(dialog.findChild<QLabel *>("label_msg_msg")->text(), QStringLiteral("second"));
    }

    void okClearsAtOnceAndClosesLater()
    {
        DialogPublic dialog;
        // The delay is long enough to check the card while it is still open, and short enough for
        // QTRY_COMPARE, which keeps processing events until the count is 1 or its own time limit
        // runs out.
        dialog.setAcceptDelayMs(150);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.showMessage("Zelmor", "Request timeout!");
        QLabel *text = dialog.findChild<QLabel *>("label_msg_msg");
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_OK_msg"), Qt::LeftButton);
        QVERIFY(text->text().isEmpty());
        QVERIFY(dialog.isVisible());
        QCOMPARE(accepted.count(), 0);
        QTRY_COMPARE(accepted.count(), 1);
        QVERIFY(!dialog.isVisible());
    }

    // A message shown within the delay after "OK" stays open.
    void pendingCloseDoesNotCloseNextMessage()
    {
        DialogPublic dialog;
        dialog.setAcceptDelayMs(100);
        dialog.showMessage(QString(), "one");
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_OK_msg"), Qt::LeftButton);
        dialog.showMessage(QString(), "two");
        // The wait of 250 ms outlasts the 100 ms delay started by "OK", so a close left pending
        // from "one" would have hit "two" by now.
        QTest::qWait(250);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.findChild<QLabel *>("label_msg_msg")->text(), QStringLiteral("two"));
    }

    // Escape closes the card without counting as a denial, unlike a click on btn_cancel, which
    // emits denyInviteCastSignal.
    void escapeEmitsNoAnswer()
    {
        DialogPublic dialog;
        dialog.showConfirm(QString(), "Room,invite cast");
        QSignalSpy allow(&dialog, &DialogPublic::allowInviteCastSignal);
        QSignalSpy deny(&dialog, &DialogPublic::denyInviteCastSignal);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(allow.count() + deny.count(), 0);
    }

    void callerTextIsPlain()
    {
        DialogPublic dialog;
        const QString text = QStringLiteral("<a href='x'>Room</a>,invite cast");
        dialog.showConfirm(QString(), text);
        QLabel *label = dialog.findChild<QLabel *>("label_msg");
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), text);
        // These labels belong to the request and message pages, which are not shown here, so their
        // format has to be set without their page being opened.
        for (const char *name : {"label_request_msg", "label_msg_msg"})
            QCOMPARE(dialog.findChild<QLabel *>(name)->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(tst_DialogPublic)
#include "tst_DialogPublic.moc"
