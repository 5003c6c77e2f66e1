#include "platform/ListeningPorts.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QtTest>

// A port is free, held by this process (still available to it), or held by
// another process.
class tst_ListeningPorts : public QObject
{
    Q_OBJECT
private slots:
    void heldFreeOrOwn_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("IPv4 loopback") << QStringLiteral("127.0.0.1");
        QTest::newRow("IPv6 loopback") << QStringLiteral("::1");
    }
    void heldFreeOrOwn()
    {
        QFETCH(QString, address);
        const qint64 self = QCoreApplication::applicationPid();
        QTcpServer server;
        if (!server.listen(QHostAddress(address)))
            QSKIP("no such loopback address here");
        const int port = server.serverPort();
        QVERIFY(platform::isPortAvailable(port, self));
        // Seen from any other process, the port is taken.
        QVERIFY(!platform::isPortAvailable(port, 1));
        server.close();
        QVERIFY(platform::isPortAvailable(port, 1));
    }
};

QTEST_GUILESS_MAIN(tst_ListeningPorts)
#include "tst_ListeningPorts.moc"
