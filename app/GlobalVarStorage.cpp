/*
 * Loads the shared settings file into one in-memory record and writes changes back to it.
 * Construction makes the file private, reads all values and then starts watching the file; setters
 * afterwards change the record and, for values that have a key, write the file at once. A mutex
 * guards both: public accessors take it, while the helpers that write a value or rebuild the
 * identity text rely on the caller. The identity text is derived from the name and the two
 * password switches, so a change to any of these has to rebuild it.
 */
#include "app/GlobalVarStorage.h"

#include "app/GlobalWindowHelper.h"
#include "app/QsLog.h"
#include "platform/PrivateFile.h"
#include "platform/PrivateFolder.h"
#include "platform/UiLanguage.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int kCapabilityMaskPlain = 0x3043BF;
// The same with bit 6 set: the password-required bit of the feature mask.
constexpr int kCapabilityMaskPassword = 0x3043FF;
constexpr int kMaxIdentityBytes = 1023;

// The keys both loadAll() and a setter spell.
constexpr char kNameKey[] = "name";
constexpr char kSaveDirectoryKey[] = "save_directory";
constexpr char kFullScreenModeKey[] = "FullScreenMode";
constexpr char kGroupNeedMirrorKey[] = "group_need_mirror";
constexpr char kMirrorNameNeedKey[] = "isMirrorNameNeed";
constexpr char kLogClearKey[] = "log_clear";
constexpr char kMainWindowStyleKey[] = "main_window_style";
constexpr char kScreenTypesKey[] = "ScreenTypes";
constexpr char kNetworkNameKey[] = "ssid";
constexpr char kNetworkAddressKey[] = "ip";
constexpr char kNetworkPasswordKey[] = "pwd";
constexpr char kPinCodeKey[] = "PinCode";
constexpr char kPasswordKey[] = "password";
constexpr char kScreenGroupModeKey[] = "screen_group_mode";
constexpr char kPasswordEnableKey[] = "password_enable";

// Interface languages whose texts run long: Russian, five French, two Italian.
const QList<int> kLongTextLanguages = {0x0419, 0x040C, 0x080C, 0x0C0C, 0x100C, 0x140C, 0x0410, 0x0810};

// A hand-edited value with a comma reads as a list; take it as written.
QString textOf(const QVariant &value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// A list does not convert to a boolean and would read as false, so it is joined to text first.
// Text counts as off when it is empty, "0" or "false"; "1" or a PIN such as "123456" counts as on.
bool switchOf(const QVariant &value)
{
    if (value.type() == QVariant::StringList)
        return QVariant(textOf(value)).toBool();
    return value.toBool();
}

} // namespace

// Built on the first call, which reads the file. That call belongs after the application object
// exists, because without it there is no primary screen and the recorded screen size stays 0.
GlobalVarStorage *GlobalVarStorage::instance()
{
    static GlobalVarStorage store(defaultSettingsPath());
    return &store;
}

QString GlobalVarStorage::defaultSettingsPath()
{
    // A non-empty environment variable replaces the whole path. The default uses the generic
    // config folder plus a fixed name, so it does not depend on the application name of the
    // running process.
    const QString configured = qEnvironmentVariable("VEXOCAST_SHARED_SETTINGS");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/vexocastClient/vexocast.ini");
}

GlobalVarStorage::GlobalVarStorage(const QString &settingsPath, QObject *parent)
    : QObject(parent), m_path(settingsPath), m_settings(settingsPath, QSettings::IniFormat)
{
    // Comes before the load, because loading may already write to the file. The watch is added
    // after the load, so that such a write is not reported as an outside change.
    keepFilePrivate();
    loadAll();
    if (QFile::exists(m_path))
        m_watcher.addPath(m_path);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &GlobalVarStorage::onConfigFileChanged);
    QLOG_INFO() << "gvs is in";
}

GlobalVarStorage::~GlobalVarStorage()
{
    QThread *thread = QThread::currentThread();
    QLOG_INFO() << "gvs is out:" << (thread ? thread->objectName() : QString());
}

