// The earlier password dialog against the fake command port: the record
// form's password bit, right and wrong passwords, and its input rules.
#include "connect/DeviceInfo.h"
#include "connect/PassWorddialog.h"
#include "tests/support/FakeCommandPort.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class tst_PassWorddialog : public QObject
{
    Q_OBJECT
private slots:
    void recordForm()
    {
        // The third field decides here: "0" needs no password and leaves the dialog hidden, "40"
        // opens it. A dialog that is already asking refuses a second request, so askForIp() has to
        // come before reject() ends the first one.
        PassWorddialog dialog;
        QCOMPARE(dialog.askForDevice(DeviceInfo{"Open", "127.0.0.1", "0"}), PassWorddialog::Ask::NotNeeded);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.askForDevice(DeviceInfo{"Locked", "127.0.0.1", "40"}), PassWorddialog::Ask::Asking);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.askForIp("127.0.0.1"), PassWorddialog::Ask::Refused);
        dialog.reject();
    }

    void check_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("right") << "ab12" << true;
        QTest::newRow("wrong") << "zz" << false;
    }

    void check()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        FakeCommandPort receiver;
        QVERIFY(receiver.listen());
        receiver.setAcceptedCode("ab12");
        PassWorddialog dialog;
        dialog.setCommandPort(receiver.port());
        PasswordCheck::Timings t;
        t.replyMs = 400;
        dialog.setCheckTimings(t);
        // Both spies exist before askForIp(), so the counts below cover everything the dialog
        // emits for this attempt.
        QSignalSpy status(&dialog, &PassWorddialog::SignalNotifyStatus);
        QSignalSpy accepted(&dialog, &PassWorddialog::passwordConfirmed);
        dialog.askForIp("127.0.0.1");
        QTest::keyClicks(dialog.findChild<QLineEdit *>("lineEdit"), typed);
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_OK"), Qt::LeftButton);
        // Compared without a retry: the verifying page has to be up as soon as the click returns,
        // before the receiver has answered.
        QCOMPARE(dialog.currentPage(), int(PassWorddialog::PageVerifying));
        // The second status marks the end of the check; the outcome is read only after it. For
        // "ab12" the receiver has then got "CHECKPASSWORD\r\nab12\r\n\r\n".
        QTRY_COMPARE(status.count(), 2);
        QCOMPARE(receiver.service()->received(), "CHECKPASSWORD\r\n" + typed.toLatin1() + "\r\n\r\n");
        QCOMPARE(accepted.count(), confirmed ? 1 : 0);
        QCOMPARE(dialog.isVisible(), !confirmed);
        // A wrong password keeps the dialog open and goes back to the entry page with the message
        // in red, so the user can type again.
        if (!confirmed) {
            QCOMPARE(dialog.currentPage(), int(PassWorddialog::PagePassword));
            QLabel *label = dialog.findChild<QLabel *>("label");
            QCOMPARE(label->text(), QStringLiteral("str_password_erro"));
            QVERIFY(label->styleSheet().contains("red"));
            dialog.reject();
        }
    }

    void input_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The seventh letter is dropped, not the whole entry; in the next row the blank, the dot
        // and the exclamation mark go and the letters stay.
        QTest::newRow("six at most") << "abcdefg" << "abcdef";
        QTest::newRow("punctuation and spaces") << "a b.c!" << "abc";
    }

    void input()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        PassWorddialog dialog;
        dialog.askForIp("127.0.0.1");
        QLineEdit *edit = dialog.findChild<QLineEdit *>("lineEdit");
        QTest::keyClicks(edit, typed);
        // text() returns the real characters even though the echo mode masks them on screen.
        QCOMPARE(edit->text(), shown);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        dialog.reject();
    }

    void sizeRule()
    {
        // 360 of 1920 and 720 of 3840 are both 3/16 of the width; 1366 would give only 256 by that
        // ratio, yet 300 is expected. The height is half the width each time.
        QCOMPARE(PassWorddialog::sizeForScreenWidth(1366), QSize(300, 150));
        QCOMPARE(PassWorddialog::sizeForScreenWidth(1920), QSize(360, 180));
        QCOMPARE(PassWorddialog::sizeForScreenWidth(3840), QSize(720, 360));
    }
};

// The dialog is a widget, so this needs the full QApplication that QTEST_MAIN sets up.
QTEST_MAIN(tst_PassWorddialog)
#include "tst_PassWorddialog.moc"
