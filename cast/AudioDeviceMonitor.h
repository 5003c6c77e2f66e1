// A process-wide watcher of the volume and mute switch of one playback and
// one recording device. Every change becomes a call of the stored callback
// with (2, value, user pointer): value is -1 while the device is muted and
// otherwise its volume, 1.0 being 100 %.
//
// Starts and stops come from one thread (the cast session's). The callback is
// called on the sound server's thread, under the monitor's mutex, so
// replacing it waits for a delivery in progress; it must not start or stop
// watches.
#pragma once

#include "platform/AudioVolumeWatch.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

namespace AudioDevMonitorSpace {

using AudioMonitorCallback = std::function<void(int type, float value, void *user)>;

// The type every notification carries.
constexpr int kVolumeChange = 2;

class AudioDeviceMonitorBase
{
public:
    virtual ~AudioDeviceMonitorBase() = default;
    virtual void setCallback(AudioMonitorCallback callback) = 0;
    virtual bool startCaptureMonitor(unsigned index) = 0;
    virtual bool startRenderMonitorByName(const QString &text) = 0;
    virtual bool startRenderMonitor(unsigned index) = 0;
    virtual bool stopCaptureMonitor() = 0;
    virtual bool stopRenderMonitor() = 0;
};

class AudioDeviceMonitor : public AudioDeviceMonitorBase
{
public:
    static AudioDeviceMonitor *instance();

    void setCallback(AudioMonitorCallback callback) override;
    void setUserData(void *user) { m_user.store(user); }

    // The recording device / playback device at that place of the list.
    bool startCaptureMonitor(unsigned index) override;
    bool startRenderMonitor(unsigned index) override;
    // The first playback device whose shown name, in lower case, contains
    // text (given in lower case).
    bool startRenderMonitorByName(const QString &text) override;
    bool stopCaptureMonitor() override;
    bool stopRenderMonitor() override;

    // True while the watched playback device is muted or at volume 0; false
    // when none is watched.
    bool isRenderMutedOrSilent() const;

private:
    AudioDeviceMonitor() = default;
    ~AudioDeviceMonitor() override;
    void deliver(float volume, bool muted);
    bool startRender(const QString &sinkName);

    platform::AudioVolumeWatch m_render;
    platform::AudioVolumeWatch m_capture;
    std::mutex m_mutex;
    AudioMonitorCallback m_callback;
    std::atomic<void *> m_user{nullptr};
};

} // namespace AudioDevMonitorSpace
