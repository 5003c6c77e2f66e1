// The small record every copy of the client on this account shares: whether
// a primary copy lives, and how many secondary copies were started since the
// record was made afresh.
#pragma once

#include <QString>

#include <memory>

namespace platform {

class InstanceBlock
{
public:
    virtual ~InstanceBlock() = default;

    // Joins the record. *fresh is true when no other live copy had joined, in
    // which case the counters start from zero. False when it cannot be joined.
    virtual bool join(bool *fresh) = 0;

    // Guards the counters between processes.
    virtual bool lock() = 0;
    virtual void unlock() = 0;

    // Whether some live process (this one included) holds the primary role.
    // A crashed primary's role is released by the kernel.
    virtual bool primaryAlive() = 0;
    virtual bool claimPrimary() = 0;
    virtual void releasePrimary() = 0;

    virtual quint32 secondaryCount() = 0;
    virtual void setSecondaryCount(quint32 count) = 0;
};

std::unique_ptr<InstanceBlock> createInstanceBlock(const QString &name);

} // namespace platform
