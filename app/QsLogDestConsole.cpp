#include "app/QsLogDestConsole.h"

#include <cstdio>

namespace QsLogging {

DebugOutputDestination::DebugOutputDestination(LogLevel leastLevel)
    : m_leastLevel(leastLevel)
{
}

void DebugOutputDestination::write(const QString &message, LogLevel level)
{
    if (level < m_leastLevel)
        return;
    const QByteArray bytes = message.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace QsLogging