QString GlobalVarStorage::settingsPath() const
{
    return m_path;
}

QSharedPointer<GlobalVar> GlobalVarStorage::getGlobalVar() const
{
    // The lock covers the copying of the pointer, not later reads through it; holders see the live
    // record, not a snapshot.
    QMutexLocker lock(&m_mutex);
    return m_current;
}

QString GlobalVarStorage::randomDigits()
{
    // The upper bound is exclusive: results run from 100000 to 999999, so they have six digits and
    // no leading zero.
    return QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
}

// The file holds passwords: its folder and the file itself are made
// owner-only, and a file others could read is tightened.
void GlobalVarStorage::keepFilePrivate()
{
    const QFileInfo info(m_path);
    if (!info.dir().exists() && !platform::createOwnerOnlyFolder(info.path())) {
        QLOG_WARN() << "GlobalVarStorage: cannot create" << info.path();
    }
    if (!info.exists()) {
        // Creating the file here keeps QSettings from creating it later with default permissions.
        platform::createOwnerOnlyFile(m_path);
        return;
    }
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    // A file with mode 0644 has the group and other read bits set and is reduced to 0600; one that
    // is already 0600 is left alone.
    if (QFile::permissions(m_path) & others) {
        const bool ok = QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        QLOG_INFO() << "GlobalVarStorage: made" << m_path << "owner-only:" << ok;
    }
}

// Callers that share the store hold the mutex. Privacy is checked again before each write, since
// the file may have been removed or replaced since the last one. A failed write is logged only, so
// the record can then hold a value that the file does not.
void GlobalVarStorage::writeValue(const QString &key, const QVariant &value)
{
    keepFilePrivate();
    m_settings.setValue(key, value);
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError) {
        QLOG_WARN() << "GlobalVarStorage: cannot write" << key << "to" << m_path;
    }
}

