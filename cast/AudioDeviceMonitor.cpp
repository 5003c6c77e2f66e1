/*
 * Runs two independent volume watches, one for playback and one for recording, and feeds both into
 * deliver(), which calls the one stored callback. Each start stops its old watch before looking up
 * the device, so a failed lookup leaves that side unwatched. The callback's arguments do not tell
 * which side changed.
 */
#include "cast/AudioDeviceMonitor.h"

#include "cast/AudioUtils.h"
#include "platform/AudioDevices.h"

namespace AudioDevMonitorSpace {

AudioDeviceMonitor *AudioDeviceMonitor::instance()
{
    // Kept for the whole run, like the notification registrations it holds.
    static AudioDeviceMonitor *monitor = new AudioDeviceMonitor;
    return monitor;
}

AudioDeviceMonitor::~AudioDeviceMonitor()
{
    // Members declared later are destroyed first, so the watches must stop here, while the mutex
    // and callback that deliver() uses still exist.
    stopRenderMonitor();
    stopCaptureMonitor();
}

void AudioDeviceMonitor::setCallback(AudioMonitorCallback callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = std::move(callback);
}

void AudioDeviceMonitor::deliver(float volume, bool muted)
{
    const float value = muted ? -1.0f : volume;
    // The mutex is not recursive: a callback that calls setCallback() would block itself. The user
    // pointer is atomic because setUserData() takes no lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_callback)
        m_callback(kVolumeChange, value, m_user.load());
}

bool AudioDeviceMonitor::startRender(const QString &sinkName)
{
    return m_render.start(platform::AudioVolumeWatch::Flow::Playback, sinkName,
                          [this](float volume, bool muted) { deliver(volume, muted); });
}

bool AudioDeviceMonitor::startRenderMonitorByName(const QString &text)
{
    stopRenderMonitor();
    for (const platform::AudioSink &sink : platform::audio::sinks()) {
        // An empty text is contained in every name and so picks the first device.
        if (deviceNameMatches(sink.description, {text}))
            return startRender(sink.name);
    }
    return false;
}

bool AudioDeviceMonitor::startRenderMonitor(unsigned index)
{
    stopRenderMonitor();
    const QList<platform::AudioSink> all = platform::audio::sinks();
    // With no devices even index 0 is refused.
    if (index >= unsigned(all.size()))
        return false;
    return startRender(all.at(int(index)).name);
}

bool AudioDeviceMonitor::startCaptureMonitor(unsigned index)
{
    stopCaptureMonitor();
    const QStringList all = platform::audio::recordingDevices();
    if (index >= unsigned(all.size()))
        return false;
    return m_capture.start(platform::AudioVolumeWatch::Flow::Recording, all.at(int(index)),
                           [this](float volume, bool muted) { deliver(volume, muted); });
}

bool AudioDeviceMonitor::stopRenderMonitor()
{
    m_render.stop();
    return true;
}

bool AudioDeviceMonitor::stopCaptureMonitor()
{
    m_capture.stop();
    return true;
}

bool AudioDeviceMonitor::isRenderMutedOrSilent() const
{
    float volume = 0;
    bool muted = false;
    if (!m_render.current(&volume, &muted))
        return false;
    return muted || volume <= 0.0f;
}

} // namespace AudioDevMonitorSpace
