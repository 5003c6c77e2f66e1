// Keeps the connection to an older receiver, one without the control
// channel: it polls the receiver's command port with a CHECKPASSWORD request
// carrying the client name about once a second, takes any answer as proof
// that the receiver is there, and reports the state as a code.
//
// Threads: run() and report_status_signal live on the worker thread; the
// socket belongs to it alone. Codes reach the main window queued.
#pragma once

#include "app/desktop_thread.h"
#include "protocol/ReceiverPorts.h"

#include <QByteArray>
#include <QString>

class QTcpSocket;

class desktop_connect_manager_old : public desktop_thread
{
    Q_OBJECT
public:
    // Values of report_status_signal.
    enum Status {
        StatusConnecting = 0,   // the attempt has started (once, first)
        StatusConnected = 1,    // the first answer arrived (at most once)
        StatusDisconnected = 2, // connection closed, or no answer for too long; the work ends
        StatusTimeout = 3,      // no connection in time, instead of 1 and 2; the work ends
    };

    static constexpr quint16 kDefaultPort = ReceiverPorts::kCommand;

    struct Timing
    {
        int connectTimeoutMs = 4000;
        int pollIntervalMs = 1000; // between requests, and the longest wait for an answer
        int countLimit = 10;       // requests plus empty waits since the last answer
    };

    explicit desktop_connect_manager_old(const QString &ip, quint16 port = kDefaultPort);
    desktop_connect_manager_old(const QString &ip, quint16 port, const Timing &timing);
    ~desktop_connect_manager_old() override;

    // "CHECKPASSWORD\r\n" + client name + "\r\n" in Latin-1 (other letters
    // become '?'); line breaks and zero bytes are taken out of the name so it
    // stays one parameter line.
    static QByteArray checkPasswordRequest(const QString &clientName);

signals:
    void report_status_signal(int code);

protected:
    void run() override;

private:
    bool sendCheckPassword(QTcpSocket *socket);

    QString m_ip;
    quint16 m_port;
    Timing m_timing;
};
