#include "app/QsLogDest.h"

#include "app/QsLogDestConsole.h"
#include "app/QsLogDestFile.h"

namespace QsLogging {

FunctorDestination::FunctorDestination(LogFunction f)
    : m_logFunction(f)
{
}

FunctorDestination::FunctorDestination(QObject *receiver, const char *member)
{
    connect(this, SIGNAL(logMessageReady(QString, int)), receiver, member, Qt::QueuedConnection);
}

void FunctorDestination::write(const QString &message, LogLevel level)
{
    if (m_logFunction)
        m_logFunction(message, level);
    if (level > TraceLevel)
        emit logMessageReady(message, level);
}

DestinationPtr makeFileDestination(const QString &filePath, int rotation,
                                   const qint64 &maxSizeBytes, const int &oldFiles)
{
    QSharedPointer<RotationStrategy> strategy;
    if (rotation == EnableLogRotation) {
        auto size = QSharedPointer<SizeRotationStrategy>::create();
        size->setMaxSize(maxSizeBytes);
        size->setOldFileCount(oldFiles);
        strategy = size;
    } else {
        strategy = QSharedPointer<NullRotationStrategy>::create();
    }
    return DestinationPtr(new FileDestination(filePath, strategy));
}

const char *const kStderrLevelVariable = "VEXOCAST_LOG_STDERR";

namespace {

LogLevel stderrLevelFromEnvironment()
{
    const QByteArray asked = qgetenv(kStderrLevelVariable).trimmed().toLower();
    static const struct {
        const char *name;
        LogLevel level;
    } names[] = {{"trace", TraceLevel}, {"debug", DebugLevel}, {"info", InfoLevel}, {"warn", WarnLevel},
                 {"error", ErrorLevel}, {"fatal", FatalLevel}, {"off", OffLevel}};
    for (const auto &name : names) {
        if (asked == name.name)
            return name.level;
    }
    return WarnLevel;
}

} // namespace

DestinationPtr makeDebugOutputDestination()
{
    return DestinationPtr(new DebugOutputDestination(stderrLevelFromEnvironment()));
}

DestinationPtr makeFunctorDestination(LogFunction f)
{
    return DestinationPtr(new FunctorDestination(f));
}

DestinationPtr makeFunctorDestination(QObject *receiver, const char *member)
{
    return DestinationPtr(new FunctorDestination(receiver, member));
}

} // namespace QsLogging
