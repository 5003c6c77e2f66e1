#include "mainwindow/CommandInfo.h"

#include "app/CommandText.h"
#include "tests/support/CapturedLog.h"

#include <QtTest>

namespace {
// The passwords stored with shortcuts, per address.
QString storedPassword(const QString &address)
{
    return address == QLatin1String("10.0.0.7") ? QStringLiteral("Stored Pw") : QString();
}
} // namespace

class tst_CommandInfo : public QObject
{
    Q_OBJECT
private slots:
    void arguments_data()
    {
        // The column types must match the streamed values exactly, which is why the rows cast the
        // mode enum to int.
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<bool>("hasCommand");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<QString>("pin");
        using namespace quickcast;
        QTest::newRow("nothing") << QStringList() << false << "" << int(NoMode) << false << "";
        QTest::newRow("shortcut start") << QStringList{"192.168.1.20", "ShareScreen", "Shortcut"} << true
                                        << "192.168.1.20" << int(ShareScreen) << true << "";
        QTest::newRow("modes in any case") << QStringList{"10.1.1.1", "TVMIRROR"} << true << "10.1.1.1"
                                           << int(TvMirror) << false << "";
        QTest::newRow("extend") << QStringList{"shareExtendScreen"} << false << "" << int(ShareExtendScreen)
                                << false << "";
        QTest::newRow("last mode wins") << QStringList{"tvmirror", "sharescreen"} << false << ""
                                        << int(ShareScreen) << false << "";
        QTest::newRow("last address wins") << QStringList{"10.0.0.1", "10.0.0.2"} << true << "10.0.0.2"
                                           << int(NoMode) << false << "";
        QTest::newRow("address inside a token: only the address")
            << QStringList{"x10.0.0.7y"} << true << "10.0.0.7" << int(NoMode) << false << "";
        QTest::newRow("address in a URL-like token")
            << QStringList{"ip=172.16.0.9,tv"} << true << "172.16.0.9" << int(NoMode) << false << "";
        QTest::newRow("digit run is no address") << QStringList{"1110.0.0.7"} << false << "" << int(NoMode)
                                                 << false << "";
        QTest::newRow("long last octet is no address")
            << QStringList{"10.0.0.777"} << false << "" << int(NoMode) << false << "";
        QTest::newRow("five parts is no address") << QStringList{"1.2.3.4.5"} << false << "" << int(NoMode)
                                                  << false << "";
        QTest::newRow("address token is no keyword") << QStringList{"sharescreen10.0.0.3"} << true << "10.0.0.3"
                                                     << int(NoMode) << false << "";
        // The first colon ends the keyword; later ones belong to the password, so "PIN:AbC:d"
        // gives "AbC:d".
        QTest::newRow("pin keeps case, keyword in capitals")
            << QStringList{"10.0.0.5", "PIN:AbC:d"} << true << "10.0.0.5" << int(NoMode) << false << "AbC:d";
        QTest::newRow("empty pin leaves none") << QStringList{"pin:"} << false << "" << int(NoMode) << false << "";
        QTest::newRow("pin that looks like an address stays a pin")
            << QStringList{"10.0.0.5", "pin:192.168.0.1"} << true << "10.0.0.5" << int(NoMode) << false
            << "192.168.0.1";
        QTest::newRow("shortcut without pin: stored password")
            << QStringList{"10.0.0.7", "TVMirror", "Shortcut"} << true << "10.0.0.7" << int(TvMirror) << true
            << "Stored Pw";
        QTest::newRow("shortcut with pin: the pin")
            << QStringList{"10.0.0.7", "Shortcut", "pin:given"} << true << "10.0.0.7" << int(NoMode) << true
            << "given";
        QTest::newRow("no shortcut: no lookup") << QStringList{"10.0.0.7"} << true << "10.0.0.7" << int(NoMode)
                                                << false << "";
        // A dotted quad is decimal: a zero in front of an octet (octal to
        // other readers, 010 being 8) makes no address at all.
        QTest::newRow("zero-led first octet") << QStringList{"010.0.0.1"} << false << "" << int(NoMode)
                                              << false << "";
        QTest::newRow("zero-led octets") << QStringList{"192.168.001.010"} << false << "" << int(NoMode)
                                         << false << "";
        QTest::newRow("zero-led address leaves the one before")
            << QStringList{"10.0.0.7", "010.000.00.07", "shortcut"} << true << "10.0.0.7" << int(NoMode) << true
            << "Stored Pw";
        // "mirror" is just part of the mode word "tvmirror" and must not select it.
        QTest::newRow("unknown tokens ignored") << QStringList{"--verbose", "mirror"} << false << ""
                                                << int(NoMode) << false << "";
    }
    void arguments()
    {
        QFETCH(QStringList, tokens);
        QFETCH(bool, hasCommand);
        QFETCH(QString, ip);
        QFETCH(int, mode);
        QFETCH(bool, shortcut);
        QFETCH(QString, pin);
        const CommandInfo info = CommandInfo::fromArguments(tokens, storedPassword);
        QCOMPARE(info.hasCommand, hasCommand);
        QCOMPARE(info.commandIp, ip);
        QCOMPARE(info.commandMode, mode);
        QCOMPARE(info.startedByShortcut, shortcut);
        QCOMPARE(info.commandPin, pin);
    }

