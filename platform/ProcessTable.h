// The processes of this PC as the port-conflict release sees them: a scan
// in pid order, their program names and owners, and an orderly termination.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

struct ProcessInfo
{
    qint64 pid = 0;
    quint32 uid = 0;      // the real user id
    QString exeName;      // the file name of the running program, empty when unreadable
    QString argv0Name;    // the last piece of the first argument, empty when none
};

// The last piece of a program path, split on "/" and "\" alike
// ("C:\\a\\b.exe" -> "b.exe", "/usr/bin/x" -> "x").
QString programBaseName(const QString &path);

// The user id this process runs as (its real uid).
quint32 currentUserId();

// Every process that can be seen, in increasing pid order. Processes that
// end during the scan are left out. Any thread; blocks for the scan.
QList<ProcessInfo> listProcesses();
// One process, when it exists and can be seen.
std::optional<ProcessInfo> processInfo(qint64 pid);

// The socket inodes the process holds open (those of another user's
// processes cannot be seen: empty).
QList<quint64> socketInodesOf(qint64 pid);

enum class TerminateResult {
    Ended = 1,    // ended within the grace time after the polite request
    Killed,       // still there after the grace time: killed
    Gone,         // no such process (any more)
    Refused,      // the check on the process said no, or the system refused the signal
};

// Asks the process to end (SIGTERM), waits up to graceMs for it to end and
// then kills it (SIGKILL). The process is held through a pidfd where the
// system has them, so a reused pid is never signalled; isTarget is asked
// once the process is held, and nothing is sent when it says no. Blocks up
// to graceMs: call it on a worker thread, never the GUI thread.
TerminateResult terminateProcess(qint64 pid, int graceMs,
                                 const std::function<bool(const ProcessInfo &)> &isTarget);

} // namespace platform
