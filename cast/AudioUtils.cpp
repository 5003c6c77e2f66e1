/*
 * Finds sound devices by words in their shown names and moves the default output between the
 * virtual cast device and real speakers. CastAudioDevice remembers a module only when it loaded it
 * itself, so a device that was already there is left alone on release. After an install, a worker
 * thread waits for the device to turn up and sets the default output again; m_busy is set
 * meanwhile and turns away a second run, an install or the removal of a leftover device.
 */
#include "cast/AudioUtils.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "app/WorkerThread.h"

#include <QSettings>
#include <QThread>

QStringList virtualCastDeviceWords()
{
    return {QStringLiteral("zelmor audio"), QStringLiteral("cast audio")};
}

QStringList notSpeakerWords()
{
    return {QStringLiteral("virtual audio cable"), QStringLiteral("cast audio"), QStringLiteral("screenshare"),
            QStringLiteral("zelmor audio")};
}

// Only the shown name is lowered, so the words must be in lower case: "cast audio" finds "Cast
// Audio Sink", but "Cast" could find nothing.
bool deviceNameMatches(const QString &shownName, const QStringList &words)
{
    const QString lower = shownName.toLower();
    for (const QString &word : words) {
        if (lower.contains(word))
            return true;
    }
    return false;
}

bool isVirtualAudioEnabled()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    // An unset key counts as on; text that is not a number converts to 0 and so counts as off.
    return settings.value(QLatin1String(settingsfiles::kVirtualAudioEnableKey), QStringLiteral("1")).toInt() != 0;
}

namespace {

bool findDevice(const QStringList &words)
{
    for (const platform::AudioSink &sink : getActiveRenderDevices()) {
        if (deviceNameMatches(sink.description, words)) {
            QLOG_DEBUG() << "Find Zelmor Audio " << sink.description;
            return true;
        }
    }
    return false;
}

} // namespace

bool isVirtualAudioDevicePresent()
{
    return findDevice({QStringLiteral("cast audio"), QStringLiteral("zelmor audio")});
}

// Narrower than isVirtualAudioDevicePresent(): a device that only the other word matches does not
// count, so ensure() still loads a cast sink beside it.
bool isVirtualCastAudioPresent()
{
    return findDevice({QStringLiteral("cast audio")});
}

// False means the setting is off, no cast device exists or the change failed. The first match
// decides; later ones are not tried.
bool switchToVirtualAudio()
{
    if (!isVirtualAudioEnabled())
        return false;
    for (const platform::AudioSink &sink : getActiveRenderDevices()) {
        if (deviceNameMatches(sink.description, virtualCastDeviceWords()))
            return setDefaultAudioDevice(sink.name);
    }
    return false;
}

platform::AudioSink getDefaultRenderDevice()
{
    return platform::audio::defaultSink();
}

QList<platform::AudioSink> getActiveRenderDevices()
{
    return platform::audio::sinks();
}

bool setDefaultAudioDevice(const QString &deviceName)
{
    QLOG_DEBUG() << "set Audio output device name is" << deviceName;
    return platform::audio::setDefaultSink(deviceName);
}

bool restoreDefaultDevice(const platform::AudioSink &device)
{
    if (device.isNull())
        return false;
    return setDefaultAudioDevice(device.name);
}

CastAudioDevice::~CastAudioDevice()
{
    release();
}

bool CastAudioDevice::ensure()
{
    if (loadedHere())
        return true;
    if (!isVirtualAudioEnabled())
        return false;
    // m_module stays unset on this way out, so release() will not unload a device someone else
    // provided.
    if (isVirtualCastAudioPresent())
        return true;
    m_module = platform::audio::loadCastSink();
    return loadedHere();
}

void CastAudioDevice::release()
{
    if (!loadedHere())
        return;
    platform::audio::unloadModule(m_module);
    // Forgetting the module makes a second release, such as the destructor's, do nothing.
    m_module = platform::audio::kNoModule;
}

