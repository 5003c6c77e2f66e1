/*
 * Answers where the settings files lie, and reads and writes the shared values in them. Paths come
 * from an immutable set that is built once for each combination of names and test mode and
 * published through an atomic pointer, so asking for a path normally takes no lock. The client
 * name and the volume go through one process-wide SettingsCache; the hot key texts are read and
 * written with a QSettings of their own each time.
 */
#include "app/SettingsFiles.h"

#include "app/SettingsCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <memory>
#include <vector>

namespace settingsfiles {

namespace {

// The folders and files, worked out once for the program's name and the
// test mode (both set at start-up) instead of at every ask: the readers of
// every frame ask for them too. A set once made is never freed, so a reader
// may keep using the one it loaded while another thread makes a newer one.
struct Paths
{
    QString organization;
    QString application;
    bool testMode = false;
    QString data, roaming, settingsIni, vexocastIni, dataZelmorIni, roamingZelmorIni, driver;

    // Cheapest test first: the flag, then whether the strings share their data, and a comparison
    // of characters only when they do not.
    bool isFor(const QString &org, const QString &app, bool test) const
    {
        // The names are QCoreApplication's own strings, usually shared with these.
        return testMode == test && (organization.isSharedWith(org) || organization == org)
            && (application.isSharedWith(app) || application == app);
    }
};

// Points at the set published last; null until the first ask. A set is not changed any more once
// it is published.
std::atomic<const Paths *> g_paths{nullptr};

const Paths *makePaths(const QString &organization, const QString &application, bool testMode)
{
    static QMutex mutex;
    static std::vector<std::unique_ptr<const Paths>> made;
    // Threads that miss at the same time queue here; the later ones find the set the first one
    // made in the loop below instead of making another.
    QMutexLocker locker(&mutex);
    for (const auto &p : made) {
        if (p->isFor(organization, application, testMode)) {
            // Going back to earlier names or an earlier test mode publishes the old set again, so
            // the vector grows only with new combinations.
            g_paths.store(p.get(), std::memory_order_release);
            return p.get();
        }
    }
    auto p = std::make_unique<Paths>();
    p->organization = organization;
    p->application = application;
    p->testMode = testMode;
    p->data = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    p->roaming = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    p->settingsIni = p->data + QStringLiteral("/settings.ini");
    p->vexocastIni = p->data + QStringLiteral("/vexocast.ini");
    p->dataZelmorIni = p->data + QStringLiteral("/Zelmor.ini");
    p->roamingZelmorIni = p->roaming + QStringLiteral("/Zelmor.ini");
    p->driver = p->data + QStringLiteral("/driver");
    // Growth of the vector moves the owning pointers, not the sets, so addresses already handed
    // out stay valid.
    made.push_back(std::move(p));
    // Release pairs with the acquire in currentPath(): a thread that sees the pointer also sees
    // the filled-in strings.
    g_paths.store(made.back().get(), std::memory_order_release);
    return made.back().get();
}

// Lock-free once the paths for the current names are made.
QString currentPath(QString Paths::*which)
{
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    const bool testMode = QStandardPaths::isTestModeEnabled();
    const Paths *paths = g_paths.load(std::memory_order_acquire);
    // The names and the test mode are compared at each ask, so a change of any of them is noticed
    // here.
    if (!paths || !paths->isFor(organization, application, testMode))
        paths = makePaths(organization, application, testMode);
    return paths->*which;
}

} // namespace

QString dataFolder() { return currentPath(&Paths::data); }
QString roamingFolder() { return currentPath(&Paths::roaming); }
QString settingsIniPath() { return currentPath(&Paths::settingsIni); }
QString vexocastIniPath() { return currentPath(&Paths::vexocastIni); }
QString dataZelmorIniPath() { return currentPath(&Paths::dataZelmorIni); }
QString roamingZelmorIniPath() { return currentPath(&Paths::roamingZelmorIni); }
QString captureIniPath() { return vexocastIniPath(); }
QString driverFolder() { return currentPath(&Paths::driver); }

bool ensureDataFolder()
{
    return QDir().mkpath(dataFolder());
}

namespace {

SettingsCache &cache()
{
    static SettingsCache instance;
    return instance;
}

} // namespace

QVariant cachedValue(const QString &iniPath, const QString &key, const QVariant &fallback, Freshness freshness)
{
    return cache().value(iniPath, key, fallback, freshness);
}

int cachedValueReads()
{
    return cache().reads();
}

int cachedValueNoticePolls()
{
    return cache().noticePolls();
}

int addChangeListener(const QString &iniPath, std::function<void()> changed)
{
    return cache().addListener(iniPath, std::move(changed));
}

void removeChangeListener(int id)
{
    cache().removeListener(id);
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
    // Puts the value into the file before returning, so that other programs find it from here on.
    settings.sync();
}

} // namespace

QString getClientName()
{
    // The keep-alive asks at every exchange: read once a change of the file.
    return settingsfiles::cachedValue(settingsfiles::vexocastIniPath(), QLatin1String(settingsfiles::kClientNameKey),
                                      QString())
        .toString();
}

QString getCastShortcut()
{
    const QString text = readVexocastText(kCastShortcutKey);
    // An empty stored text counts as unset, so saving an empty text brings the default back.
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

int getVolumeSetting(settingsfiles::Freshness freshness)
{
    // The fallback is text, as an INI value is, and toInt() makes 100 of it; text that is no
    // number gives 0.
    return settingsfiles::cachedValue(settingsfiles::settingsIniPath(), QLatin1String(settingsfiles::kVolumeKey),
                                      QStringLiteral("100"), freshness)
        .toInt();
}
