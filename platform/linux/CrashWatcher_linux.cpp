#include "platform/CrashWatcher.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

// A dump path is one line; anything longer is not from our handler.
constexpr int kMaxNoteBytes = 8192;

qint64 monotonicMs()
{
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Reads until the other end closes. Once the note is complete, waits at most
// parentExitWaitMs more for the close. Returns the note (without its line
// feed); empty when the other end closed without one.
QByteArray readNote(int fd, int parentExitWaitMs)
{
    QByteArray note;
    bool complete = false;
    qint64 deadline = -1;
    char buffer[1024];
    for (;;) {
        int timeoutMs = -1;
        if (complete) {
            const qint64 left = deadline - monotonicMs();
            if (left <= 0)
                break;
            timeoutMs = int(left);
        }
        struct pollfd pfd = {fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0)
            break; // the crashed process is taking long to end: go on anyway
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the process has ended
        if (!complete) {
            note.append(buffer, int(n));
            const int newline = note.indexOf('\n');
            if (newline >= 0) {
                note.truncate(newline);
                complete = true;
                deadline = monotonicMs() + parentExitWaitMs;
            } else if (note.size() > kMaxNoteBytes) {
                note.clear();
                break;
            }
        }
    }
    return complete ? note : QByteArray();
}

} // namespace

int startCrashWatcher(const std::function<int(const QString &dumpPath)> &onCrash, int parentExitWaitMs)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return -1;
    }
    if (middle == 0) {
        // Fork once more so the watcher is nobody's child here: the program
        // never has to reap it, and it outlives the program by design.
        const pid_t watcher = ::fork();
        if (watcher != 0)
            ::_exit(watcher < 0 ? 1 : 0);
        ::close(ends[0]);
        ::prctl(PR_SET_NAME, "crash-watcher", 0, 0, 0);
        const QByteArray note = readNote(ends[1], parentExitWaitMs);
        ::close(ends[1]);
        int rc = 0;
        if (!note.isEmpty())
            rc = onCrash(QFile::decodeName(note));
        ::_exit(rc);
    }
    ::close(ends[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ::close(ends[0]);
        return -1;
    }
    return ends[0];
}

} // namespace platform
