#include "app/CommandText.h"

#include <QtTest>

// The command line's tokens as text: the address test a later copy uses to
// decide between handing over its command and "restore", the command string
// it hands over, and the forms that reach the log.
class tst_CommandText : public QObject
{
    Q_OBJECT
private slots:
    void commandString()
    {
        QCOMPARE(buildCommandString({}), QStringLiteral("startArg2"));
        QCOMPARE(buildCommandString({"192.168.1.20", "sharescreen"}),
                 QStringLiteral("startArg2&&192.168.1.20&&sharescreen"));
        // '&' and '%' are written as escapes; the parts come back as given.
        const QStringList arguments{"pin:a&&b&", "", "100%", "%26"};
        QCOMPARE(buildCommandString(arguments), QStringLiteral("startArg2&&pin:a%26%26b%26&&&&100%25&&%2526"));
        QCOMPARE(commandStringParts(buildCommandString(arguments)), QStringList{"startArg2"} + arguments);
        // An older copy's text is split as it always was.
        QCOMPARE(commandStringParts(QStringLiteral("startArg&&10.0.0.5&&pin:a%26&&")),
                 (QStringList{"startArg", "10.0.0.5", "pin:a%26", ""}));
    }

    void redaction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("token") << "pin:4711" << "pin:***";
        QTest::newRow("upper") << "PIN:ab&c" << "PIN:***";
        QTest::newRow("in command") << "startArg&&1.2.3.4&&Pin:9876&&shortcut"
                                    << "startArg&&1.2.3.4&&Pin:***&&shortcut";
        QTest::newRow("none") << "startArg&&tvmirror" << "startArg&&tvmirror";
        QTest::newRow("blank in password") << "startArg&&pin:my secret&&shortcut"
                                           << "startArg&&pin:***&&shortcut";
        QTest::newRow("address in password") << "startArg&&pin:1.2.3.4" << "startArg&&pin:***";
        // The password held "&&": its pieces are no tokens of their own.
        QTest::newRow("separator in password") << "startArg&&10.0.0.5&&pin:ab&&cd&&sharescreen"
                                               << "startArg&&10.0.0.5&&pin:***&&sharescreen";

        QTest::newRow("blanks in the password") << "startArg&&pin:my secret pass&&shortcut"
                                                << "startArg&&pin:***&&shortcut";
        QTest::newRow("argument with blanks") << "pin:a b\tc" << "pin:***";
        // A later piece of the password may hold "pin:" itself; what comes
        // ahead of it is no less the password.
        QTest::newRow("pin: inside a later piece") << "startArg&&pin:ab&&Secret7pin:x"
                                                    << "startArg&&pin:***";
        QTest::newRow("pin: inside a later piece, upper case") << "startArg&&pin:ab&&Secret7PIN:x&&tvmirror"
                                                                << "startArg&&pin:***&&tvmirror";
        // A mode word is shown; the tokens after it may still be the
        // password's pieces.
        QTest::newRow("pieces after a mode word") << "startArg&&pin:ab&&shortcut&&Secret7&&Sec8pin:y"
                                                  << "startArg&&pin:***&&shortcut";
    }
    void redaction()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(redactCommandText(text), logged);
    }

    // One argument: everything after "pin:" is the password.
    void argumentRedaction_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("logged");
        QTest::newRow("blank") << "pin:my secret" << "pin:***";
        QTest::newRow("separator") << "PIN:a&&b c" << "PIN:***";
        QTest::newRow("address") << "pin:1.2.3.4" << "pin:***";
        QTest::newRow("no pin") << "10.0.0.5" << "10.0.0.5";
    }
    void argumentRedaction()
    {
        QFETCH(QString, argument);
        QFETCH(QString, logged);
        QCOMPARE(redactArgument(argument), logged);
    }

    void addressToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("address");
        QTest::newRow("address") << "192.168.1.20" << true;
        QTest::newRow("embedded") << "host10.0.0.5x" << true;
        // Written like an address, but none: the copy must not hand it over.
        QTest::newRow("digit run") << "1110.0.0.7" << false;
        QTest::newRow("zero-led octet") << "10.0.0.010" << false;
        QTest::newRow("password like an address") << "pin:1.2.3.4" << false;
        QTest::newRow("upper-case pin") << "PIN:10.0.0.5" << false;
        QTest::newRow("mode word") << "tvmirror" << false;
    }
    void addressToken()
    {
        QFETCH(QString, token);
        QFETCH(bool, address);
        QCOMPARE(isAddressToken(token), address);
    }

};

QTEST_GUILESS_MAIN(tst_CommandText)
#include "tst_CommandText.moc"
