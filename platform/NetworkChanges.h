// Whether this PC's network adapters, addresses or routes may have changed
// since the last ask: the system's change notices, read without waiting, so
// that a periodic check can skip listing the adapters while nothing moved.
// One object per asking thread.
#pragma once

#include <memory>

namespace platform {

class NetworkChanges
{
public:
    virtual ~NetworkChanges() = default;
    // True at the first ask, after any notice since the previous ask, and
    // whenever the notices could not be read (lost to an overflow, say).
    virtual bool changedSinceLastAsk() = 0;

    // Never null: where the system gives no notices, every ask says true.
    static std::unique_ptr<NetworkChanges> create();
};

} // namespace platform
