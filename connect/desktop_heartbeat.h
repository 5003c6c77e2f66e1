// The RTSP-style keep-alive with the connected receiver: about twice a
// second an OPTIONS request tells the receiver the client's name and whether
// a cast runs; the JSON body of the answer may carry the receiver's start or
// stop command, reported as a layout state through signalCmdFromAirplay.
//
// Threads: run() and the signal live on the worker thread; the socket and
// the reply parser belong to it alone. setStatus() may be called from any
// thread.
#pragma once

#include "app/desktop_thread.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QString>

class QTcpSocket;

class desktop_heartbeat : public desktop_thread
{
    Q_OBJECT
public:
    // "command" values of a reply body.
    enum ReceiverCommand { CommandStart = 768, CommandStop = 769, CommandPause = 770 };
    // Layout states handed to the main window.
    enum LayoutState { StateReceiverStartsCast = 34, StateReceiverStopsCast = 35 };

    struct Timing
    {
        int connectTimeoutMs = 1000;
        int replyTimeoutMs = 1000;  // each exchange waits this long for its reply
        int minIntervalMs = 500;    // requests are at least this far apart
        int failureLimit = 6;       // failed exchanges in a row that force a new connection
    };
    // Attempts start at most this often, so a receiver that refuses at once
    // is not hammered.
    static constexpr int kMinAttemptIntervalMs = 500;

    // The receiver's address (null gives an empty one); the port is the
    // keep-alive entry of the port table.
    explicit desktop_heartbeat(const char *ip);
    // port < 0: the keep-alive entry of the port table, read at each connect.
    desktop_heartbeat(const QString &ip, const Timing &timing, int port = -1);
    ~desktop_heartbeat() override;

    void setStatus(bool casting);
    int status() const { return m_status.loadAcquire(); }

    // The request text for one exchange; CR and LF are taken out of the
    // client name so it stays inside its header line.
    static QByteArray optionsRequest(const QString &ip, quint16 sequence, const QString &clientName, int status);

signals:
    void signalCmdFromAirplay(int state);

protected:
    void run() override;

private:
    int sendOptions(QTcpSocket *socket);
    void actOnBody(const QByteArray &body);
    int port() const;

    QAtomicInt m_status{0};
    QString m_ip;
    quint16 m_sequence = 0; // worker thread only
    Timing m_timing;
    int m_port = -1;
};
