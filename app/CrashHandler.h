// Crash handling of the program. installCrashHandler, called first thing at
// start-up, forks a watcher process while the program is healthy and installs
// fatal-signal handlers. On a crash the handler writes a dump into the data
// folder and a raw crash log into the documents folder's "Zelmor_Log" and
// ends the process; the watcher then resolves the call stack into the crash
// log, uploads the report to the endpoint set in "crash/ReportServer" and
// starts the program again, unless it crashed less than a short while after an
// earlier crash.
#pragma once

#include <QString>

struct CrashHandlerOptions
{
    // Empty: the per-user data folder of "vexocastClient".
    QString dataFolder;
    // Empty: the documents folder followed by "/Zelmor_Log".
    QString logFolder;
    // Empty: this executable. Started without arguments.
    QString restartProgram;
    bool restart = true;
    int uploadWaitMs = 2000;
    // A crash this soon after an earlier one is not followed by a restart.
    qint64 crashLoopWindowMs = 60000;
    // How long the watcher waits for a crashed process to end.
    int processExitWaitMs = 10000;
};

// Call before the application object and before any thread exists. Returns
// false when the handlers could not be installed; the program runs on
// without them. A program without the watcher still writes dump and log.
bool installCrashHandler(const CrashHandlerOptions &options = CrashHandlerOptions());