void GlobalVarStorage::loadAll()
{
    QMutexLocker lock(&m_mutex);
    auto record = QSharedPointer<GlobalVar>::create();
    record->values = QSharedPointer<GlobalValueLike>::create();
    record->strings = QSharedPointer<GlobalStringLike>::create();
    record->maps = QSharedPointer<GlobalMapLike>::create();
    record->windowHelper = GlobalWindowHelper::instance();
    // Set this early because the identity and background helpers called below work on m_current,
    // not on the local record.
    m_current = record;
    GlobalVar &v = *record;
    GlobalValueLike &values = *v.values;
    GlobalStringLike &strings = *v.strings;
    GlobalMapLike &maps = *v.maps;
    QSettings &s = m_settings;

    // Puts an empty name into a file that has none, so the key is there to be found and edited.
    if (!s.contains(QLatin1String(kNameKey))) {
        writeValue(QLatin1String(kNameKey), QString());
    }
    strings.name = textOf(s.value(QLatin1String(kNameKey)));
    v.saveDirectory = QDir(textOf(s.value(QLatin1String(kSaveDirectoryKey))));
    v.logClear = s.value(QLatin1String(kLogClearKey), -1).toInt();
    v.systemName = textOf(s.value(QStringLiteral("system_name"), QString()));
    if (v.systemName.isEmpty())
        v.systemName = QStringLiteral("Zelmor");
    v.passwordEnabled = switchOf(s.value(QLatin1String(kPasswordEnableKey), false));
    v.pinEnabled = switchOf(s.value(QLatin1String(kPinCodeKey), QString()));
    v.groupNeedMirror = switchOf(s.value(QLatin1String(kGroupNeedMirrorKey), QString()));
    values.mirrorNameNeed = switchOf(s.value(QLatin1String(kMirrorNameNeedKey), QString()));
    v.networkName = textOf(s.value(QLatin1String(kNetworkNameKey), QString()));
    v.networkAddress = textOf(s.value(QLatin1String(kNetworkAddressKey), QString()));
    // Missing passwords get fresh random digits each, kept out of the file.
    v.networkPassword = textOf(s.value(QLatin1String(kNetworkPasswordKey), randomDigits()));
    v.screenType = s.value(QLatin1String(kScreenTypesKey), 4).toInt();
    // Needs the name and both the password and PIN switches, so it must stay below the lines that
    // read them.
    buildDeviceIdentity();
    v.screenGroupMode = s.value(QLatin1String(kScreenGroupModeKey), 1).toInt();
    v.password = textOf(s.value(QLatin1String(kPasswordKey), randomDigits()));
    values.pwdEnable = switchOf(s.value(QStringLiteral("pwd_enable"), false));
    // A missing key means on, but a key present with empty text means off, which is how the setter
    // stores it.
    v.fullScreenMode = switchOf(s.value(QLatin1String(kFullScreenModeKey), QStringLiteral("1")));
    v.mainWindowStyle = s.value(QLatin1String(kMainWindowStyleKey), 0).toInt();

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        v.screenWidth = screen->geometry().width();
        v.screenHeight = screen->geometry().height();
    }
    // Gives each of the ten identifiers 1551 to 1560 an entry, with 0 standing for a window not
    // registered yet.
    for (int id = kFirstRegisteredWindowId; id <= kLastRegisteredWindowId; ++id)
        maps.windows.insert(id, 0);

    values.mirrorMode = s.value(QStringLiteral("mirrorMode"), 1).toInt();
    values.castMode = s.value(QStringLiteral("castMode"), 1).toInt();
    values.floatButton = s.value(QStringLiteral("floatButton"), 2).toInt();
    values.autoRun = s.value(QStringLiteral("autoRun"), 0).toInt();
    // Keeps the low 16 bits, so 70000 in the file is held as 4464.
    values.pattern = qint16(s.value(QStringLiteral("pattern"), 0).toInt());
    values.autoFillScreen = switchOf(s.value(QStringLiteral("autoFillScreen"), false)) ? 1 : 0;
    values.closeButtonMode = s.value(QStringLiteral("closeButtonMode"), 0).toInt();
    strings.networkDevice = textOf(s.value(QStringLiteral("networkDevice"), QStringLiteral("auto update device")));

    maps.languages = kLongTextLanguages;
    values.longTextLanguage = maps.languages.contains(int(platform::userDefaultUiLanguage()));

    values.pinCodeIntervalTime = s.value(QStringLiteral("pinCodeIntervalTime"), 1).toInt();
    values.pinCodeWinShowable = switchOf(s.value(QStringLiteral("pinCodeWinShowable"), true));
    values.screenGroupOpened = s.value(QStringLiteral("screenGroupOpened"), 0).toInt();
    values.annotatorPen = s.value(QStringLiteral("annotatorPen"), 1).toInt();
    strings.skippedVersion = textOf(s.value(QStringLiteral("skiped_version"), QString()));

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->geometry().size();
        // 1920x1080 gives 0, 1080x1920 gives 1 and equal sides give 2. Without a screen the shape
        // is also 2, so 2 alone does not prove that a square screen exists.
        values.screenShape = size.width() > size.height() ? 0 : (size.width() < size.height() ? 1 : 2);
        values.screenOrientation = int(screen->orientation());
    } else {
        values.screenShape = 2;
    }
    loadBackgroundImage();
}

// Needs m_current and its strings to be set and the mutex to be held. For the name "Room" with
// both switches off the text is "ZCloudBox516:Room:8121:25123:56789:sn=0x3043bf:8"; either switch
// turned on changes the mask to 0x3043ff.
void GlobalVarStorage::buildDeviceIdentity()
{
    GlobalVar &v = *m_current;
    v.capabilityMask = (v.passwordEnabled || v.pinEnabled) ? kCapabilityMaskPassword : kCapabilityMaskPlain;
    const QByteArray mask = QByteArray::number(v.capabilityMask, 16);
    v.strings->capabilityText = "0x" + mask;
    QByteArray identity = "ZCloudBox516:" + v.strings->name.toUtf8() + ":8121:25123:56789:sn=0x" + mask + ":8";
    if (identity.size() > kMaxIdentityBytes)
        identity.truncate(kMaxIdentityBytes);
    v.strings->identityText = identity;
}

