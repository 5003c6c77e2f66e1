// The PC's playback devices (PulseAudio sinks): listing them, the default
// output, moving what plays to another output, muting, and the virtual cast
// device, a null sink that this program loads for a cast and removes again.
//
// Every call opens its own short connection to the sound server and returns
// within a few seconds; any thread may call. Failures are logged and give
// false, an empty name or an empty list.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

struct AudioSink
{
    QString name;        // the server's sink name, its id
    QString description; // the name users see; word matches look here
    QString monitorSource;
    quint32 index = 0;
    quint32 ownerModule = 0xFFFFFFFFu;
    int sampleRate = 0;
    int channels = 0;
    float volume = 0;    // loudest channel, 1.0 = 100 %
    bool muted = false;
    bool isNull() const { return name.isEmpty(); }
};

namespace audio {

// Sink name and shown name of the virtual cast device. The shown name holds
// the words "cast audio" that the casting code looks for.
extern const char *const kCastSinkName;
extern const char *const kCastSinkDescription;
constexpr quint32 kNoModule = 0xFFFFFFFFu;

// Whether a sound server answers at all.
bool serverAvailable();

// Every playback device in the server's order; ok tells a failed query from
// an empty list.
QList<AudioSink> sinks(bool *ok = nullptr);
// The default output; null when there is none.
AudioSink defaultSink();
// One device by sink name; null when absent.
AudioSink sinkByName(const QString &name);

// The recording devices (sources that are not the monitor of an output),
// by source name, in the server's order.
QStringList recordingDevices(bool *ok = nullptr);

// Makes the named device the default output and moves the streams playing on
// the previous default over to it, so what plays is heard there at once.
// Streams the user put on another device stay where they are.
bool setDefaultSink(const QString &name);

// The mute switch and volume of one device (volume 1.0 = 100 %).
bool setSinkMute(const QString &name, bool muted);
bool setSinkVolume(const QString &name, float volume);

// Loads the virtual cast device; the module index, kNoModule on failure.
quint32 loadCastSink();
// Unloads a module this program loaded. Streams on its sink fall back to
// the server's default.
bool unloadModule(quint32 module);

} // namespace audio
} // namespace platform
