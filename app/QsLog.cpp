#include "app/QsLog.h"

#include "app/QsLogDest.h"

#include <QDateTime>

#include <cstdarg>
#include <cstdio>

namespace QsLogging {

const char *const kTimeFormat = "yyyy-MM-dd hh:mm:ss.zzz";

namespace {
const char *const kLevelNames[] = {"TRACE", "DEBUG", "INFO ", "WARN ", "ERROR", "FATAL"};
}

QString levelName(int level)
{
    if (level >= TraceLevel && level <= FatalLevel)
        return QString::fromLatin1(kLevelNames[level]);
    if (level == OffLevel)
        return QString();
    return QStringLiteral("INFO ");
}

LogDispatcher::LogDispatcher()
    : m_level(InfoLevel)
{
    m_destinations.reserve(2);
}

LogDispatcher *LogDispatcher::instance()
{
    // Created on first use and never destroyed, so lines logged while static
    // objects are torn down still find it.
    static LogDispatcher *dispatcher = new LogDispatcher;
    return dispatcher;
}

void LogDispatcher::addDestination(const DestinationPtr &destination)
{
    QMutexLocker lock(&m_mutex);
    m_destinations.push_back(destination);
}

void LogDispatcher::removeDestination(const DestinationPtr &destination)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_destinations.size(); ++i) {
        if (m_destinations.at(i).data() == destination.data()) {
            m_destinations.remove(i);
            return;
        }
    }
}

void LogDispatcher::dispatch(const QString &line, int level)
{
    QMutexLocker lock(&m_mutex);
    for (const DestinationPtr &d : qAsConst(m_destinations))
        d->write(line, static_cast<LogLevel>(level));
}

int LogDispatcher::levelFromLine(const QString &line, bool *ok)
{
    for (int level = TraceLevel; level <= FatalLevel; ++level) {
        if (line.startsWith(QLatin1String(kLevelNames[level]))) {
            if (ok)
                *ok = true;
            return level;
        }
    }
    if (ok)
        *ok = false;
    return OffLevel;
}

LogRecord::LogRecord(int level)
    : m_level(level)
    , m_stream(&m_buffer)
{
}

LogRecord::~LogRecord()
{
    const QString line = QStringLiteral("%1 %2 %3")
                             .arg(levelName(m_level),
                                  QDateTime::currentDateTime().toString(QLatin1String(kTimeFormat)),
                                  m_buffer);
    LogDispatcher::instance()->dispatch(line, m_level);
}

} // namespace QsLogging

void debugLog(const char *format, ...)
{
    char buffer[4096];
    buffer[sizeof(buffer) - 1] = '\0';
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer) - 1, format, args);
    va_end(args);
    QLOG_DEBUG() << "debug:" << static_cast<const char *>(buffer);
}
