// vexocastClient: the desktop client of the wireless presentation system.
#include "api/ApiStarter.h"
#include "app/CrashHandler.h"
#include "app/QsLog.h"
#include "app/QsLogDest.h"
#include "app/ScreenSize.h"
#include "app/SingleApplication.h"
#include "app/SettingsFiles.h"
#include "app/CommandText.h"
#include "app/Startup.h"
#include "app/StartupWindow.h"
#include "mainwindow/DrawBoardInstances.h"
#include "mainwindow/ZelmorClientMain.h"
#include "widgets/CursorBlinkTimeout.h"
#include "widgets/KitFonts.h"
#include "platform/MemoryRelease.h"
#include "platform/ProcessPriority.h"
#include "platform/QuitSignals.h"
#include "platform/SleepNotifier.h"

#include <QScreen>
#include <QThread>

#include <limits>
#include <memory>

// Resource trees of static libraries are registered by hand.
static void registerResources()
{
    Q_INIT_RESOURCE(res);
    Q_INIT_RESOURCE(lang);
}

namespace {

const char *const kAppVersion = "7.5.228";
const char *const kRunningMarkerKey = "com.zelmor.pc";
constexpr int kSingleInstanceTimeoutMs = 100;
constexpr qint64 kLogMaxBytes = 10485760;
constexpr int kLogOldFiles = 2;
// The toolkit's network bearer would scan the interfaces every 10 s. A
// negative period stops that too, but its bearer thread then warns on every
// start ("Timers cannot have negative intervals"); the longest period a
// timer takes (24.8 days) never comes round in a session and warns nothing.
constexpr int kBearerPollNeverMs = std::numeric_limits<int>::max();

void setUpLogging()
{
    settingsfiles::ensureDataFolder();
    const QString dataDir = settingsfiles::dataFolder();
    QsLogging::LogDispatcher *logger = QsLogging::LogDispatcher::instance();
    logger->setLevel(QsLogging::TraceLevel);
    const qint64 maxBytes = kLogMaxBytes;
    const int oldFiles = kLogOldFiles;
    QsLogging::DestinationPtr file = QsLogging::makeFileDestination(
        dataDir + QStringLiteral("/vexocast.txt"), QsLogging::EnableLogRotation, maxBytes, oldFiles);
    QsLogging::DestinationPtr console = QsLogging::makeDebugOutputDestination();
    logger->addDestination(console);
    logger->addDestination(file);
    // From here on the toolkit's messages and every category's reach the log
    // file too.
    QsLogging::routeQtMessages();
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread: what a cast's threads free can then all go back.
    platform::useOneAllocatorArena();
    registerResources();
    qputenv("QT_BEARER_POLL_TIMEOUT", QByteArray::number(kBearerPollNeverMs));
    installCrashHandler();

    SingleApplication app(argc, argv, true, SingleApplication::User, kSingleInstanceTimeoutMs);
    KitFonts::installAliases();
    QCoreApplication::setApplicationName(QStringLiteral("vexocastClient"));
    QApplication::setQuitOnLastWindowClosed(false);
    loadStyleSheet(QStringLiteral("blue"));
    installTranslator();
    setUpLogging();

    QLOG_INFO() << "************************************************************************";
    QLOG_INFO() << "Zelmor Client Start" << "ver::" << kAppVersion;
    QLOG_DEBUG() << "a.isPrimary " << app.isPrimary();
    QLOG_DEBUG() << "a.isSecondary " << app.isSecondary();

    QStringList arguments;
    bool hasAddress = false;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromUtf8(argv[i]);
        arguments << argument;
        if (isAddressToken(argument))
            hasAddress = true;
        QLOG_INFO() << " i::" << i << " arg::" << redactArgument(argument);
    }
    const QString command = buildCommandString(arguments);

    if (checkAlreadyRunning(kRunningMarkerKey) < 0) {
        QLOG_DEBUG() << "ScreenMain already start..." << QThread::currentThreadId();
        app.sendMessage(hasAddress ? command.toUtf8() : QByteArray("restore"), kSingleInstanceTimeoutMs);
        return -1;
    }

    QLOG_INFO() << "Zelmor Client Start by EXE";
    // A logout, a service stop, Ctrl+C or a closed terminal ends the client
    // through the window's own exit (the cast stopped, the sound and the
    // display put back), run by the event loop once it runs.
    platform::QuitSignals quitSignals;
    // The address box keeps the focus while the window waits for receivers:
    // its cursor blinks for a while after input, then stays.
    CursorBlinkTimeout cursorBlink;
    ZelmorClientMain::Options options;
    options.board = std::make_unique<DrawBoardInstances>();
    ZelmorClientMain window(std::move(options));
    QObject::connect(&quitSignals, &platform::QuitSignals::quitRequested, &window, [&window](int signalNumber) {
        QLOG_INFO() << "main: signal" << signalNumber << "asks the client to end";
        window.exitApp();
    });
    const QPoint position = mainWindowPosition(primaryAvailableArea(), window.size());
    window.dealCommandLine(argc, argv);
    window.move(position);
    window.show();
    bringWindowToFront(&window, false);
    QObject::connect(&app, &SingleApplication::receivedMessage, &window,
                     [&window](quint32 id, const QByteArray &message) {
                         onSecondInstanceMessage(
                             &window, [&window](const QString &m) { window.dealCommandMessage(m); },
                             id, message);
                     });
    // The local control API runs only when the user's settings name its
    // port; it listens on 127.0.0.1 for this user's programs.
    ApiStarter api;
    api.startFromSettings();
    if (!platform::raiseProcessPriority()) {
        QLOG_DEBUG() << "main: process priority stays normal";
    }
    const int result = app.exec();
    return result;
}
