// Finding playback devices by name, making one the default output and
// putting the previous default back; the virtual cast audio device.
//
// Device names are compared in lower case: a word matches when it occurs
// anywhere in the device's shown name. The free functions keep no state and
// may be called from any thread; each asks the sound server afresh.
#pragma once

#include "platform/AudioDevices.h"

#include <QObject>
#include <QStringList>

#include <atomic>

// Words naming the virtual cast device, and words of devices that are not a
// real speaker.
QStringList virtualCastDeviceWords();      // "zelmor audio", "cast audio"
QStringList notSpeakerWords();             // "virtual audio cable", "cast audio", "screenshare", "zelmor audio"
bool deviceNameMatches(const QString &shownName, const QStringList &words);

// "virtual_audio_enable" of settings.ini, 1 when unset; false turns the
// switch to the virtual device off.
bool isVirtualAudioEnabled();
// An active playback device whose name holds "cast audio" or "zelmor audio".
bool isVirtualAudioDevicePresent();
// The same for "cast audio" alone.
bool isVirtualCastAudioPresent();
// Makes the first virtual cast device the default output when the setting
// allows it; true when one was made the default.
bool switchToVirtualAudio();

// The default output (null when none) and the active playback devices.
platform::AudioSink getDefaultRenderDevice();
QList<platform::AudioSink> getActiveRenderDevices();
// Makes the named device the default output, moving what plays on the
// previous default along.
bool setDefaultAudioDevice(const QString &deviceName);
// Makes a remembered device the default again; a null device does nothing.
bool restoreDefaultDevice(const platform::AudioSink &device);

// The virtual cast device for one use: ensure() loads it when the setting
// allows it and it is not there yet; the destructor removes what ensure()
// loaded (a device that was already there stays).
class CastAudioDevice
{
public:
    CastAudioDevice() = default;
    ~CastAudioDevice();
    CastAudioDevice(const CastAudioDevice &) = delete;
    CastAudioDevice &operator=(const CastAudioDevice &) = delete;

    bool ensure();
    void release();
    bool loadedHere() const { return m_module != platform::audio::kNoModule; }

private:
    quint32 m_module = platform::audio::kNoModule;
};

// The main window's helper around the virtual cast device: installing it
// (loading the device for the program's run), waiting for it to appear and
// then giving the default output back to the device that had it, and moving
// the default output away from a virtual device.
class AudioUtils : public QObject
{
    Q_OBJECT
public:
    static AudioUtils *instance();
    ~AudioUtils() override;

    // Loads the virtual cast device (kept until removeVirtualAudio() or the
    // end of the program) and starts the wait-and-restore run.
    bool installVirtualAudio();
    void removeVirtualAudio();

    // Starts one wait-and-restore run on a thread of its own; does nothing
    // while one is going on.
    void startDeaultAudio();
    bool isBusy() const { return m_busy.load(); }

    // When the default output is a virtual cast device (or its name cannot
    // be read), makes each real speaker the default in list order, so the
    // last one ends up as the default. GUI thread.
    void switchToNoZelmorAudio();
    // Removes the virtual cast device that an earlier run loaded and left
    // behind (it ended without its clean-up, e.g. a crash mid-cast). Only
    // this program's own device, and not while this run holds it. GUI thread.
    void removeLeftoverCastDevice();

    void saveDefaultDevice();
    void restoreSavedDefault();

    // How long a run waits for the device: looks and the pause between them.
    static constexpr int kMaxLooks = 61;
    static constexpr int kLookIntervalMs = 1000;

public slots:
    void doSetDeaultAudio();

private:
    AudioUtils() = default;

    std::atomic<bool> m_busy{false};
    platform::AudioSink m_savedDefault;
    CastAudioDevice m_installed;
};
