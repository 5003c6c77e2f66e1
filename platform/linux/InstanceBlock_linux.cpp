/*
 * Keeps state shared by processes that use the same name: a secondary count stored in a file, and
 * flocks that show who is running and who is primary. join() has to succeed before the count is
 * used, because it opens the descriptors that lock(), secondaryCount() and setSecondaryCount()
 * work on. The count calls take no lock themselves, so a read-change-write belongs between lock()
 * and unlock(). The primary role goes through a separate InstanceLock and does not depend on
 * join().
 */
#include "platform/InstanceBlock.h"

#include "platform/InstanceLock.h"

#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// Three files in the user's runtime folder:
//   <name>.block    the counters (4 bytes, little-endian), flock'ed while used
//   <name>.members  every live member holds a shared flock on it
//   <name>.primary  the primary holds an exclusive flock on it
class FileInstanceBlock : public InstanceBlock
{
public:
    explicit FileInstanceBlock(const QString &name)
    {
        QString safe = name;
        safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._=+-]")), QStringLiteral("_"));
        m_base = userRuntimeDir() + QLatin1Char('/') + safe;
        // createInstanceLock() also replaces '=' and '+' and appends ".lock", so the name a+b
        // gives a+b.block here but a_b.primary.lock there.
        m_primary = createInstanceLock(safe + QStringLiteral(".primary"));
    }

    ~FileInstanceBlock() override
    {
        for (int fd : {m_blockFd, m_membersFd})
            if (fd >= 0)
                ::close(fd);
    }

    bool join(bool *fresh) override
    {
        m_membersFd = openFile(QStringLiteral(".members"));
        m_blockFd = openFile(QStringLiteral(".block"));
        if (m_membersFd < 0 || m_blockFd < 0)
            return false;
        // Alone when nobody else holds the members lock.
        const bool alone = ::flock(m_membersFd, LOCK_EX | LOCK_NB) == 0;
        // The file outlives its users, so a count left from an earlier run is stale and the first
        // member resets it.
        if (alone) {
            quint8 zero[4] = {0, 0, 0, 0};
            if (::pwrite(m_blockFd, zero, sizeof(zero), 0) != sizeof(zero))
                return false;
        }
        // Held until the destructor closes the descriptor; this shared lock is what makes a later
        // process's LOCK_EX attempt fail.
        if (::flock(m_membersFd, LOCK_SH) != 0)
            return false;
        if (fresh)
            *fresh = alone;
        return true;
    }

    bool lock() override { return m_blockFd >= 0 && ::flock(m_blockFd, LOCK_EX) == 0; }
    void unlock() override
    {
        if (m_blockFd >= 0)
            ::flock(m_blockFd, LOCK_UN);
    }

    bool primaryAlive() override
    {
        if (m_primary->isHeld())
            return true;
        // Probes by trying to take the lock. Failure counts as alive, even if the lock file could
        // not be opened; success means nobody held it, so it is given back at once.
        if (!m_primary->tryAcquire())
            return true;
        m_primary->release();
        return false;
    }
    bool claimPrimary() override { return m_primary->tryAcquire(); }
    void releasePrimary() override { m_primary->release(); }

    quint32 secondaryCount() override
    {
        quint8 b[4] = {0, 0, 0, 0};
        if (::pread(m_blockFd, b, sizeof(b), 0) != sizeof(b))
            return 0;
        // Lowest byte first: the bytes 44, 1, 0, 0 give 44 + 256 = 300.
        return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    }

    void setSecondaryCount(quint32 count) override
    {
        const quint8 b[4] = {quint8(count), quint8(count >> 8), quint8(count >> 16),
                             quint8(count >> 24)};
        (void)::pwrite(m_blockFd, b, sizeof(b), 0);
    }

private:
    int openFile(const QString &suffix) const
    {
        const QByteArray path = QFile::encodeName(m_base + suffix);
        return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }

    QString m_base;
    int m_blockFd = -1;
    int m_membersFd = -1;
    std::unique_ptr<InstanceLock> m_primary;
};

} // namespace

std::unique_ptr<InstanceBlock> createInstanceBlock(const QString &name)
{
    return std::make_unique<FileInstanceBlock>(name);
}

} // namespace platform
