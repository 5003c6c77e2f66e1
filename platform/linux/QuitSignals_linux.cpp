// The quit signals through a self-pipe: the handler writes the signal's
// number as one byte (write is async-signal-safe), a QSocketNotifier on the
// pipe's read end turns it into quitRequested on the installing thread.
#include "platform/QuitSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <atomic>
#include <cstring>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

const int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_writeFd{-1};
std::atomic<bool> g_requested{false};

void onQuitSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (g_requested.exchange(true)) {
        // The exit runs already. Ctrl+C again: the user wants out now.
        if (signalNumber == SIGINT) {
            ::signal(SIGINT, SIG_DFL);
            ::raise(SIGINT);
        }
        errno = savedErrno;
        return;
    }
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        ssize_t written;
        do {
            written = ::write(fd, &byte, 1);
        } while (written < 0 && errno == EINTR);
    }
    errno = savedErrno;
}

} // namespace

struct QuitSignals::Private
{
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    static constexpr size_t kCount = sizeof(kQuitSignals) / sizeof(kQuitSignals[0]);
    struct sigaction previous[kCount] = {};
    bool installed[kCount] = {}; // only these are put back
    bool watching = false;
};

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    if (g_writeFd.load() >= 0) {
        qWarning("QuitSignals: a watch exists already");
        return;
    }
    if (::pipe2(d->pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("QuitSignals: no pipe: %s", strerror(errno));
        d->pipe[0] = d->pipe[1] = -1;
        return;
    }
    g_requested = false;
    g_writeFd = d->pipe[1];
    d->notifier = std::make_unique<QSocketNotifier>(d->pipe[0], QSocketNotifier::Read);
    connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        ssize_t got;
        do {
            got = ::read(d->pipe[0], &byte, 1);
        } while (got < 0 && errno == EINTR);
        if (got != 1)
            return;
        // One request per watch: the pipe holds no more.
        d->notifier->setEnabled(false);
        emit quitRequested(int(byte));
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < Private::kCount; ++i) {
        d->installed[i] = ::sigaction(kQuitSignals[i], &action, &d->previous[i]) == 0;
        if (!d->installed[i])
            qWarning("QuitSignals: signal %d stays as it was: %s", kQuitSignals[i], strerror(errno));
    }
    d->watching = true;
}

QuitSignals::~QuitSignals()
{
    if (d->watching) {
        for (size_t i = 0; i < Private::kCount; ++i) {
            if (d->installed[i])
                ::sigaction(kQuitSignals[i], &d->previous[i], nullptr);
        }
        g_writeFd = -1;
    }
    d->notifier.reset();
    for (int fd : d->pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool QuitSignals::isWatching() const
{
    return d->watching;
}

} // namespace platform
