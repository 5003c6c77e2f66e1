/*
 * Provides an exclusive lock between processes, backed by a flock on a file in the user's runtime
 * folder, together with that folder's path and a check of who is at the other end of a local
 * socket. The descriptor doubles as the lock's state: m_fd is non-negative only while the lock is
 * held, so tryAcquire() stores it after flock() succeeds and release() resets it.
 */
#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// flock() marker: the lock belongs to the open file description, so the
// kernel releases it when the process ends however it ends.
class FlockInstanceLock : public InstanceLock
{
public:
    explicit FlockInstanceLock(QString path) : m_path(std::move(path)) {}
    ~FlockInstanceLock() override { release(); }

    bool tryAcquire() override
    {
        // Repeated calls succeed without nesting: one release() undoes them all.
        if (m_fd >= 0)
            return true;
        const QByteArray native = QFile::encodeName(m_path);
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        m_fd = fd;
        return true;
    }

    bool isHeld() const override { return m_fd >= 0; }

    // The file itself stays on disk; only the flock on it marks the lock as held.
    void release() override
    {
        if (m_fd < 0)
            return;
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace

QString userRuntimeDir()
{
    // XDG_RUNTIME_DIR, or a 0700 folder Qt makes under /tmp for this user.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

bool localPeerIsSameUser(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return false;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
        || size != sizeof peer)
        return false;
    // The kernel supplies these credentials, so the peer cannot simply claim another uid.
    return peer.uid == ::geteuid();
}

std::unique_ptr<InstanceLock> createInstanceLock(const QString &name)
{
    QString safe = name;
    // A slash becomes an underscore, which keeps the name a single file in the folder: a/b gives
    // a_b.lock.
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return std::make_unique<FlockInstanceLock>(userRuntimeDir() + QLatin1Char('/') + safe
                                               + QStringLiteral(".lock"));
}

} // namespace platform
