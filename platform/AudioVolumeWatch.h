// Watches the volume and mute switch of one playback or recording device and
// reports every change. Runs its own sound-server thread.
//
// start() and stop() come from one controlling thread. The listener is called
// on the watch's thread, never after stop() or the destructor has returned.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

class AudioVolumeWatch
{
public:
    enum class Flow { Playback, Recording };
    // volume: the loudest channel, 1.0 = 100 %.
    using Listener = std::function<void(float volume, bool muted)>;

    AudioVolumeWatch();
    ~AudioVolumeWatch();
    AudioVolumeWatch(const AudioVolumeWatch &) = delete;
    AudioVolumeWatch &operator=(const AudioVolumeWatch &) = delete;

    // Watches the device named deviceName (a sink or a source name). Any
    // previous watch ends first. False when the server or device is missing.
    bool start(Flow flow, const QString &deviceName, Listener listener);
    void stop();
    bool isWatching() const;
    // The state last seen; false when nothing is watched.
    bool current(float *volume, bool *muted) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
