/*
 * Runs CommandLineRequest::parse on token lists and compares the address, mode, shortcut flag and
 * pin it returns. parse_data fills a table and Qt Test calls parse once for each of its rows, so a
 * new case is just a new row.
 */
#include "mainwindow/CommandLineRequest.h"

#include <QtTest>

// A table column and QFETCH carry the mode inside a QVariant, which needs the enum registered as a
// metatype.
Q_DECLARE_METATYPE(CommandLineRequest::Mode)

class tst_CommandLineRequest : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<CommandLineRequest::Mode>("mode");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<QString>("pin");
        using M = CommandLineRequest::Mode;
        QTest::newRow("nothing") << QStringList() << "" << M::None << false << "";
        QTest::newRow("address and mirror") << QStringList{"10.0.0.5", "TVMirror"} << "10.0.0.5"
                                            << M::TvMirror << false << "";
        // Keywords match in either case, and the pin runs from the first colon to the end:
        // "Pin:ab:cd" gives "ab:cd".
        QTest::newRow("shortcut with pin")
            << QStringList{"192.168.1.20", "ShareScreen", "Pin:ab:cd", "Shortcut"} << "192.168.1.20"
            << M::ShareScreen << true << "ab:cd";
        // An address behind "pin:" belongs to the pin, so ip stays empty.
        QTest::newRow("password like an address")
            << QStringList{"pin:1.2.3.4", "sharescreen"} << "" << M::ShareScreen << false << "1.2.3.4";
        QTest::newRow("address beside such a password")
            << QStringList{"10.0.0.9", "pin:1.2.3.4"} << "10.0.0.9" << M::None << false << "1.2.3.4";
        // "startArg" matches nothing and is skipped.
        QTest::newRow("command string pieces")
            << QStringList{"startArg", "10.1.1.1", "shareextendscreen"} << "10.1.1.1"
            << M::ShareExtendScreen << false << "";
    }
    void parse()
    {
        QFETCH(QStringList, tokens);
        QFETCH(QString, ip);
        QFETCH(CommandLineRequest::Mode, mode);
        QFETCH(bool, shortcut);
        QFETCH(QString, pin);
        const CommandLineRequest r = CommandLineRequest::parse(tokens);
        QCOMPARE(r.ip, ip);
        QCOMPARE(r.mode, mode);
        QCOMPARE(r.fromShortcut, shortcut);
        QCOMPARE(r.pin, pin);
    }
};

QTEST_GUILESS_MAIN(tst_CommandLineRequest)
#include "tst_CommandLineRequest.moc"
