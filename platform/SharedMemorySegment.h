// A named shared-memory segment that another process of this user publishes
// (the secure-desktop pictures of the video sender), and the publisher's
// side used by that process and by tests.
//
// Only segments owned by this user and closed to everyone else (mode 0600)
// are read: a segment another user could write is refused. Readers and the
// writer serialise on an advisory lock of the segment (shared for readers,
// exclusive for the writer).
//
// Threads: one object per thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform {

class SharedMemorySegment
{
public:
    // name: a plain name without slashes, e.g. "zelmor_desktop_uac".
    explicit SharedMemorySegment(const QString &name);
    ~SharedMemorySegment();
    SharedMemorySegment(const SharedMemorySegment &) = delete;
    SharedMemorySegment &operator=(const SharedMemorySegment &) = delete;

    // Reader: maps an existing segment read-only. False when it does not
    // exist, is not this user's, is open to others, or cannot be mapped;
    // errorString() tells which.
    bool attach();
    // Writer: creates (or takes over this user's) segment of the given
    // size with mode 0600, mapped read-write.
    bool create(int sizeBytes);
    void detach();
    // Writer: removes the name (mapped users keep their mapping).
    bool unlink();

    bool isAttached() const;
    int size() const;
    const unsigned char *constData() const;
    unsigned char *data(); // null unless created by this object

    bool lock();   // shared for readers, exclusive for the writer
    void unlock();

    QString errorString() const { return m_error; }
    QString name() const { return m_name; }

private:
    struct Mapping;
    QString m_name;
    QString m_error;
    std::unique_ptr<Mapping> m_map;
};

} // namespace platform
