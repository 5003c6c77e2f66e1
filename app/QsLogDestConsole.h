// Writes the lines of a least level on to standard error, the developer's
// console on Linux. A desktop session sends standard error to its journal
// (or ~/.xsession-errors), so the program's own console gets WARN and above
// unless asked for more (see makeDebugOutputDestination()).
#pragma once

#include "app/QsLogDest.h"

namespace QsLogging {

class DebugOutputDestination : public Destination
{
public:
    explicit DebugOutputDestination(LogLevel leastLevel = TraceLevel);
    void write(const QString &message, LogLevel level) override;
    bool isValid() override { return true; }

private:
    LogLevel m_leastLevel;
};

} // namespace QsLogging
