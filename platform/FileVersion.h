// What tells one version of a file from the next without reading it.
#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

struct FileVersion
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;      // since the epoch, in the file system's clock ticks
    qint64 statusChangedNs = 0; // the same for the last change of its metadata

    bool operator==(const FileVersion &o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
               && modifiedNs == o.modifiedNs && statusChangedNs == o.statusChangedNs;
    }
    bool operator!=(const FileVersion &o) const { return !(*this == o); }
};

// One look at the file (no read of its contents); exists is false when
// there is none.
FileVersion fileVersion(const QString &path);

} // namespace platform