void GlobalVarStorage::loadBackgroundImage()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    QString &image = m_current->strings->backgroundImage;
    // Cleared first, so the result is empty when the folder or both images are missing. If both
    // exist, the JPEG wins by its place in the list.
    image.clear();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    for (const char *name : {"/background.jpg", "/background.png"}) {
        if (QFile::exists(folder + QLatin1String(name))) {
            image = folder + QLatin1String(name);
            return;
        }
    }
}

void GlobalVarStorage::onConfigFileChanged(const QString &path)
{
    // Values already handed out stay as loaded until the next start.
    QMutexLocker lock(&m_mutex);
    // Takes outside edits into the QSettings object, not into the record. The setters' own writes
    // change the watched file too, so they can also lead here.
    m_settings.sync();
    // A file replaced by rename drops out of the watch.
    if (!m_watcher.files().contains(path) && QFile::exists(path))
        m_watcher.addPath(path);
}

void GlobalVarStorage::setSaveDirectory(const QDir &dir)
{
    QMutexLocker lock(&m_mutex);
    m_current->saveDirectory = dir;
    // The absolute path is stored, so a relative folder still means the same place when a later
    // start has another working directory.
    writeValue(QLatin1String(kSaveDirectoryKey), dir.absolutePath());
}

void GlobalVarStorage::setFullScreenMode(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_current->fullScreenMode = on;
    // Off is stored as empty text rather than by removing the key, since a missing key would load
    // as on.
    writeValue(QLatin1String(kFullScreenModeKey), on ? QStringLiteral("1") : QString());
}

void GlobalVarStorage::setGroupNeedMirror(bool on)
{
    QMutexLocker lock(&m_mutex);
    writeValue(QLatin1String(kGroupNeedMirrorKey), on ? QStringLiteral("1") : QString());
    m_current->groupNeedMirror = on;
}

void GlobalVarStorage::setMirrorNameNeed(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_current->values->mirrorNameNeed = on;
    writeValue(QLatin1String(kMirrorNameNeedKey), on ? QStringLiteral("1") : QString());
}

void GlobalVarStorage::setLogClear(int value)
{
    QMutexLocker lock(&m_mutex);
    m_current->logClear = value;
    writeValue(QLatin1String(kLogClearKey), value);
}

void GlobalVarStorage::setMainWindowStyle(int style)
{
    QMutexLocker lock(&m_mutex);
    // Negative styles become 0 in both the record and the file: -3 is stored as 0.
    m_current->mainWindowStyle = qMax(0, style);
    writeValue(QLatin1String(kMainWindowStyleKey), m_current->mainWindowStyle);
}

bool GlobalVarStorage::setScreenType(int index)
{
    // The argument is a position in kScreenCounts, not a number of screens; what gets stored is
    // the count found there. A position outside 0 to 4 changes nothing.
    if (index < 0 || index >= 5)
        return false;
    QMutexLocker lock(&m_mutex);
    m_current->screenType = kScreenCounts[index];
    writeValue(QLatin1String(kScreenTypesKey), m_current->screenType);
    return true;
}

void GlobalVarStorage::setNetwork(const QString &name, const QString &password, const QString &address)
{
    QMutexLocker lock(&m_mutex);
    m_current->networkName = name;
    m_current->networkPassword = password;
    m_current->networkAddress = address;
    writeValue(QLatin1String(kNetworkNameKey), name);
    writeValue(QLatin1String(kNetworkAddressKey), address);
    // An empty password is stored as given. The key then exists, so the next load reads it as
    // empty instead of making up random digits.
    writeValue(QLatin1String(kNetworkPasswordKey), password);
}

