// The record of recent crashes in the data folder, which keeps a program that
// crashes again soon after a crash from being restarted in a loop.
#pragma once

#include <QString>
#include <QVector>

class CrashHistory
{
public:
    struct Entry
    {
        qint64 timeMs = 0; // milliseconds since the epoch
        bool restarted = false;
    };

    explicit CrashHistory(const QString &path);

    // Whether a crash at nowMs may be followed by a restart: not when an
    // earlier crash lies less than windowMs before it.
    bool mayRestart(qint64 nowMs, qint64 windowMs) const;

    // Adds the crash, keeping the newest entries only. False when the file
    // cannot be written.
    bool record(qint64 nowMs, bool restarted);

    // Oldest first. Lines that cannot be read are skipped.
    QVector<Entry> entries() const;

    static constexpr int kMaxEntries = 20;

private:
    QString m_path;
};
