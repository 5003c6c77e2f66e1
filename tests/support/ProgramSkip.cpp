/*
 * Prints the skip line, flushes the streams by hand because _Exit() does not, and ends the
 * process.
 */
#include "tests/support/ProgramSkip.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

[[noreturn]] void testhelpers::skipProgram(const QString &why)
{
    std::fprintf(stdout, "SKIP   : %s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(why));
    std::fflush(nullptr);
    std::_Exit(kSkipExitCode);
}
