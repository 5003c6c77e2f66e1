/*
 * Keeps a short text log of crash times and answers from it whether another restart is allowed.
 * Both the question and the recording read the file afresh, so nothing is cached between calls.
 * Ask mayRestart before recording the same crash: once recorded, its own entry has age 0 and
 * forbids the restart.
 */
#include "app/CrashHistory.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

constexpr qint64 kMaxHistoryBytes = 64 * 1024;

} // namespace

CrashHistory::CrashHistory(const QString &path) : m_path(path) {}

QVector<CrashHistory::Entry> CrashHistory::entries() const
{
    QVector<Entry> result;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Each line: "<time in ms> <restarted 0|1>".
    const QList<QByteArray> lines = file.read(kMaxHistoryBytes).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() != 2)
            continue;
        bool okTime = false;
        bool okFlag = false;
        Entry entry;
        entry.timeMs = fields[0].toLongLong(&okTime);
        const int flag = fields[1].toInt(&okFlag);
        if (!okTime || !okFlag || (flag != 0 && flag != 1))
            continue;
        entry.restarted = flag == 1;
        result.append(entry);
    }
    return result;
}

bool CrashHistory::mayRestart(qint64 nowMs, qint64 windowMs) const
{
    // With a window of 60000 ms and an entry at 100000, a crash at 159999 has age 59999 and is
    // refused, while one at 160000 is allowed.
    for (const Entry &entry : entries()) {
        const qint64 age = nowMs - entry.timeMs;
        // A clock set back makes an entry look as if from the future; it
        // then says nothing about a loop.
        if (age >= 0 && age < windowMs)
            return false;
    }
    return true;
}

bool CrashHistory::record(qint64 nowMs, bool restarted)
{
    QVector<Entry> all = entries();
    all.append(Entry{nowMs, restarted});
    if (all.size() > kMaxEntries)
        all.remove(0, all.size() - kMaxEntries);
    QByteArray text;
    for (const Entry &entry : all)
        text += QByteArray::number(entry.timeMs) + ' ' + (entry.restarted ? '1' : '0') + '\n';
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // An error in this write makes commit fail as well, so the one result covers both, and the old
    // history stays until commit succeeds.
    file.write(text);
    return file.commit();
}
