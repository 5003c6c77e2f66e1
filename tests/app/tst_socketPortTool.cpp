/*
 * Checks which local ports result from a JSON report handed to the port singleton. Each row of the
 * data table pairs a report text with the six ports expected after it, and one test body feeds the
 * text in and compares the getters' values. A report changes a port only when its "hasChanged"
 * flag is true and the entry holds a usable port number; otherwise that port keeps its default.
 * Since the rows share one object, its defaults are restored around each of them.
 */
#include "app/socketPortTool.h"

#include <QtTest>

class tst_socketPortTool : public QObject
{
    Q_OBJECT
    using Ports = QVector<int>;
    static Ports ports()
    {
        // The order of the getters here fixes the order of the lists in defaults() and in the
        // expected column.
        const socketPortTool *t = socketPortTool::getInstance();
        return {t->getVideoDataPort(), t->getRtspPort(), t->getHeartbeatPort(),
                t->getRemoteInputPort(), t->getMirrorStatePort(), t->getMessengerPort()};
    }
    static Ports defaults() { return {51030, 51040, 51060, 52020, 52030, 57395}; }

private slots:
    // Qt Test calls this before each test function and each data row, so a row that failed halfway
    // leaves no ports behind for the next.
    void init() { socketPortTool::getInstance()->init(); }

    void defaultsAndSingleton()
    {
        QCOMPARE(socketPortTool::getInstance(), socketPortTool::getInstance());
        QCOMPARE(ports(), defaults());
    }

    void report_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<Ports>("expected");
        // A key is the default port number and its value the replacement: "51060" changes the
        // third entry to 51061 and leaves the other five.
        QTest::newRow("keep-alive only") << R"({"hasChanged":true,"ports":{"51060":51061}})"
                                         << Ports{51030, 51040, 51061, 52020, 52030, 57395};
        QTest::newRow("unchanged flag") << R"({"hasChanged":false,"ports":{"51030":1,"51040":2,"51060":3,"52020":4,"52030":5,"57395":6}})"
                                        << defaults();
        QTest::newRow("flag missing") << R"({"ports":{"51030":1}})" << defaults();
        QTest::newRow("text of digits") << R"({"hasChanged":true,"ports":{"57395":"60000"}})"
                                        << Ports{51030, 51040, 51060, 52020, 52030, 60000};
        // The keys "54696" and "x" match none of the six defaults, and their presence must not
        // stop the others from being applied.
        QTest::newRow("full report") << R"({"hasChanged":true,"ports":{"51030":1,"51040":2,"51060":3,"52020":4,"52030":5,"57395":6,"54696":7,"x":8}})"
                                     << Ports{1, 2, 3, 4, 5, 6};
        QTest::newRow("empty") << "" << defaults();
        QTest::newRow("malformed") << "{\"hasChanged\":true," << defaults();
        QTest::newRow("array") << "[1,2]" << defaults();
        QTest::newRow("null member") << R"({"hasChanged":true,"ports":{"51030":null}})" << defaults();
        // Values that are no port are ignored instead of breaking the connection.
        QTest::newRow("out of range") << R"({"hasChanged":true,"ports":{"51030":0,"51040":70000,"51060":-5,"52020":"abc","52030":52031}})"
                                      << Ports{51030, 51040, 51060, 52020, 52031, 57395};
        // Checked as the receiver sent them, not after a cut to 32 bits.
        QTest::newRow("2^32 + 1") << R"({"hasChanged":true,"ports":{"51060":4294967297}})" << defaults();
        // Cut to 32 bits, 4294967297 would become 1, which passes as a port.
        QTest::newRow("2^32 + 1 as text") << R"({"hasChanged":true,"ports":{"51060":"4294967297"}})" << defaults();
        QTest::newRow("true") << R"({"hasChanged":true,"ports":{"51060":true}})" << defaults();
        QTest::newRow("fraction") << R"({"hasChanged":true,"ports":{"51060":1.5}})" << defaults();
        QTest::newRow("fraction as text") << R"({"hasChanged":true,"ports":{"51060":"1.5"}})" << defaults();
        QTest::newRow("huge") << R"({"hasChanged":true,"ports":{"51060":1e300}})" << defaults();
        QTest::newRow("object") << R"({"hasChanged":true,"ports":{"51060":{"a":1}}})" << defaults();
        // 1 and 65535 are the accepted ends of the range; 65536 and "-1" leave their defaults.
        QTest::newRow("bounds") << R"({"hasChanged":true,"ports":{"51030":1,"51040":65535,"51060":65536,"52020":"52021","52030":"-1"}})"
                                << Ports{1, 65535, 51060, 52021, 52030, 57395};
        QTest::newRow("integral double") << R"({"hasChanged":true,"ports":{"51060":51061.0}})"
                                         << Ports{51030, 51040, 51061, 52020, 52030, 57395};
    }
    void report()
    {
        QFETCH(QString, report);
        QFETCH(Ports, expected);
        socketPortTool::getInstance()->pausePortJson(report);
        QCOMPARE(ports(), expected);
        // Shows that init() also undoes a report that was applied.
        socketPortTool::getInstance()->init();
        QCOMPARE(ports(), defaults());
    }
};

QTEST_GUILESS_MAIN(tst_socketPortTool)
#include "tst_socketPortTool.moc"
