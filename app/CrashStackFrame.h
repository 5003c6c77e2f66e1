// One frame of a crash report's call stack; "N/A" where a lookup failed.
#pragma once

#include <QString>

struct CrashStackFrame
{
    QString module = QStringLiteral("N/A");
    QString symbol = QStringLiteral("N/A");
    QString file = QStringLiteral("N/A");
    QString line = QStringLiteral("N/A");
};
