// A crash dump read back, and its frames resolved to modules, symbols and
// source lines. Used by the step after a crash, never inside the handler.
#pragma once

#include <QString>
#include <QVector>

namespace platform {

struct CrashRegister
{
    QString name;
    quint64 value = 0;
};

struct CrashMapping
{
    quint64 start = 0;
    quint64 end = 0;
    quint64 offset = 0; // file offset of start
    QString path;       // empty for anonymous memory; "[stack]" and the like
};

// A dump read back.
struct CrashDump
{
    int signalNumber = 0;
    QString signalName;
    int signalCode = 0;
    quint64 faultAddress = 0;     // the address the signal reports (data address of a fault)
    quint64 instructionAddress = 0; // the faulting instruction
    qint64 pid = 0;
    qint64 tid = 0;
    QString time;                 // local time, "yyyy-MM-dd hh-mm-ss"
    QString crashLogPath;
    qint64 crashLogOffset = -1;   // where this crash's report starts in the log; -1: not written
    QVector<CrashRegister> registers;
    QVector<quint64> frames;      // innermost first; frame 0 is the faulting instruction
    QVector<CrashMapping> mappings;
};

// False (and *error set) when the file is missing or not a dump.
bool readCrashDump(const QString &path, CrashDump *dump, QString *error = nullptr);

// One resolved frame; "N/A" stands for what could not be found.
struct CrashFrameInfo
{
    QString module;
    QString symbol;
    QString file;
    QString line;
};

// Resolves the dump's frames against the executables and libraries named in
// its memory map: symbols from their symbol tables, source file and line from
// their debug information where the system's addr2line is present.
QVector<CrashFrameInfo> resolveCrashFrames(const CrashDump &dump);

} // namespace platform