void GlobalVarStorage::setOperationResult(int result)
{
    QMutexLocker lock(&m_mutex);
    // Held in memory only; no key is written, and takeOperationResultText consumes it.
    m_current->operationResult = result;
}

void GlobalVarStorage::setPinCode(const QString &pin)
{
    QMutexLocker lock(&m_mutex);
    m_current->pinText = pin;
    // What the next load will read from the same value.
    m_current->pinEnabled = QVariant(pin).toBool();
    writeValue(QLatin1String(kPinCodeKey), pin);
    // Must follow the update of pinEnabled, as the capability mask is computed from it; an empty
    // PIN clears the switch.
    buildDeviceIdentity();
}

void GlobalVarStorage::setName(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_current->strings->name = name;
    writeValue(QLatin1String(kNameKey), name);
    // The identity text contains the name, so it would go on showing the old one without this.
    buildDeviceIdentity();
}

void GlobalVarStorage::setPassword(const QString &password)
{
    QMutexLocker lock(&m_mutex);
    // An empty password asks for a new random one. Unlike the digits made up during loading, these
    // are written to the file and survive a restart.
    m_current->password = password.isEmpty() ? randomDigits() : password;
    writeValue(QLatin1String(kPasswordKey), m_current->password);
}

void GlobalVarStorage::setScreenGroupMode(int mode)
{
    QMutexLocker lock(&m_mutex);
    m_current->screenGroupMode = mode;
    writeValue(QLatin1String(kScreenGroupModeKey), mode);
}

void GlobalVarStorage::setPasswordEnable(const QString &value)
{
    QMutexLocker lock(&m_mutex);
    m_current->passwordEnabled = !value.isEmpty();
    writeValue(QLatin1String(kPasswordEnableKey), value);
    // The switch decides the password bit of the mask, so the identity is rebuilt once it has
    // changed.
    buildDeviceIdentity();
}

QDir GlobalVarStorage::getSaveDirectory() const
{
    QMutexLocker lock(&m_mutex);
    return m_current->saveDirectory;
}

int GlobalVarStorage::getLogClear() const
{
    QMutexLocker lock(&m_mutex);
    return m_current->logClear;
}

int GlobalVarStorage::getScreenTypeIndex() const
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < 5; ++i) {
        if (kScreenCounts[i] == m_current->screenType)
            return i;
    }
    // Reached when the file held a count that is not in the table, such as 3, because loading
    // takes the number unchecked.
    return -1;
}

// Null pointers are skipped, so a caller can ask for just the parts it needs; the one lock makes
// the values belong together.
void GlobalVarStorage::getNetwork(QString *name, QString *password, QString *address) const
{
    QMutexLocker lock(&m_mutex);
    if (name)
        *name = m_current->networkName;
    if (password)
        *password = m_current->networkPassword;
    if (address)
        *address = m_current->networkAddress;
}

QString GlobalVarStorage::getPassword() const
{
    QMutexLocker lock(&m_mutex);
    return m_current->password;
}

int GlobalVarStorage::getScreenGroupMode() const
{
    QMutexLocker lock(&m_mutex);
    return m_current->screenGroupMode;
}

QString GlobalVarStorage::getSystemName() const
{
    QMutexLocker lock(&m_mutex);
    return m_current->systemName;
}

bool GlobalVarStorage::getGroupNeedMirror() const
{
    QMutexLocker lock(&m_mutex);
    return m_current->groupNeedMirror;
}

QString GlobalVarStorage::takeOperationResultText()
{
    QMutexLocker lock(&m_mutex);
    const int result = m_current->operationResult;
    // Reading consumes the result: after a stored 0 the first call returns "success" and the next
    // one "cancel", until a new result is set. Values without a case, such as 5, give empty text.
    m_current->operationResult = 1;
    switch (result) {
    case 0:
        return QStringLiteral("success");
    case 1:
        return QStringLiteral("cancel");
    case -1:
    case -2:
    case -3:
        return QStringLiteral("failed");
    default:
        return QString();
    }
}
