// The three head values of a crash report, each as at least eight upper-case
// hexadecimal digits: the signal number, the faulting instruction's address
// and the signal's code (how it arose).
#pragma once

#include <QString>

struct CrashExceptionTexts
{
    QString code;
    QString address;
    QString flags;
};
