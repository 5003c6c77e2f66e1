// Capture of fatal faults: signal handlers that write a dump of the faulting
// thread (signal, fault address, registers, raw frame addresses and a copy of
// the memory map) and a crash log with the raw call stack, using only calls
// that are safe inside a signal handler. Symbols are resolved later, by
// another process (CrashWatcher.h), from the dump (CrashDump.h).
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

struct CrashCaptureSetup
{
    // The dump goes here as <dumpPrefix>_<yyyy-MM-dd hh-mm-ss>.dmp (owner
    // only); the folder and its parents are created when missing.
    QString dumpFolder;
    QByteArray dumpPrefix = "Zelmor";
    // The crash log goes here as crash-<yyyy-MM-dd hh-mm-ss>.log, appended
    // when it exists. Its report has the lines "ErrorCode:" (the signal
    // number), "Address:" (the faulting instruction), "Flags:" (the signal's
    // code), "Version:" with versionText, "CallStack:" and one line per frame,
    // each ended by "\r\n"; the frames carry only their raw addresses here.
    QString logFolder;
    QByteArray versionText;
    // When not -1, the dump's path and a line feed are written here as soon
    // as the dump file exists, before its content (a stream socket); the
    // reader must wait for this process to end before reading the dump.
    int notifyFd = -1;
};

// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// SIGTRAP and SIGSYS, with an alternate stack for the calling thread so that
// a stack overflow is still reported. After writing, the handler restores the
// default action and raises the signal again, so the process ends as it would
// have. Call once, on the main thread, before other threads start.
bool installCrashCapture(const CrashCaptureSetup &setup);

// Gives the calling thread an alternate signal stack of its own, so a stack
// overflow on that thread is reported too. Threads without one still report
// every other fault. Freed when the thread ends.
bool prepareCrashStackForThisThread();

// The path of the running executable.
QString currentExecutablePath();

} // namespace platform
