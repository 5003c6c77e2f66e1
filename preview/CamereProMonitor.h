// Keeps a connection to the receiver's camera service (TCP 8600): asks
// whether the room camera is available, starts and stops the receiver's
// camera (1280 x 720) and microphone, restarts them on request and after a
// reconnect. Runs on its own worker thread; the setters only store flags
// (atomics) and wake the worker, which acts on them at once. A stop ends a
// connect wait at once.
#pragma once

#include "app/desktop_thread.h"
#include "protocol/ReceiverPorts.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QString>

class QTcpSocket;

class CamereProMonitor : public desktop_thread
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = ReceiverPorts::kCamera;
    static constexpr int kConnectTimeoutMs = 6000;
    static constexpr int kReplyTimeoutMs = 2000;
    static constexpr int kCheckIntervalMs = 1500;
    static constexpr int kIdleMs = 100; // pause after a failed connect
    // Connection failures over the monitor's life; the fifth ends it.
    static constexpr int kMaxConnectFailures = 5;

    // The request bytes, sent as they stand (no terminator is added).
    static const QByteArray kAvailabilityCheck;
    static const QByteArray kCameraStart;
    static const QByteArray kMicrophoneStart;
    static const QByteArray kCameraStop;
    static const QByteArray kMicrophoneStop;

    explicit CamereProMonitor(const QString &address, quint16 port = kDefaultPort);
    ~CamereProMonitor() override;

    // GUI thread: carried out at the worker's next pass.
    void setCameraSwitch(bool pending, bool on);
    void setCameraRestart(bool pending, bool on);
    void restartIfRunning();

signals:
    void report_connected_signal();
    void report_disconnect_signal();
    void report_camera_support_signal(bool support);

protected:
    void run() override;

private:
    enum class Leave { Stop, Reconnect };

    bool connectOnce();
    Leave serveConnection();
    void firstCheck();
    void switchCamera(bool on, const char *cameraText, const char *microphoneText, bool notify);
    void restopCamera();
    void periodicCheck();
    // Sends the bytes and returns the reply (up to its first zero byte),
    // waiting at most kReplyTimeoutMs when wait is set; empty without one.
    // *replied tells whether any bytes came, also when the text is empty.
    QByteArray request(const QByteArray &bytes, bool wait = true, bool *replied = nullptr);
    // Up to kReplyTimeoutMs for the first reply bytes; ends early on a stop.
    void waitForReply();

    QTcpSocket *m_socket = nullptr;   // worker thread only
    const QString m_address;
    const quint16 m_port;
    QAtomicInt m_switchPending{0};
    QAtomicInt m_switchOn{0};
    QAtomicInt m_restartPending{0};
    QAtomicInt m_restartOn{0};
    QAtomicInt m_firstCheckPending{1};
    QAtomicInt m_supported{0};
    QAtomicInt m_cameraOn{0};
    int m_failedConnects = 0;   // worker thread only, never reset
};
