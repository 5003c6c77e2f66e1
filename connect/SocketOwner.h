// The worker that carries the JSON-lines control channel to one receiver: it
// connects and reconnects for as long as it runs, writes the queued messages
// one at a time, and hands received text to its owner (the Messenger) in
// whole lines.
//
// Wire form of a message: one JSON object in Qt's indented serialisation
// with every "\n" removed (the indentation spaces stay), ended by one "\n".
//
// Threads: run(), read() and the emission of both signals happen on the
// worker thread; write(), connectServer() and disconnectServer() may be
// called from any thread. Received text is buffered here, so a line split
// over several reads reaches receCmd once and whole; a line longer than
// kMaxLineBytes is logged and dropped and the connection stays. A line that
// lacks its final "\n" but already holds a whole JSON object is delivered at
// once (with a "\n" added), so it is not glued to the next message.
#pragma once

#include "protocol/PeerJson.h"
#include "app/desktop_thread.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QMutex>
#include <QQueue>
#include <QString>

class QTcpSocket;

class SocketOwner : public desktop_thread
{
    Q_OBJECT
public:
    static constexpr int kDefaultConnectTimeoutMs = 3000;
    // The longest wait for a write. Between messages the send loop sleeps
    // in the worker thread's event loop until bytes arrive, the connection
    // ends, a message is queued, a disconnect is asked for or the worker stops.
    static constexpr int kWriteWaitMs = 100;
    // Attempts start at most this often, so a receiver that refuses or
    // closes at once does not make the loop spin.
    static constexpr int kMinAttemptIntervalMs = 500;
    // The longest received line (without its "\n"); control messages are
    // a few hundred bytes.
    static constexpr int kMaxLineBytes = 64 * 1024;

    // port < 0: the control-channel entry of the port table, read once here.
    explicit SocketOwner(const QString &ip, int port = -1);
    ~SocketOwner() override;

    int port() const { return m_port; }
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }

    // The bytes a message travels as: every "\n" removed, one "\n" appended.
    static QByteArray frame(const QByteArray &message);

public slots:
    void write(QByteArray data);
    void read();
    void connectServer(QString ip);
    void disconnectServer();

signals:
    // Complete received lines, each with its "\n", as UTF-8 text (a line
    // holding a zero byte is cut at it).
    void receCmd(QString text);
    void socketConnectSignal();

protected:
    void run() override;

private:
    QString currentIp();
    bool takeMessage(QByteArray *message);
    bool hasMessage();
    void clearQueue();
    void sendLoop();
    void endAttempt();
    QString splitLines(const QByteArray &bytes);

    QTcpSocket *m_socket = nullptr; // worker thread only
    QMutex m_queueMutex;            // guards m_queue and m_ip
    QString m_ip;
    QQueue<QByteArray> m_queue;
    int m_port;
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    QAtomicInt m_disconnectRequest{0};
    // Partial received line of the current connection (worker thread only).
    QByteArray m_partialLine;
    // Follows m_partialLine to tell when it already holds a whole object.
    PeerJson::ObjectScanner m_tailScanner;
    bool m_tailDelivered = false; // the current line went out without its "\n"
    bool m_discardingLine = false;
    qint64 m_discardedBytes = 0;
};
