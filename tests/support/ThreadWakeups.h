// How often a thread of this process has gone to sleep and woken again: the
// kernel's count of its voluntary context switches (Linux /proc). A worker
// that polls in slices shows one per slice; one that blocks until its next
// exchange shows a few per exchange. Counting them is no timing test: the
// figure depends on how the thread waits, not on how fast the machine is.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace threadwakeups {

// The count of the one live thread whose name starts with namePrefix (the
// kernel keeps 15 characters of a name); -1 when there is none, -2 when
// there are several.
inline qint64 voluntarySwitches(const QString &namePrefix)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    qint64 found = -1;
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        if (!name.startsWith(namePrefix.left(15)))
            continue;
        if (found != -1)
            return -2;
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                found = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return found;
}

} // namespace threadwakeups
