#include "platform/ListeningPorts.h"

#include <QCoreApplication>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

#include <cstring>

namespace {

// The child mode of this program: listens on a free loopback port, prints
// it and runs until its standard input closes.
constexpr char kListenChildArg[] = "--listen-child";

int runListenChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 1;
    std::printf("%u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    char byte = 0;
    while (std::fread(&byte, 1, 1, stdin) == 1) {
    }
    return 0;
}

QMutex gMessagesMutex;
QStringList gMessages;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&gMessagesMutex);
    gMessages.append(message);
}

} // namespace

// A port is free, held by this process (still available to it), or held by
// another process, whose name the test logs.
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

    // Another process listens: the port is held, and the log names the holder.
    void heldByAChild()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kListenChildArg)});
        QVERIFY(child.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, 10000);
        bool ok = false;
        const int port = child.readLine().trimmed().toInt(&ok);
        QVERIFY(ok && port > 0);

        {
            QMutexLocker lock(&gMessagesMutex);
            gMessages.clear();
        }
        const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
        const bool available = platform::isPortAvailable(port, QCoreApplication::applicationPid());
        qInstallMessageHandler(previous);
        QVERIFY(!available);
        const QString expected = QStringLiteral("port %1 is used by \"%2\" pid %3")
                                     .arg(port)
                                     .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                                     .arg(child.processId());
        {
            QMutexLocker lock(&gMessagesMutex);
            QVERIFY2(gMessages.contains(expected), qPrintable(gMessages.join(QLatin1Char('\n'))));
        }

        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(10000));
        QVERIFY(platform::isPortAvailable(port, QCoreApplication::applicationPid()));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], kListenChildArg) == 0)
        return runListenChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_ListeningPorts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ListeningPorts.moc"
