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
    // True at the first ask, after any notice since the previous ask, when
    // an ask stopped at its bounded batch with more waiting, and whenever the
    // notices could not be read (lost to an overflow, say). Only the system's
    // own notices count, not what other processes write to the same socket.
    virtual bool changedSinceLastAsk() = 0;

    // Never null: where the system gives no notices, every ask says true.
    static std::unique_ptr<NetworkChanges> create();
};

} // namespace platform