    // main()'s arguments: the program name is skipped, UTF-8 is kept.
    void argv()
    {
        // Writable arrays are needed because argv holds char pointers. The count of 3 includes the
        // program name but not the closing null.
        char program[] = "vexocastClient";
        char address[] = "10.0.0.9";
        char pin[] = "pin:p\xc3\xa4ss";
        char *args[] = {program, address, pin, nullptr};
        const CommandInfo info = CommandInfo::fromArgv(3, args, storedPassword);
        QCOMPARE(info.commandIp, QStringLiteral("10.0.0.9"));
        QCOMPARE(info.commandPin, QString::fromUtf8("p\xc3\xa4ss"));
    }

    // A later copy's text: "&&" parts, the leading "startArg" matches nothing.
    void message()
    {
        // The four ampersands enclose an empty part, which must neither end the parse nor disturb
        // the password after it. The blank in "a b" is kept.
        const CommandInfo info =
            CommandInfo::fromMessage(QStringLiteral("startArg&&10.0.0.7&&tvmirror&&&&pin:a b"), storedPassword);
        QVERIFY(info.hasCommand);
        QCOMPARE(info.commandIp, QStringLiteral("10.0.0.7"));
        QCOMPARE(info.commandMode, int(quickcast::TvMirror));
        QCOMPARE(info.commandPin, QStringLiteral("a b"));

        CommandInfo copy = info;
        copy.clear();
        QVERIFY(!copy.hasCommand && !copy.startedByShortcut);
        QCOMPARE(copy.commandMode, int(quickcast::NoMode));
        QVERIFY(copy.commandIp.isEmpty() && copy.commandPin.isEmpty());
    }

    // The same arguments give the same command directly and through a later
    // copy's hand-over text, '&' in them or at their end.
    void handOverKeepsArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << QStringList{"10.0.0.5", "sharescreen", "pin:abc"};
        QTest::newRow("trailing & last") << QStringList{"10.0.0.5", "pin:abc&"};
        QTest::newRow("trailing & before more") << QStringList{"pin:abc&", "10.0.0.5", "shortcut"};
        QTest::newRow("&& inside") << QStringList{"pin:a&&b", "10.0.0.5", "tvmirror"};
        QTest::newRow("only &") << QStringList{"10.0.0.5", "pin:&&&"};
        // "%26" is the percent-encoded form of '&', so this password must come back as typed and
        // not as "50&%".
        QTest::newRow("percent signs") << QStringList{"10.0.0.5", "pin:50%26%"};
        QTest::newRow("empty argument") << QStringList{"10.0.0.5", "", "pin:x"};
        QTest::newRow("leading &") << QStringList{"&pin:no", "10.0.0.5", "pin:&yes"};
    }
    void handOverKeepsArguments()
    {
        QFETCH(QStringList, arguments);
        const CommandInfo direct = CommandInfo::fromArguments(arguments, storedPassword);
        const CommandInfo handedOver = CommandInfo::fromMessage(buildCommandString(arguments), storedPassword);
        QCOMPARE(handedOver.hasCommand, direct.hasCommand);
        QCOMPARE(handedOver.commandIp, direct.commandIp);
        QCOMPARE(handedOver.commandMode, direct.commandMode);
        QCOMPARE(handedOver.startedByShortcut, direct.startedByShortcut);
        QCOMPARE(handedOver.commandPin, direct.commandPin);
    }

    // Every token is logged, and no password reaches the log.
    void passwordMaskedInLog()
    {
        // The capture has to exist before the first parse, or its lines would be missed.
        CapturedLog log;
        CommandInfo::fromArguments({"10.0.0.5", "Pin:Se cret&1", "shortcut"}, storedPassword);
        CommandInfo::fromMessage(QStringLiteral("startArg&&10.0.0.7&&pin:Other Secret&&shortcut"),
                                 storedPassword);
        CommandInfo::fromArguments({"10.0.0.7", "Shortcut"}, storedPassword);
        // The three calls hold 3 + 4 + 2 = 9 tokens, "startArg" included. Waiting for all of them
        // comes first, because the checks for absent text would pass too early on an incomplete
        // log.
        QTRY_VERIFY(log.count(QStringLiteral("i:::")) >= 9);
        // Two tokens carry a password, one in each spelling, and the mask keeps the keyword as
        // typed. The third call takes the stored password and so adds no masked token.
        QCOMPARE(log.count(QStringLiteral("Pin:***")) + log.count(QStringLiteral("pin:***")), 2);
        const QString all = log.lines().join(QLatin1Char('\n'));
        // "cret" is what follows the blank in "Se cret&1", so a mask that ends at the blank is
        // caught.
        QVERIFY2(!all.contains(QStringLiteral("cret")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("Secret")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("Stored Pw")), qPrintable(all));
        // An address stays readable, which also shows that the searched text is not empty.
        QVERIFY(all.contains(QStringLiteral("10.0.0.5")));
    }
};

QTEST_GUILESS_MAIN(tst_CommandInfo)
#include "tst_CommandInfo.moc"
