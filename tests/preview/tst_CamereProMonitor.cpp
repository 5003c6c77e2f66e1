// The camera-service monitor against a loopback stand-in of the receiver's
// port 8600: exact request bytes, availability signals, switch and restart,
// reconnect and the end after the fifth failed connect.
#include "preview/CamereProMonitor.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/StalledListener.h"

#include <QtTest>

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

// The receiver's camera service: splits the byte stream into the known
// requests, answers availability checks with a settable text (none when
// empty) and the others with "ok".
class FakeCameraService : public QObject
{
    Q_OBJECT
public:
    FakeCameraService()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                m_socket = socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    void dropConnection()
    {
        if (m_socket)
            m_socket->abort();
    }

    QByteArray availability = "1";
    bool silent = false;       // answers nothing at all
    QByteArray raw;            // every byte received, in order
    QList<QByteArray> requests;
    int connections = 0;

private:
    void onRead(QTcpSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        const QByteArray bytes = socket->readAll();
        raw += bytes;
        pending += bytes;
        static const QList<QByteArray> known = {
            CamereProMonitor::kAvailabilityCheck, CamereProMonitor::kCameraStart,
            CamereProMonitor::kMicrophoneStart, CamereProMonitor::kCameraStop,
            CamereProMonitor::kMicrophoneStop};
        bool matched = true;
        while (matched && !pending.isEmpty()) {
            matched = false;
            for (const QByteArray &request : known) {
                if (pending.startsWith(request)) {
                    pending.remove(0, request.size());
                    requests << request;
                    const QByteArray reply = request == CamereProMonitor::kAvailabilityCheck ? availability : "ok";
                    if (!reply.isEmpty() && !silent)
                        socket->write(reply);
                    matched = true;
                    break;
                }
            }
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// Collects the monitor's signals on the test thread.
class Recorder : public QObject
{
    Q_OBJECT
public:
    explicit Recorder(CamereProMonitor *monitor)
    {
        connect(monitor, &CamereProMonitor::report_camera_support_signal, this,
                [this](bool support) { supports << support; }, Qt::QueuedConnection);
        connect(monitor, &CamereProMonitor::report_disconnect_signal, this,
                [this] { ++disconnects; }, Qt::QueuedConnection);
    }
    QList<bool> supports;
    int disconnects = 0;
};

} // namespace

class tst_CamereProMonitor : public QObject
{
    Q_OBJECT
private slots:
    void availabilityChangesAreReportedOnce()
    {
        FakeCameraService service;
        CamereProMonitor monitor(QStringLiteral("127.0.0.1"), service.port());
        Recorder recorder(&monitor);
        monitor.startThread();
        QTRY_COMPARE(recorder.supports, QList<bool>{true});
        // Two periodic checks still answered with 1: nothing new.
        QTRY_VERIFY_WITH_TIMEOUT(service.requests.count(CamereProMonitor::kAvailabilityCheck) >= 3, 8000);
        QCOMPARE(recorder.supports, QList<bool>{true});
        service.availability = "0";
        QTRY_COMPARE_WITH_TIMEOUT(recorder.supports, (QList<bool>{true, false}), 8000);
        const int checks = service.requests.count(CamereProMonitor::kAvailabilityCheck);
        QTRY_VERIFY_WITH_TIMEOUT(service.requests.count(CamereProMonitor::kAvailabilityCheck) > checks, 8000);
        QCOMPARE(recorder.supports, (QList<bool>{true, false}));
        monitor.stopThread();
        QCOMPARE(recorder.disconnects, 0);
        QTRY_COMPARE(recorder.disconnects, 1);   // the end of the monitor
    }

    // The reply is the text up to its first zero byte; in the first check
    // anything without the digit 1 (an empty text included) is unavailable.
    void firstCheckReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("support");
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("other text") << QByteArray("ready") << false;
        QTest::newRow("zero byte first") << QByteArray("\0" "1", 2) << false;
        QTest::newRow("1 then zero byte") << QByteArray("1\0" "0", 3) << true;
    }
    void firstCheckReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, support);
        FakeCameraService service;
        service.availability = reply;
        CamereProMonitor monitor(QStringLiteral("127.0.0.1"), service.port());
        Recorder recorder(&monitor);
        monitor.startThread();
        QTRY_COMPARE(recorder.supports, QList<bool>{support});
        monitor.stopThread();
    }

    void switchSendsExactBytesWithoutAnyAvailabilityReply()
    {
        FakeCameraService service;
        service.availability.clear();   // never answered
        CamereProMonitor monitor(QStringLiteral("127.0.0.1"), service.port());
        Recorder recorder(&monitor);
        monitor.setCameraSwitch(true, true);
        monitor.startThread();
        QTRY_COMPARE_WITH_TIMEOUT(service.requests.count(CamereProMonitor::kMicrophoneStart), 1, 8000);
        monitor.setCameraSwitch(true, false);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.disconnects, 1, 8000);
        QVERIFY(recorder.supports.isEmpty());
        QVERIFY2(service.raw.startsWith(QByteArray("CameraAvailabilityCheck"
                                                  "CameraStart\n1280x720"
                                                  "MicrophoneStart")), service.raw.toPercentEncoding().constData());
        const QByteArray stop("CameraStop\r\nMicrophoneStop");
        QVERIFY(service.raw.contains(stop));
        QCOMPARE(service.raw.count(stop), 1);
        monitor.stopThread();
    }

    // A receiver that stops answering must not hold the caller of a stop
    // for every reply wait still due in the pass (5 x 2000 ms here).
    void stopDoesNotWaitForRepliesThatNeverCome()
    {
        FakeCameraService service;
        service.silent = true;
        CamereProMonitor monitor(QStringLiteral("127.0.0.1"), service.port());
        monitor.setCameraSwitch(true, true);
        monitor.setCameraRestart(true, true);
        monitor.startThread();
        QTRY_COMPARE(service.requests.size(), 1);
        QElapsedTimer stopping;
        stopping.start();
        monitor.stopThread();
        QVERIFY2(stopping.elapsed() < 4000, QByteArray::number(stopping.elapsed()).constData());
    }

    void reconnectRestartsRunningCamera()
    {
        FakeCameraService service;
        CamereProMonitor monitor(QStringLiteral("127.0.0.1"), service.port());
        monitor.setCameraSwitch(true, true);
        monitor.startThread();
        QTRY_COMPARE_WITH_TIMEOUT(service.requests.count(CamereProMonitor::kCameraStart), 1, 8000);
        service.dropConnection();
        QTRY_COMPARE_WITH_TIMEOUT(service.connections, 2, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(service.requests.count(CamereProMonitor::kCameraStart), 2, 8000);
        QTRY_COMPARE(service.requests.count(CamereProMonitor::kMicrophoneStart), 2);
        // The first check is made once per monitor, not per connection.
        monitor.stopThread();
    }

    // The disconnect stops the monitor on the GUI thread: a stop while the
    // receiver neither accepts nor refuses ends the connect wait at once,
    // not after its 6 s (the listener never accepts, so a wait that ended
    // by itself would have logged a failed connect).
    void stopDuringStalledConnect()
    {
        StalledListener stalled;
        QVERIFY(stalled.isValid());
        CapturedLog log;
        CamereProMonitor monitor(QStringLiteral("127.0.0.1"), stalled.port());
        Recorder recorder(&monitor);
        QVERIFY(monitor.startThread());
        QElapsedTimer elapsed;
        elapsed.start();
        monitor.stopThread();
        const qint64 stopMs = elapsed.elapsed();
        QCOMPARE(log.count(QStringLiteral("camera monitor socket connect error")), 0);
        QVERIFY2(stopMs < CamereProMonitor::kConnectTimeoutMs / 2, qPrintable(QString::number(stopMs)));
        QTRY_COMPARE(recorder.disconnects, 1);
    }

    void fifthRefusedConnectEndsMonitor()
    {
        quint16 port;
        {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            port = closed.serverPort();
        }
        CapturedLog log;
        CamereProMonitor monitor(QStringLiteral("127.0.0.1"), port);
        Recorder recorder(&monitor);
        monitor.startThread();
        QTRY_COMPARE(recorder.disconnects, 1);
        QTRY_COMPARE(log.count(QStringLiteral("camera monitor socket connect error")), 5);
        QTRY_COMPARE(log.count(QStringLiteral("camera monitor has been exit")), 1);
        monitor.stopThread();
        QCOMPARE(recorder.disconnects, 1);
    }
};

QTEST_GUILESS_MAIN(tst_CamereProMonitor)
#include "tst_CamereProMonitor.moc"
