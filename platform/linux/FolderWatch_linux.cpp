/*
 * Watches one folder through inotify without blocking. watchFolder() sets up the descriptor and
 * hands it to the watch object, which owns it; takeChanges() then empties the kernel's queue and
 * returns the names touched since the last call. Once the folder itself is gone or moved,
 * watching() turns false and stays so.
 */
#include "platform/FolderWatch.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {

// A write through QSettings lands as a rename onto the file; other writers
// close the file after writing it, or remove it. Content changes of files
// kept open (the log) are not asked for.
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB
                             | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

class InotifyFolderWatch : public FolderWatch
{
public:
    explicit InotifyFolderWatch(int fd)
        : m_fd(fd)
    {
    }
    ~InotifyFolderWatch() override { ::close(m_fd); }

    Changes takeChanges() override
    {
        Changes changes;
        // Room for at least 16 events with the longest names. A buffer too small for the next
        // event would make read() fail.
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0) {
                if (got < 0 && errno == EINTR)
                    continue;
                break; // EAGAIN: nothing more
            }
            // One read returns several events of different lengths, packed one after another.
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // len counts the padding after the name, so it leads exactly to the next event; it
                // is 0 for events about the folder itself.
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                    changes.everything = true;
                // A queue overflow is not in this list: events were lost, so everything may have
                // changed, but the watch lives on.
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                    m_watching = false;
                if (event->len > 0)
                    changes.names.append(QFile::decodeName(event->name));
            }
        }
        // One save often raises several events for the same name.
        changes.names.removeDuplicates();
        return changes;
    }

    bool watching() const override { return m_watching; }

private:
    int m_fd;
    bool m_watching = true;
};

} // namespace

std::unique_ptr<FolderWatch> watchFolder(const QString &folder)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // IN_ONLYDIR in the mask makes this fail for a path that is not a folder.
    if (::inotify_add_watch(fd, QFile::encodeName(folder).constData(), kEvents) < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<InotifyFolderWatch>(fd);
}

} // namespace platform