AudioUtils *AudioUtils::instance()
{
    static AudioUtils *utils = new AudioUtils;
    return utils;
}

AudioUtils::~AudioUtils() = default;

bool AudioUtils::installVirtualAudio()
{
    if (m_busy.load())
        return false;
    const bool loaded = m_installed.ensure();
    // Started even when no device was loaded; the result speaks only of the device, not of the
    // worker.
    startDeaultAudio();
    return loaded;
}

void AudioUtils::removeVirtualAudio()
{
    m_installed.release();
}

void AudioUtils::startDeaultAudio()
{
    bool expected = false;
    // Test and set are one step, so of two callers just one starts a thread, and the flag is
    // already up before that thread runs.
    if (!m_busy.compare_exchange_strong(expected, true))
        return;
    QLOG_DEBUG() << "AudioUtils::startDeaultAudio";
    QThread *thread = new QThread;
    // The thread object belongs to the starting thread, where a queued quit would wait for that
    // thread's event loop; the direct connection runs it in the new thread.
    connect(thread, &QThread::started, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    workerthread::start(thread, QStringLiteral("AudioUtils restore"), [this] { doSetDeaultAudio(); }, {});
}

void AudioUtils::doSetDeaultAudio()
{
    m_busy.store(true);
    QLOG_DEBUG() << "AudioUtils::doSetDeaultAudio";
    // Read before the wait, so a default that changes while the device appears is put back
    // afterwards.
    const platform::AudioSink remembered = getDefaultRenderDevice();
    for (int look = 1;; ++look) {
        QLOG_DEBUG() << "AudioUtils::doSetDeaultAudio" << look;
        // Tested before the sleep, so the last look is not followed by a wait. Giving up still
        // restores the default.
        if (isVirtualCastAudioPresent() || look >= kMaxLooks)
            break;
        QThread::msleep(kLookIntervalMs);
    }
    if (!remembered.isNull())
        restoreDefaultDevice(remembered);
    QLOG_DEBUG() << "AudioUtils::doSetDeaultAudio" << " end !";
    m_busy.store(false);
}

void AudioUtils::switchToNoZelmorAudio()
{
    const platform::AudioSink current = getDefaultRenderDevice();
    if (current.isNull())
        return;
    // A default without a shown name cannot be ruled out as virtual, so it is replaced too.
    if (!current.description.isEmpty() && !deviceNameMatches(current.description, virtualCastDeviceWords())) {
        QLOG_DEBUG() << "AudioUtils::switchToNoZelmorAudio" << " current no the virtual audio return";
        return;
    }
    // The loop does not stop at a match: each real speaker becomes the default in turn and the
    // last one stays. With none, the default is unchanged.
    for (const platform::AudioSink &sink : getActiveRenderDevices()) {
        if (!deviceNameMatches(sink.description, notSpeakerWords()))
            setDefaultAudioDevice(sink.name);
    }
}

void AudioUtils::removeLeftoverCastDevice()
{
    if (m_installed.loadedHere() || m_busy.load())
        return;
    const platform::AudioSink leftover = platform::audio::sinkByName(QString::fromLatin1(platform::audio::kCastSinkName));
    // Without an owning module there is nothing that could be unloaded.
    if (leftover.isNull() || leftover.ownerModule == platform::audio::kNoModule)
        return;
    QLOG_INFO() << "AudioUtils: removing the cast audio device left by an earlier run, module" << leftover.ownerModule;
    platform::audio::unloadModule(leftover.ownerModule);
}

void AudioUtils::saveDefaultDevice()
{
    // With no default output this stores a null device, and restoreSavedDefault() then changes
    // nothing.
    m_savedDefault = getDefaultRenderDevice();
}

void AudioUtils::restoreSavedDefault()
{
    if (!m_savedDefault.isNull())
        restoreDefaultDevice(m_savedDefault);
}
