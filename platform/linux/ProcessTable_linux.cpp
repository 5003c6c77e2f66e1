#include "platform/ProcessTable.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcProcessTable, "client.platform.processes")

// Without pidfds (kernels before 5.3) the end of a process is polled.
constexpr int kEndPollMs = 20;
// How long a killed process is given to be gone from the table.
constexpr int kAfterKillWaitMs = 1000;

bool isDecimal(const QString &text)
{
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(),
                          [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A /proc entry name as a pid: only decimal digits, 1 .. INT_MAX.
std::optional<qint64> parsePid(const QString &name)
{
    if (!isDecimal(name) || name.size() > 10)
        return std::nullopt;
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok || pid <= 0 || pid > INT_MAX)
        return std::nullopt;
    return pid;
}

QString procPath(qint64 pid, const char *entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

QByteArray readProcFile(qint64 pid, const char *entry)
{
    QFile file(procPath(pid, entry));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The real uid from the "Uid:" line of /proc/<pid>/status.
std::optional<quint32> realUidOf(qint64 pid)
{
    for (const QByteArray &line : readProcFile(pid, "status").split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        const quint32 uid = fields.value(0).toUInt(&ok);
        if (ok)
            return uid;
    }
    return std::nullopt;
}

// The running program's path. The kernel marks a program file deleted (or
// replaced) since it started with " (deleted)", which is then no part of
// its name; a file that really is called "x (deleted)" keeps its name. The
// link's file is the running program's own: it has no name left (no link
// count) only when it was deleted.
QString exePathOf(qint64 pid)
{
    const QByteArray link = QFile::encodeName(procPath(pid, "exe"));
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return QString();
    QString path = QFile::decodeName(QByteArray(buffer, int(length)));
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted)) {
        struct stat program {};
        if (::stat(link.constData(), &program) == 0 && program.st_nlink == 0)
            path.chop(deleted.size());
    }
    return path;
}

QString argv0Of(qint64 pid)
{
    const QByteArray cmdline = readProcFile(pid, "cmdline");
    const int nul = cmdline.indexOf('\0');
    return QFile::decodeName(nul >= 0 ? cmdline.left(nul) : cmdline);
}

// Whether the process has ended: gone from the table, or a zombie whose
// parent has not reaped it yet.
bool hasEnded(qint64 pid)
{
    const QByteArray stat = readProcFile(pid, "stat");
    if (stat.isEmpty())
        return true;
    // "pid (comm) S ...": the state follows the last ')'.
    const int close = stat.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : '?';
    return state == 'Z' || state == 'X';
}

// A pidfd for the process, -1 when the system has none (or the process is gone).
int openPidfd(qint64 pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

// Owns a pidfd, or stands for the plain pid where there is none.
class HeldProcess
{
public:
    explicit HeldProcess(qint64 pid) : m_pid(pid), m_fd(openPidfd(pid)), m_openErrno(m_fd < 0 ? errno : 0) {}
    ~HeldProcess()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldProcess(const HeldProcess &) = delete;
    HeldProcess &operator=(const HeldProcess &) = delete;

    bool gone() const { return m_fd < 0 && m_openErrno == ESRCH; }

    // 0, or the errno of the failed send.
    int signal(int sig) const
    {
#ifdef SYS_pidfd_send_signal
        if (m_fd >= 0)
            return ::syscall(SYS_pidfd_send_signal, m_fd, sig, nullptr, 0) == 0 ? 0 : errno;
#endif
        return ::kill(pid_t(m_pid), sig) == 0 ? 0 : errno;
    }

    // True once the process has ended, within timeoutMs.
    bool waitForEnd(int timeoutMs) const
    {
        QElapsedTimer clock;
        clock.start();
        if (m_fd >= 0) {
            for (;;) {
                pollfd poller{m_fd, POLLIN, 0};
                const int left = int(qMax<qint64>(0, timeoutMs - clock.elapsed()));
                const int ready = ::poll(&poller, 1, left);
                if (ready > 0)
                    return true;
                if (ready == 0)
                    return false;
                if (errno != EINTR)
                    break; // fall back to polling the table
            }
        }
        while (!hasEnded(m_pid)) {
            if (clock.elapsed() >= timeoutMs)
                return false;
            QThread::msleep(kEndPollMs);
        }
        return true;
    }

private:
    const qint64 m_pid;
    const int m_fd;
    const int m_openErrno;
};

} // namespace

QString programBaseName(const QString &path)
{
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

quint32 currentUserId()
{
    return quint32(::getuid());
}

std::optional<ProcessInfo> processInfo(qint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return std::nullopt;
    const std::optional<quint32> uid = realUidOf(pid);
    if (!uid)
        return std::nullopt;
    ProcessInfo info;
    info.pid = pid;
    info.uid = *uid;
    info.exeName = programBaseName(exePathOf(pid));
    info.argv0Name = programBaseName(argv0Of(pid));
    return info;
}

QList<ProcessInfo> listProcesses()
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (const std::optional<qint64> pid = parsePid(entry))
            pids.append(*pid);
    }
    std::sort(pids.begin(), pids.end());
    QList<ProcessInfo> processes;
    for (const qint64 pid : pids) {
        if (std::optional<ProcessInfo> info = processInfo(pid))
            processes.append(*info);
    }
    return processes;
}

QList<quint64> socketInodesOf(qint64 pid)
{
    QList<quint64> inodes;
    const QString fdDir = procPath(pid, "fd");
    const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        if (!isDecimal(fd))
            continue;
        const QByteArray link = QFile::encodeName(fdDir + QLatin1Char('/') + fd);
        char buffer[64];
        const ssize_t length = ::readlink(link.constData(), buffer, sizeof(buffer) - 1);
        if (length <= 0)
            continue;
        // "socket:[12345]"
        const QByteArray target(buffer, int(length));
        if (!target.startsWith("socket:[") || !target.endsWith(']'))
            continue;
        bool ok = false;
        const quint64 inode = target.mid(8, target.size() - 9).toULongLong(&ok);
        if (ok)
            inodes.append(inode);
    }
    return inodes;
}

TerminateResult terminateProcess(qint64 pid, int graceMs,
                                 const std::function<bool(const ProcessInfo &)> &isTarget)
{
    if (pid <= 0 || pid > INT_MAX)
        return TerminateResult::Refused;
    const HeldProcess process(pid);
    if (process.gone())
        return TerminateResult::Gone;
    // Checked once the process is held: a pid reused since the scan is
    // checked afresh, and the pidfd's signals reach only what was checked.
    const std::optional<ProcessInfo> info = processInfo(pid);
    if (!info)
        return TerminateResult::Gone;
    if (!isTarget(*info))
        return TerminateResult::Refused;
    if (const int error = process.signal(SIGTERM)) {
        qCWarning(lcProcessTable) << "cannot ask process" << pid << "to end:" << std::strerror(error);
        return error == ESRCH ? TerminateResult::Gone : TerminateResult::Refused;
    }
    if (process.waitForEnd(graceMs))
        return TerminateResult::Ended;
    qCInfo(lcProcessTable) << "process" << pid << "still runs after" << graceMs << "ms: killing it";
    if (const int error = process.signal(SIGKILL))
        return error == ESRCH ? TerminateResult::Ended : TerminateResult::Refused;
    process.waitForEnd(kAfterKillWaitMs);
    return TerminateResult::Killed;
}

} // namespace platform
