#include "localstop/LocalConmunicationReceiver.h"
#include "tests/support/CapturedLog.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <thread>

// Stop requests: which datagrams and which senders make the client exit,
// and a listener that stops at once and can bind its port again.
class tst_LocalConmunicationReceiver : public QObject
{
    Q_OBJECT
private:
    static QByteArray stop() { return QByteArrayLiteral("{\"stopRunning\":\"N\"}"); }

    // Starts the listener and waits until its socket is bound.
    static quint16 started(LocalConmunicationReceiver &listener)
    {
        QSignalSpy bound(&listener, &LocalConmunicationReceiver::bound);
        listener.startReceiving();
        if (bound.isEmpty() && !bound.wait(10000))
            return 0;
        return quint16(bound.first().first().toUInt());
    }

    // A fresh listener gets datagram, then a plain stop request: whether it
    // reports stops + 1 stop requests, each as state 38, once the plain one
    // has come, and no more by the time it has ended.
    static bool stopsReported(const QByteArray &datagram, int stops)
    {
        LocalConmunicationReceiver listener(0);
        QSignalSpy status(&listener, &LocalConmunicationReceiver::signalNotifyStatus);
        const quint16 port = started(listener);
        QUdpSocket sender;
        if (port == 0 || sender.writeDatagram(datagram, QHostAddress::LocalHost, port) != datagram.size()
            || sender.writeDatagram(stop(), QHostAddress::LocalHost, port) != stop().size())
            return false;
        QElapsedTimer clock;
        clock.start();
        while (status.count() < stops + 1 && clock.elapsed() < 10000)
            status.wait(100);
        listener.stopReceiving();
        for (const QList<QVariant> &signal : status) {
            if (signal.first().toInt() != LocalConmunicationReceiver::kExitAppStatus)
                return false;
        }
        return status.count() == stops + 1;
    }

private slots:
    void senders_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("IPv4 loopback") << "127.0.0.1" << true;
        QTest::newRow("other 127/8 address") << "127.3.4.5" << true;
        QTest::newRow("IPv6 loopback") << "::1" << true;
        QTest::newRow("IPv4-mapped loopback") << "::ffff:127.0.0.1" << true;
        QTest::newRow("own address") << "10.20.30.40" << true;
        QTest::newRow("own address, IPv4-mapped") << "::ffff:10.20.30.40" << true;
        QTest::newRow("own IPv6 address") << "fd00::40" << true;
        QTest::newRow("another host") << "192.0.2.7" << false;
        QTest::newRow("another host, IPv4-mapped") << "::ffff:192.0.2.7" << false;
        QTest::newRow("another IPv6 host") << "2001:db8::7" << false;
        QTest::newRow("no address") << "" << false;
    }
    void senders()
    {
        QFETCH(QString, sender);
        QFETCH(bool, accepted);
        const QList<QHostAddress> own{QHostAddress(QStringLiteral("10.20.30.40")),
                                      QHostAddress(QStringLiteral("fd00::40"))};
        QCOMPARE(LocalConmunicationReceiver::isSenderOnThisPc(QHostAddress(sender), own), accepted);
    }

    // Each datagram is followed by a plain stop request: once that one has
    // been honoured, the datagram before it has been handled too.
    void datagrams_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("stops");
        QTest::addColumn<QString>("error");
        QTest::newRow("invalid line, then a stop")
            << QByteArray("{\"stopRunning\":\n{\"stopRunning\":\"N\"}\n") << 1 << "JsonParseError::";
        QTest::newRow("value 0") << QByteArray("{\"stopRunning\":0}") << 1 << "";
        QTest::newRow("value false") << QByteArray("{\"stopRunning\":false}") << 1 << "";
        QTest::newRow("empty text") << QByteArray("{\"stopRunning\":\"\"}") << 1 << "";
        QTest::newRow("null value") << QByteArray("{\"stopRunning\":null}") << 0 << "";
        QTest::newRow("other keys only") << QByteArray("{\"startRunning\":\"N\",\"a\":1}") << 0 << "";
        QTest::newRow("key in a nested object") << QByteArray("{\"a\":{\"stopRunning\":\"N\"}}") << 0 << "";
        QTest::newRow("not an object") << QByteArray("[\"stopRunning\"]\n") << 0 << "Json is Null";
        QTest::newRow("after a NUL byte") << QByteArrayLiteral("{\"a\":1}\n\0{\"stopRunning\":\"N\"}\n") << 0 << "";
        QTest::newRow("two stops, empty lines and CRLF")
            << QByteArray("\n{\"stopRunning\":\"N\"}\r\n\n{\"stopRunning\":1}") << 2 << "";
        QTest::newRow("empty datagram") << QByteArray() << 0 << "";
        // What a broken or hostile local program may send.
        QTest::newRow("only line ends") << QByteArray("\n\n\n") << 0 << "";
        QTest::newRow("lines of only CR and blanks")
            << QByteArray("\r\n \t\r\n{\"stopRunning\":\"N\"}\r\n\r\n") << 1 << "";
        QTest::newRow("invalid UTF-8 line, then a stop")
            << QByteArray("\xc0\xaf\xff\n{\"stopRunning\":\"N\"}") << 1 << "JsonParseError::";
        QTest::newRow("invalid UTF-8 inside a value") << QByteArray("{\"stopRunning\":\"\xff\xfe\"}") << 1 << "";
        QTest::newRow("a number") << QByteArray("42\n") << 0 << "JsonParseError::";
        QTest::newRow("a text") << QByteArray("\"stopRunning\"\n") << 0 << "JsonParseError::";
        QTest::newRow("nested value, huge number")
            << QByteArray("{\"stopRunning\":{\"a\":[1e308,-1e308]}}\n{\"stopRunning\":1e300}") << 2 << "";
        QTest::newRow("largest datagram, one object without a line end")
            << "{\"a\":\"" + QByteArray(65000, 'x') + "\",\"stopRunning\":\"N\"}" << 1 << "";
        QTest::newRow("largest datagram of garbage") << QByteArray(65400, '{') << 0 << "JsonParseError::";
        // A repeated key is refused before Qt's parser sees it: that parser
        // keeps the dropped values, so a flood of such lines grew the client.
        QTest::newRow("repeated key")
            << QByteArray("{\"a\":[],\"a\":[],\"stopRunning\":\"N\"}\n") << 0 << "JsonParseError::";
        QTest::newRow("repeated stop key") << QByteArray("{\"stopRunning\":1,\"stopRunning\":1}") << 0
                                           << "JsonParseError::";
        QTest::newRow("a thousand stops") << QByteArray("{\"stopRunning\":1}\n").repeated(1000) << 1000 << "";
    }
    void datagrams()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(int, stops);
        QFETCH(QString, error);
        CapturedLog log(QsLogging::ErrorLevel);
        QVERIFY(stopsReported(datagram, stops));
        if (!error.isEmpty())
            QTRY_COMPARE(log.count(error), 1);
        else
            QCOMPARE(log.lines(), QStringList());
    }

    // Any program on this PC can write here: what reaches the log of its
    // lines, at the program's own level, is at most their first 200
    // characters and their length.
    void longLinesAreCutInTheLog_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("stops");
        const QByteArray filler(60000, 'x');
        QTest::newRow("broken") << "{\"a\":\"" + filler + "TAILMARK\",\n" << 0;
        QTest::newRow("not an object") << "[\"" + filler + "TAILMARK\"]\n" << 0;
        QTest::newRow("a stop request") << "{\"stopRunning\":\"" + filler + "TAILMARK\"}" << 1;
    }
    void longLinesAreCutInTheLog()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(int, stops);
        CapturedLog log(QsLogging::TraceLevel);
        QVERIFY(stopsReported(datagram, stops));
        QTRY_VERIFY(log.count(QStringLiteral("(%1 bytes").arg(datagram.size())) >= 1);
        for (const QString &text : log.lines()) {
            QVERIFY2(text.size() < 400, qPrintable(text.left(400)));
            QVERIFY(!text.contains(QStringLiteral("TAILMARK")));
        }
    }

    void ipv6Loopback()
    {
        LocalConmunicationReceiver listener(0);
        QSignalSpy status(&listener, &LocalConmunicationReceiver::signalNotifyStatus);
        const quint16 port = started(listener);
        QVERIFY(port != 0);
        QUdpSocket sender;
        if (!sender.bind(QHostAddress(QHostAddress::LocalHostIPv6), 0))
            QSKIP("no IPv6 loopback here");
        QCOMPARE(sender.writeDatagram(stop(), QHostAddress::LocalHostIPv6, port), qint64(stop().size()));
        QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, 10000);
    }

    // The worker leaves at once, also when stopped before its loop started,
    // and the same listener binds its fixed port again.
    void stopPromptlyAndRebind()
    {
        quint16 port = 0;
        {
            LocalConmunicationReceiver probe(0);
            port = started(probe);
            QVERIFY(port != 0);
        }
        LocalConmunicationReceiver listener(port);
        QSignalSpy status(&listener, &LocalConmunicationReceiver::signalNotifyStatus);
        for (int round = 0; round < 20; ++round) {
            listener.startReceiving();
            listener.stopReceiving();
            QVERIFY(!listener.isRunning());
            QVERIFY(!listener.isReceiving());
        }
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(started(listener), port);
            QCOMPARE(listener.boundPort(), port);
            QUdpSocket sender;
            sender.writeDatagram(stop(), QHostAddress::LocalHost, port);
            QTRY_COMPARE_WITH_TIMEOUT(status.count(), round + 1, 10000);
            listener.stopReceiving();
            QVERIFY(!listener.isRunning());
            QCOMPARE(listener.boundPort(), quint16(0));
        }
    }

    // A sender that floods the port (any program on this PC may): the
    // listener still stops when asked, rather than reading for ever.
    void stopsDuringAFlood()
    {
        LocalConmunicationReceiver listener(0);
        QSignalSpy status(&listener, &LocalConmunicationReceiver::signalNotifyStatus);
        const quint16 port = started(listener);
        QVERIFY(port != 0);
        std::atomic<bool> flooding{true};
        std::thread flood([&] {
            QUdpSocket sender;
            const QByteArray garbage = QByteArray("{\"a\":[") + QByteArray(2000, '1').replace("11", "1,") + "]}\n";
            const QByteArray datagram = garbage.repeated(20) + stop();
            while (flooding.load())
                sender.writeDatagram(datagram, QHostAddress::LocalHost, port);
        });
        QTRY_VERIFY_WITH_TIMEOUT(status.count() > 50, 20000);
        listener.stopReceiving();
        QVERIFY(!listener.isRunning());
        flooding = false;
        flood.join();
    }

    // A port held without sharing: the listener says so in the log.
    void bindFailureIsAnError()
    {
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress::Any, 0, QUdpSocket::DontShareAddress));
        CapturedLog log(QsLogging::ErrorLevel);
        LocalConmunicationReceiver listener(holder.localPort());
        QCOMPARE(started(listener), quint16(0));
        QTRY_COMPARE(log.count(QStringLiteral("cannot bind UDP port %1").arg(holder.localPort())), 1);
        QVERIFY(log.lines().first().startsWith(QLatin1String("ERROR")));
        QVERIFY(listener.wait(10000));
        QVERIFY(!listener.isReceiving());
    }
};

QTEST_GUILESS_MAIN(tst_LocalConmunicationReceiver)
#include "tst_LocalConmunicationReceiver.moc"
