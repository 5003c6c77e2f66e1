// Change notices for the entries of one folder, asked for without an event
// loop: a reader polls for what changed since its last ask.
//
// Threads: one watch is used by one thread at a time (callers lock).
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

class FolderWatch
{
public:
    struct Changes
    {
        // Entries written and closed, made, replaced (renamed onto), removed
        // or renamed away, or whose metadata changed; by name in the folder.
        QStringList names;
        // Notices were lost (the queue overflowed) or the folder itself went:
        // any entry may have changed.
        bool everything = false;
    };

    virtual ~FolderWatch() = default;
    // Never blocks.
    virtual Changes takeChanges() = 0;
    // False once the folder was removed or moved: no more notices come.
    virtual bool watching() const = 0;
};

// Null when the folder cannot be watched (missing, no notices on this
// system, or the watch limit reached).
std::unique_ptr<FolderWatch> watchFolder(const QString &folder);

} // namespace platform
