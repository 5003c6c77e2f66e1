/*
 * Maps a named POSIX shared memory object into this process, read-only through attach() or
 * read-write through create(). Both drop the current mapping first, build a new one locally and
 * move it into m_map only after the last step succeeds, so a failure leaves the object detached
 * with the reason in m_error. The accessors and the lock all work from m_map. Detaching leaves the
 * name in the system until unlink() removes it.
 */
#include "platform/SharedMemorySegment.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Owns the descriptor and the mapped range. The destructor copes with a half-built state, so
// attach() and create() can return early without any cleanup.
struct SharedMemorySegment::Mapping
{
    int fd = -1;
    void *address = nullptr;
    int size = 0;
    bool writable = false;

    ~Mapping()
    {
        if (address)
            munmap(address, size_t(size));
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

QByteArray posixName(const QString &name)
{
    // POSIX names start with one slash and portably hold no other, hence the slash check in
    // attach() and create().
    return "/" + name.toUtf8();
}

QString errnoText(const char *what)
{
    // Call this right after the failing function, before another call can overwrite errno.
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
}

} // namespace

SharedMemorySegment::SharedMemorySegment(const QString &name)
    : m_name(name)
{
}

SharedMemorySegment::~SharedMemorySegment() = default;

bool SharedMemorySegment::attach()
{
    detach();
    if (m_name.isEmpty() || m_name.contains(QLatin1Char('/'))) {
        m_error = QStringLiteral("invalid name");
        return false;
    }
    auto map = std::make_unique<Mapping>();
    map->fd = shm_open(posixName(m_name).constData(), O_RDONLY | O_CLOEXEC, 0);
    if (map->fd < 0) {
        m_error = errnoText("shm_open");
        return false;
    }
    struct stat info {};
    if (fstat(map->fd, &info) != 0) {
        m_error = errnoText("fstat");
        return false;
    }
    // Any group or other permission bit refuses the segment: 0640 & 077 leaves 040, while 0600
    // leaves 0.
    if (info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        m_error = QStringLiteral("segment not private to this user (owner %1, mode %2)")
                      .arg(info.st_uid)
                      .arg(info.st_mode & 0777, 3, 8, QLatin1Char('0'));
        return false;
    }
    // The 1 GiB ceiling also keeps the narrowing to int below lossless.
    if (info.st_size <= 0 || info.st_size > (1 << 30)) {
        m_error = QStringLiteral("unusable segment size %1").arg(qint64(info.st_size));
        return false;
    }
    map->size = int(info.st_size);
    map->address = mmap(nullptr, size_t(map->size), PROT_READ, MAP_SHARED, map->fd, 0);
    if (map->address == MAP_FAILED) {
        // MAP_FAILED is not null, so without this reset the destructor would try to unmap it.
        map->address = nullptr;
        m_error = errnoText("mmap");
        return false;
    }
    m_map = std::move(map);
    m_error.clear();
    return true;
}

bool SharedMemorySegment::create(int sizeBytes)
{
    detach();
    if (m_name.isEmpty() || m_name.contains(QLatin1Char('/')) || sizeBytes <= 0) {
        m_error = QStringLiteral("invalid name or size");
        return false;
    }
    auto map = std::make_unique<Mapping>();
    // Without O_EXCL an existing segment of this name is opened and reused, which is why its owner
    // is checked next.
    map->fd = shm_open(posixName(m_name).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (map->fd < 0) {
        m_error = errnoText("shm_open");
        return false;
    }
    struct stat info {};
    if (fstat(map->fd, &info) != 0 || info.st_uid != geteuid()) {
        m_error = QStringLiteral("segment belongs to another user");
        return false;
    }
    // The mode given to shm_open applies only to a newly created segment; this tightens a reused
    // one as well.
    fchmod(map->fd, 0600);
    if (ftruncate(map->fd, sizeBytes) != 0) {
        m_error = errnoText("ftruncate");
        return false;
    }
    map->size = sizeBytes;
    map->writable = true;
    map->address = mmap(nullptr, size_t(sizeBytes), PROT_READ | PROT_WRITE, MAP_SHARED, map->fd, 0);
    if (map->address == MAP_FAILED) {
        map->address = nullptr;
        m_error = errnoText("mmap");
        return false;
    }
    m_map = std::move(map);
    m_error.clear();
    return true;
}

void SharedMemorySegment::detach()
{
    // Pointers obtained from constData() or data() become invalid here, and closing the descriptor
    // gives up a lock still held.
    m_map.reset();
}

bool SharedMemorySegment::unlink()
{
    return shm_unlink(posixName(m_name).constData()) == 0;
}

bool SharedMemorySegment::isAttached() const
{
    return m_map && m_map->address;
}

int SharedMemorySegment::size() const
{
    return isAttached() ? m_map->size : 0;
}

const unsigned char *SharedMemorySegment::constData() const
{
    return isAttached() ? static_cast<const unsigned char *>(m_map->address) : nullptr;
}

unsigned char *SharedMemorySegment::data()
{
    // Null after attach(), whose pages are mapped read-only and would fault on a write.
    return isAttached() && m_map->writable ? static_cast<unsigned char *>(m_map->address) : nullptr;
}

bool SharedMemorySegment::lock()
{
    if (!isAttached())
        return false;
    int result;
    // Writers lock exclusively and readers share. The wait has no time limit and restarts when a
    // signal interrupts it. The lock is advisory, so it protects only against processes that take
    // it too.
    do {
        result = flock(m_map->fd, m_map->writable ? LOCK_EX : LOCK_SH);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void SharedMemorySegment::unlock()
{
    if (isAttached())
        flock(m_map->fd, LOCK_UN);
}

} // namespace platform
