// One-shot password checks on a receiver's command port for the password
// dialogs: "CHECKPASSWORD" with the password; the receiver confirms with a
// reply that contains "success" (case-sensitive, anywhere in it).
//
// Threads: start, cancel and the destructor run on the owner's (GUI) thread;
// each check runs on a fresh, named thread with a copy of its inputs, which
// ends and is released as soon as its result is handed back. The result
// reaches the owner's thread through a queued call and is emitted as
// finished() only for the newest check that was not cancelled: a late
// result of an earlier check is dropped, so it never acts on a later use.
#pragma once

#include "app/WorkerThread.h"
#include "protocol/ReceiverPorts.h"

#include <QAtomicInt>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>


class PasswordCheck : public QObject
{
    Q_OBJECT
public:
    struct Timings
    {
        int connectMs = 4000; // connection to the command port
        int replyMs = 4000;   // reply to the check
    };
    enum class Result { Confirmed, Refused, NoConnection, NoReply };

    explicit PasswordCheck(QObject *parent = nullptr);
    // Cancels a running check and waits for its thread (bounded by its
    // time-outs; a cancelled check returns within one cancel poll).
    ~PasswordCheck() override;

    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    void setTimings(const Timings &timings) { m_timings = timings; }
    Timings timings() const { return m_timings; }

    // Starts a check of password at host (a dotted address) and returns its
    // id (> 0). A check still running is cancelled first.
    int start(const QString &host, const QString &password);
    // The running check, if any, reports nothing; its thread stops soon.
    void cancel();
    bool isRunning() const { return m_currentId != 0; }
    int currentId() const { return m_currentId; }
    // Threads of checks that have not finished yet (tests).
    int liveThreads() const;

    // The check itself, blocking: for worker threads (and tests).
    static Result runCheck(const QString &host, quint16 port, const QString &password, const Timings &timings,
                           const QAtomicInt *cancelFlag = nullptr);

signals:
    void finished(int checkId, bool accepted, PasswordCheck::Result result);

private:
    void deliver(int checkId, Result result);

    quint16 m_port = ReceiverPorts::kCommand;
    Timings m_timings;
    int m_currentId = 0;
    int m_lastId = 0;
    QSharedPointer<QAtomicInt> m_cancel;
    workerthread::OneShotThreads m_threads;
};
