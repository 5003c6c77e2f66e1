// Tells the connected receiver where to fetch a file the user shares: on
// the receiver's command port, the "auth" message with the file server's
// port, a short gap, then the "Openfile" message with the file's announced
// path and MIME type. The connection stays open until the next share or
// closeConnection(); each share replaces the previous one's connection.
//
// Threads: the public calls and the signals are on the owner's (GUI)
// thread, which never waits. Each share runs on a thread of its own with
// its own copy of the messages.
#pragma once

#include "protocol/ReceiverPorts.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

class QThread;

class FileShareAnnouncer : public QObject
{
    Q_OBJECT
public:
    struct Timing
    {
        int connectMs = 4000; // the command port must answer within this
        int gapMs = 200;      // between "auth" and "Openfile"
        int sendMs = 4000;    // each message must leave within this
    };

    explicit FileShareAnnouncer(QObject *parent = nullptr);
    // Closes the connection and waits for its thread (which ends promptly).
    ~FileShareAnnouncer() override;

    // The receiver's command port (8121); tests point it elsewhere.
    void setCommandPort(quint16 port) { m_commandPort = port; }
    void setTiming(const Timing &timing) { m_timing = timing; }

    // Closes the previous share's connection and announces a file: an
    // auth message for the server port, then the open-file message (see
    // FileExchange). Reports announced() or announceFailed() once.
    void announce(const QString &receiverIp, const QByteArray &authMessage,
                  const QByteArray &openFileMessage);
    // Closes the current share's connection (at disconnect).
    void closeConnection();

signals:
    void announced();
    void announceFailed(const QString &reason);

private:
    struct Job;
    static void run(const QSharedPointer<Job> &job, QPointer<FileShareAnnouncer> owner);
    void finish(const QSharedPointer<Job> &job, bool ok, const QString &reason);

    quint16 m_commandPort = ReceiverPorts::kCommand;
    Timing m_timing;
    QSharedPointer<Job> m_current;
    QList<QPointer<QThread>> m_threads;
};
