// A test program that cannot run at all ends with CTest's skip code, so the
// suite shows it as skipped: QSKIP in initTestCase() skips every test
// function, yet QtTest then exits 0 and CTest counts the program as passed.
#pragma once

#include <QString>

namespace testhelpers {

// The exit code CTest's SKIP_RETURN_CODE takes as "skipped" (client_add_test).
constexpr int kSkipExitCode = 77;

// Writes "SKIP" with the reason as QtTest does, and ends the program at once
// with kSkipExitCode. Call it before the program starts anything of its own
// (servers, child processes): nothing is torn down.
[[noreturn]] void skipProgram(const QString &why);

} // namespace testhelpers
