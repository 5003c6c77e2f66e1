// Millisecond clock of the feeds' pacing and watchdog: monotonic, and
// replaceable in tests.
#pragma once

#include <QtGlobal>

#include <functional>

namespace feedclock {

using Clock = std::function<qint64()>;

// Milliseconds of a monotonic clock (since an arbitrary start).
qint64 monotonicMs();

} // namespace feedclock
