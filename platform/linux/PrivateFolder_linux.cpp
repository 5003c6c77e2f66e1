/*
 * Creates a folder with mode 0700, making missing parents first with ordinary permissions; an
 * existing folder succeeds with its mode unchanged, any other existing entry fails.
 */
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace platform {

bool createOwnerOnlyFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString parent = QFileInfo(clean).path();
    if (!QDir().mkpath(parent))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) == 0)
        return true;
    return errno == EEXIST && QFileInfo(clean).isDir();
}

} // namespace platform
