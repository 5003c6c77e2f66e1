// Writes every line to standard error, the developer's console on Linux.
#pragma once

#include "app/QsLogDest.h"

namespace QsLogging {

class DebugOutputDestination : public Destination
{
public:
    void write(const QString &message, LogLevel level) override;
    bool isValid() override { return true; }
};

} // namespace QsLogging
