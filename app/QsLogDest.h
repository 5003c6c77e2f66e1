// Destinations of the logger: the console (standard error, in place of a
// debugger channel), a size-rotated file, and a function or Qt signal.
#pragma once

#include "app/QsLog.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace QsLogging {

class Destination
{
public:
    virtual ~Destination() = default;
    // Called with the dispatcher's mutex held: must not log through it.
    virtual void write(const QString &message, LogLevel level) = 0;
    virtual bool isValid() = 0;
};

using LogFunction = void (*)(const QString &message, LogLevel level);

class FunctorDestination : public QObject, public Destination
{
    Q_OBJECT
public:
    explicit FunctorDestination(LogFunction f);
    FunctorDestination(QObject *receiver, const char *member);
    void write(const QString &message, LogLevel level) override;
    bool isValid() override { return true; }

signals:
    void logMessageReady(const QString &message, int level);

private:
    LogFunction m_logFunction = nullptr;
};

enum LogRotationOption { DisableLogRotation = 0, EnableLogRotation = 1 };

// rotation 1 keeps at most oldFiles numbered older files and starts a new file
// once more than maxSizeBytes were counted; any other value truncates the file
// at every opening.
DestinationPtr makeFileDestination(const QString &filePath, int rotation,
                                   const qint64 &maxSizeBytes, const int &oldFiles);
// Standard error, from the level that the environment variable
// VEXOCAST_LOG_STDERR names (trace, debug, info, warn, error, fatal or off,
// any case); unset or any other value: WARN and above.
extern const char *const kStderrLevelVariable;
DestinationPtr makeDebugOutputDestination();
DestinationPtr makeFunctorDestination(LogFunction f);
DestinationPtr makeFunctorDestination(QObject *receiver, const char *member);

} // namespace QsLogging
