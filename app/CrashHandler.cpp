/*
 * Sets up crash handling across two processes. installCrashHandler() completes the options, starts
 * a watcher process and installs the capture, which receives the watcher's descriptor. After a
 * crash the watcher runs afterCrash(): it reads the dump, writes the report, records the crash and
 * may start the program again. Both sides work from the same completed options, so they agree on
 * the folders.
 */
#include "app/CrashHandler.h"

#include "app/CrashHistory.h"
#include "app/CrashInfor.h"
#include "app/HardInfoManager.h"
#include "app/QsLog.h"
#include "app/QsLogDest.h"
#include "platform/CrashCapture.h"
#include "platform/CrashDump.h"
#include "platform/CrashWatcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Also part of the default data folder, so a new name would leave earlier dumps and the crash
// history behind in the old folder.
const char *const kApplicationName = "vexocastClient";
const char *const kVersionText = "V2.1.0314";
constexpr qint64 kLogMaxBytes = 10485760;
constexpr int kLogOldFiles = 2;

CrashHandlerOptions withDefaults(CrashHandlerOptions options)
{
    // The application object does not exist yet, so the data folder is
    // built from the application name the program sets later.
    if (options.dataFolder.isEmpty())
        options.dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QLatin1Char('/') + QLatin1String(kApplicationName);
    if (options.logFolder.isEmpty())
        options.logFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            + QStringLiteral("/Zelmor_Log");
    if (options.restartProgram.isEmpty())
        options.restartProgram = platform::currentExecutablePath();
    return options;
}

bool restartProgram(const QString &program)
{
    QProcess process;
    process.setProgram(program);
    // The restarted copy outlives the watcher and must not inherit its standard streams; a pipe
    // kept open that way would leave its reader waiting for the end.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // True means that the program was launched, not that it keeps running.
    return process.startDetached();
}

// The step after a crash, in the watcher process once the program has ended.
int afterCrash(const CrashHandlerOptions &options, const QString &dumpPath)
{
    // QCoreApplication keeps using argc and argv for as long as it lives, so they are static. The
    // name is an array because argv needs writable characters.
    static int argc = 1;
    static char name[] = "vexocastClient-crash";
    static char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));

    QsLogging::LogDispatcher *logger = QsLogging::LogDispatcher::instance();
    logger->setLevel(QsLogging::TraceLevel);
    // The folder must exist before the log file is opened in it.
    QDir().mkpath(options.dataFolder);
    logger->addDestination(QsLogging::makeFileDestination(options.dataFolder + QStringLiteral("/vexocast.txt"),
                                                          QsLogging::EnableLogRotation, kLogMaxBytes,
                                                          kLogOldFiles));

    platform::CrashDump dump;
    QString error;
    // An unreadable dump costs only the report; the history and the restart below go ahead.
    if (platform::readCrashDump(dumpPath, &dump, &error)) {
        QLOG_FATAL() << "crashFilter: the program ended by" << dump.signalName << "; dump" << dumpPath;
        CrashInfor infor(CrashInfor::postUrlFromSettings(options.dataFolder));
        infor.setUploadWaitMs(options.uploadWaitMs);
        const HardInfoManager identity;
        infor.setIdentity(identity.getMacAddress(), identity.getLocalIP());
        infor.writeCrashReport(dump);
    } else {
        QLOG_ERROR() << "crashFilter: cannot read the dump" << dumpPath << error;
    }

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    CrashHistory history(options.dataFolder + QStringLiteral("/crash_history.txt"));
    // Settled before anything is recorded or started. The history receives this decision, not
    // whether the launch worked.
    bool restart = options.restart && !options.restartProgram.isEmpty();
    // Asked before record(), so that this crash is not yet in the history and cannot count as its
    // own predecessor.
    if (restart && !history.mayRestart(now, options.crashLoopWindowMs)) {
        QLOG_WARN() << "crashFilter: crashed again within" << options.crashLoopWindowMs
                    << "ms of an earlier crash; not restarted";
        restart = false;
    }
    // Recorded before the restart, so that a restarted copy that crashes at
    // once finds this crash in the history.
    if (!history.record(now, restart)) {
        QLOG_ERROR() << "crashFilter: cannot write the crash history";
    }
    if (restart) {
        const bool started = restartProgram(options.restartProgram);
        QLOG_INFO() << "crashFilter: restart" << options.restartProgram << started;
    }
    return 0;
}

} // namespace

bool installCrashHandler(const CrashHandlerOptions &requested)
{
    const CrashHandlerOptions options = withDefaults(requested);

    platform::CrashCaptureSetup setup;
    setup.dumpFolder = options.dataFolder;
    setup.logFolder = options.logFolder;
    setup.dumpPrefix = "Zelmor";
    setup.versionText = kVersionText;
    // The watcher comes first because the capture needs its descriptor in the setup. The lambda
    // holds its own copy of the options and does not depend on this function's local.
    setup.notifyFd = platform::startCrashWatcher(
        [options](const QString &dumpPath) { return afterCrash(options, dumpPath); },
        options.processExitWaitMs);
    return platform::installCrashCapture(setup);
}
