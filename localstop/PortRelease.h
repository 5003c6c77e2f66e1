// Frees the stream receiver's ports when sibling receiver programs on this
// PC hold them: ends those programs by name and asks a local receiver
// program to stop (the port-conflict dialog's work, without widgets).
#pragma once

#include "app/WorkerThread.h"
#include "platform/ProcessTable.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>

class PortRelease : public QObject
{
    Q_OBJECT
public:
    // The stop message goes to this port on 127.0.0.1, bare (no line end).
    static constexpr quint16 kStopMessagePort = 8121;
    static constexpr int kStopConnectTimeoutMs = 2000;
    // How long an asked program has to end before it is killed.
    static constexpr int kTerminateGraceMs = 2000;
    // settings.ini: the program names that may be ended (a list).
    static constexpr char kKillListKey[] = "/PortCheck/KillList";

    // {"stopRunning":"N"}, 19 bytes.
    static QByteArray stopRunningMessage();
    static QStringList defaultKillList();
    // The kill list of settings.ini; the default when unset. Names holding
    // no character, or a path separator, are left out.
    static QStringList killListSetting();

    // Whether the process is one that the name may end: its program file
    // name or the last piece of its first argument equals the name exactly
    // (letter case counts), it runs as ownUid, and it is not ownPid.
    static bool isTarget(const platform::ProcessInfo &process, const QString &name, qint64 ownPid,
                         quint32 ownUid);
    // The index of the first such process of the list (scan order), -1 when none.
    static int findTarget(const QList<platform::ProcessInfo> &processes, const QString &name, qint64 ownPid,
                          quint32 ownUid);

    // Ends the first process, in pid order, that the name means (isTarget
    // with this process and its user): asked first, killed after
    // kTerminateGraceMs. Only the first match is handled. True when one
    // ended. Blocks: worker threads only.
    static bool killProcessByName(const QString &name);
    // Connects to address:port (waiting up to timeoutMs), writes the stop
    // message and closes; nothing is read. True when it was written.
    // Blocks: worker threads only.
    static bool sendStopRunning(const QHostAddress &address, quint16 port, int timeoutMs = kStopConnectTimeoutMs);

    explicit PortRelease(QObject *parent = nullptr);
    // Waits for the work still under way.
    ~PortRelease() override;

    // killProcessByName for each name in order, on a worker thread; then
    // terminationsDone with the returned ticket on this object's thread.
    int terminateAll(const QStringList &names);
    // sendStopRunning on a short-lived thread of its own.
    void startStopMessage(const QHostAddress &address, quint16 port);
    bool isTerminating() const { return m_running > 0; }

signals:
    // One terminateAll() is over: its ticket and the number of programs
    // that ended.
    void terminationsDone(int ticket, int ended);
    // The stop message was written (true) or could not be (false); on this
    // object's thread.
    void stopMessageDone(bool written);

private:
    workerthread::OneShotThreads m_threads;
    int m_running = 0;
    int m_lastTicket = 0;
};
