// A small program that installs the crash handler and then fails in the way
// CRASH_HELPER_MODE names: segv (default), abort, overflow, thread, fpe, or
// exit (ends normally). It appends its process id to the file
// CRASH_HELPER_STARTS first. CRASH_HELPER_NO_RESTART turns restarts off.
// Restarted copies get no arguments, so everything comes from the environment.
#include "app/CrashHandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <unistd.h>

// Plain static functions, so the report names them without a namespace.
static volatile int *volatile g_nowhere = nullptr;
static volatile int g_zero = 0;

static __attribute__((noinline)) void crashNow()
{
    *g_nowhere = 42;
}

// Recurses until the stack runs out; g_zero keeps the compiler from seeing that.
static __attribute__((noinline)) int recurse(int depth)
{
    volatile char pad[512];
    pad[0] = char(depth);
    if (depth < 0 && g_zero == 0)
        return 0;
    return recurse(depth + 1) + pad[0];
}

static __attribute__((noinline)) void crashOnThread()
{
    *g_nowhere = 7;
}

static __attribute__((noinline)) int divide(int a)
{
    return a / g_zero;
}

int main(int argc, char *argv[])
{
    CrashHandlerOptions options;
    options.restart = qEnvironmentVariableIsEmpty("CRASH_HELPER_NO_RESTART");
    if (!installCrashHandler(options))
        return 3;
    QCoreApplication app(argc, argv);

    QFile starts(qEnvironmentVariable("CRASH_HELPER_STARTS"));
    if (starts.open(QIODevice::Append)) {
        starts.write(QByteArray::number(qint64(::getpid())) + '\n');
        starts.close();
    }

    const QByteArray mode = qgetenv("CRASH_HELPER_MODE");
    if (mode == "exit")
        return 0;
    if (mode == "abort")
        ::abort();
    if (mode == "overflow")
        return recurse(0);
    if (mode == "fpe")
        return divide(argc);
    if (mode == "thread") {
        QThread *thread = QThread::create([] { crashOnThread(); });
        thread->start();
        thread->wait();
        return 4;
    }
    crashNow();
    return 5;
}
