// The step after a crash, run in a process of its own: a copy of this process
// forked while it is still healthy, which sleeps until this process ends. When
// the crash handler reported a dump before the end, the watcher resolves,
// uploads and restarts from there, outside the signal handler.
#pragma once

#include <QString>

#include <functional>

namespace platform {

// Starts the watcher. Returns, in this process, the descriptor the crash
// handler writes the dump path to (close-on-exec; see CrashCaptureSetup), or
// -1 when no watcher could be started. In the watcher, onCrash runs with the
// reported dump path once this process has ended (or parentExitWaitMs after
// the report, whichever comes first), and the watcher exits with its result;
// without a report the watcher exits quietly when this process ends.
// Call before any thread starts: the watcher is made by fork().
int startCrashWatcher(const std::function<int(const QString &dumpPath)> &onCrash, int parentExitWaitMs);

} // namespace platform
