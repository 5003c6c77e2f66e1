#include "app/SettingsFiles.h"

#include "platform/FileVersion.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>

namespace settingsfiles {

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation);
}

QString roamingFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString settingsIniPath() { return dataFolder() + QStringLiteral("/settings.ini"); }
QString vexocastIniPath() { return dataFolder() + QStringLiteral("/vexocast.ini"); }
QString dataZelmorIniPath() { return dataFolder() + QStringLiteral("/Zelmor.ini"); }
QString roamingZelmorIniPath() { return roamingFolder() + QStringLiteral("/Zelmor.ini"); }
QString captureIniPath() { return vexocastIniPath(); }
QString driverFolder() { return dataFolder() + QStringLiteral("/driver"); }

bool ensureDataFolder()
{
    return QDir().mkpath(dataFolder());
}

namespace {

// A file written less than this long before it was read may be written
// again within the same tick of the file system's clock, leaving its times
// as they were: until it is older, it is read again at every look.
constexpr qint64 kSettleMs = 100;

// Old enough that a later write shows in the file's version.
bool settled(const platform::FileVersion &version, qint64 nowMs)
{
    const qint64 latestMs = qMax(version.modifiedNs, version.statusChangedNs) / 1000000;
    return !version.exists || nowMs - latestMs >= kSettleMs;
}

struct CachedFile
{
    platform::FileVersion version;
    bool settled = false;
    QHash<QString, QVariant> values; // as read: invalid when the key is unset
};

QMutex cacheMutex;
QHash<QString, CachedFile> cachedFiles; // by path; guarded by cacheMutex
std::atomic<int> fileReads{0};

} // namespace

QVariant cachedValue(const QString &iniPath, const QString &key, const QVariant &fallback)
{
    // Looked at before the read: a write during the read shows as a change
    // the next time.
    const platform::FileVersion version = platform::fileVersion(iniPath);
    QMutexLocker locker(&cacheMutex);
    CachedFile &file = cachedFiles[iniPath];
    if (!file.settled || file.version != version) {
        file.version = version;
        file.settled = settled(version, QDateTime::currentMSecsSinceEpoch());
        file.values.clear();
    }
    auto it = file.values.constFind(key);
    if (it == file.values.constEnd()) {
        const QSettings settings(iniPath, QSettings::IniFormat);
        ++fileReads;
        it = file.values.insert(key, settings.value(key));
    }
    return it->isValid() ? *it : fallback;
}

int cachedValueReads()
{
    return fileReads.load();
}

} // namespace settingsfiles

namespace {

const QString kCastShortcutKey = QStringLiteral("/other/CastShortcut");
const QString kPauseCastShortcutKey = QStringLiteral("/other/PauseCastShortcut");
const QString kMuteShortcutKey = QStringLiteral("/other/MuteShortcut");

QString readVexocastText(const QString &key)
{
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    return settings.value(key, QString()).toString();
}

void writeVexocastText(const QString &key, const QString &value)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

} // namespace

QString getClientName()
{
    return readVexocastText(QLatin1String(settingsfiles::kClientNameKey));
}

QString getCastShortcut()
{
    const QString text = readVexocastText(kCastShortcutKey);
    return text.isEmpty() ? QStringLiteral("Ctrl+E") : text;
}

QString getPauseCastShortcut()
{
    const QString text = readVexocastText(kPauseCastShortcutKey);
    return text.isEmpty() ? QStringLiteral("Ctrl+P") : text;
}

QString getMuteShortcut()
{
    const QString text = readVexocastText(kMuteShortcutKey);
    return text.isEmpty() ? QStringLiteral("Ctrl+Alt+M") : text;
}

void saveCastShortcut(const QString &keys) { writeVexocastText(kCastShortcutKey, keys); }
void savePauseCastShortcut(const QString &keys) { writeVexocastText(kPauseCastShortcutKey, keys); }
void saveMuteShortcut(const QString &keys) { writeVexocastText(kMuteShortcutKey, keys); }

int getVolumeSetting()
{
    return settingsfiles::cachedValue(settingsfiles::settingsIniPath(), QLatin1String(settingsfiles::kVolumeKey),
                                      QStringLiteral("100"))
        .toInt();
}
