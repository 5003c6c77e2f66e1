#include "app/SettingsCache.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>

namespace {

// A file written less than this long before it was read may be written
// again within the same tick of the file system's clock, leaving its times
// as they were: until it is older, it is read again at its next look.
constexpr qint64 kSettleMs = 100;

// Old enough that a later write shows in the file's version.
bool settled(const platform::FileVersion &version)
{
    const qint64 latestMs = qMax(version.modifiedNs, version.statusChangedNs) / 1000000;
    return !version.exists || QDateTime::currentMSecsSinceEpoch() - latestMs >= kSettleMs;
}

} // namespace

SettingsCache::Hooks SettingsCache::Hooks::system()
{
    Hooks hooks;
    hooks.nowMs = [] {
        static const QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return clock.elapsed();
    };
    hooks.fileVersion = platform::fileVersion;
    hooks.watchFolder = platform::watchFolder;
    return hooks;
}

SettingsCache::SettingsCache(Hooks hooks)
    : m_hooks(std::move(hooks))
{
}

SettingsCache::~SettingsCache() = default;

SettingsCache::File &SettingsCache::file(const QString &iniPath)
{
    auto it = m_files.find(iniPath);
    if (it == m_files.end()) {
        const QFileInfo info(iniPath);
        File file;
        file.folder = info.absolutePath();
        file.name = info.fileName();
        it = m_files.insert(iniPath, file);
    }
    return *it;
}

// Marks the files of the folder that its notices name; false when the
// folder gives no notices.
bool SettingsCache::takeNotices(const QString &folderPath, qint64 nowMs)
{
    Folder &folder = m_folders[folderPath];
    if (!folder.watch && nowMs >= folder.watchRetryAtMs) {
        folder.watch = m_hooks.watchFolder ? m_hooks.watchFolder(folderPath) : nullptr;
        folder.watchRetryAtMs = nowMs + kLookIntervalMs;
        // Changes before the watch began are not in its notices.
        for (File &f : m_files)
            if (folder.watch && f.folder == folderPath)
                markChanged(f);
    }
    if (!folder.watch)
        return false;
    ++m_noticePolls;
    const platform::FolderWatch::Changes changes = folder.watch->takeChanges();
    if (changes.everything || !changes.names.isEmpty()) {
        for (File &f : m_files)
            if (f.folder == folderPath && (changes.everything || changes.names.contains(f.name)))
                markChanged(f);
    }
    if (!folder.watch->watching()) {
        folder.watch.reset();
        return false;
    }
    return true;
}

void SettingsCache::markChanged(File &file)
{
    file.changed = true;
    for (const std::function<void()> &changed : qAsConst(file.listeners))
        changed();
}

QVariant SettingsCache::value(const QString &iniPath, const QString &key, const QVariant &fallback,
                              Freshness freshness)
{
    QMutexLocker locker(&m_mutex);
    const qint64 now = m_hooks.nowMs();
    File &entry = file(iniPath);
    Folder &folder = m_folders[entry.folder];
    bool notices = true;
    if (freshness == Freshness::Latest || now >= folder.nextPollMs) {
        folder.nextPollMs = now + kNoticePollMs;
        notices = takeNotices(entry.folder, now);
    }
    if (!notices || entry.changed || now >= entry.nextLookMs) {
        // Looked at before the read: a write during the read shows as a
        // change the next time.
        const platform::FileVersion version = m_hooks.fileVersion(iniPath);
        const bool newVersion = entry.version != version;
        if (entry.changed || !entry.settled || newVersion) {
            entry.version = version;
            entry.settled = settled(version);
            entry.values.clear();
        }
        entry.changed = false;
        entry.nextLookMs = now + kLookIntervalMs;
        if (newVersion)
            for (const std::function<void()> &changed : qAsConst(entry.listeners))
                changed();
    }
    auto it = entry.values.constFind(key);
    if (it == entry.values.constEnd()) {
        const QSettings settings(iniPath, QSettings::IniFormat);
        ++m_reads;
        it = entry.values.insert(key, settings.value(key));
    }
    return it->isValid() ? *it : fallback;
}

int SettingsCache::addListener(const QString &iniPath, std::function<void()> changed)
{
    QMutexLocker locker(&m_mutex);
    const int id = m_nextListenerId++;
    file(iniPath).listeners.insert(id, std::move(changed));
    return id;
}

void SettingsCache::removeListener(int id)
{
    QMutexLocker locker(&m_mutex);
    for (File &f : m_files)
        f.listeners.remove(id);
}

int SettingsCache::noticePolls() const
{
    QMutexLocker locker(&m_mutex);
    return m_noticePolls;
}

int SettingsCache::reads() const
{
    QMutexLocker locker(&m_mutex);
    return m_reads;
}
