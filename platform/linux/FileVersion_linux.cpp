/*
 * Takes a snapshot of a file's identity, size and times with one stat() call, which follows links;
 * when that fails, the default snapshot is returned.
 */
#include "platform/FileVersion.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

FileVersion fileVersion(const QString &path)
{
    FileVersion version;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return version;
    version.exists = true;
    version.device = quint64(st.st_dev);
    version.inode = quint64(st.st_ino);
    version.size = qint64(st.st_size);
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    version.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    version.statusChangedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return version;
}

} // namespace platform
