// Values of INI files kept in memory for readers that ask every frame or
// sound packet. A file is read again once it changed. A change is known from
// the folder's change notices (a write through QSettings, another program's
// write, a removal), and from a look at the file's version (its times and
// size) at most every kLookIntervalMs, for file systems whose notices miss
// a change. Where the folder gives no notices (missing, or none on this
// system), every ask looks at the file's version, as a reader without
// notices must.
//
// Threads: callable from any thread.
#pragma once

#include "platform/FileVersion.h"
#include "platform/FolderWatch.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class SettingsCache
{
public:
    static constexpr qint64 kLookIntervalMs = 500;
    static constexpr qint64 kNoticePollMs = 100;

    enum class Freshness { Latest = 1, Recent };

    // What the cache consults; tests count the looks and move the clock.
    struct Hooks
    {
        std::function<qint64()> nowMs; // monotonic
        std::function<platform::FileVersion(const QString &path)> fileVersion;
        std::function<std::unique_ptr<platform::FolderWatch>(const QString &folder)> watchFolder;
        static Hooks system();
    };

    explicit SettingsCache(Hooks hooks = Hooks::system());
    ~SettingsCache();

    // The value of key as a QSettings of the INI file reads it; fallback
    // when the key is unset.
    QVariant value(const QString &iniPath, const QString &key, const QVariant &fallback = QVariant(),
                   Freshness freshness = Freshness::Latest);
    // How many times a file was read.
    int reads() const;
    // How many times the folders' notices were read.
    int noticePolls() const;

    // Called whenever a change of the file becomes known (a notice naming
    // it, or a new version): by the thread whose ask found it, under the
    // cache's lock, so it must be short and must not ask the cache. Once
    // removeListener() returned it is not called any more. Returns an id.
    int addListener(const QString &iniPath, std::function<void()> changed);
    void removeListener(int id);

private:
    struct Folder
    {
        std::shared_ptr<platform::FolderWatch> watch; // shared: QHash values are copied
        qint64 watchRetryAtMs = 0;
        qint64 nextPollMs = 0; // the next read of the notices for Recent asks
    };
    struct File
    {
        QString folder;
        QString name;
        platform::FileVersion version;
        bool settled = false;
        bool changed = true;    // a notice came: read again
        qint64 nextLookMs = 0;  // the next look at its version
        QHash<QString, QVariant> values; // as read: invalid when the key is unset
        QHash<int, std::function<void()>> listeners; // by id
    };

    File &file(const QString &iniPath);
    bool takeNotices(const QString &folderPath, qint64 nowMs);
    void markChanged(File &file);

    Hooks m_hooks;
    mutable QMutex m_mutex;
    QHash<QString, Folder> m_folders; // by path
    QHash<QString, File> m_files;     // by path
    int m_reads = 0;
    int m_noticePolls = 0;
    int m_nextListenerId = 1;
};
