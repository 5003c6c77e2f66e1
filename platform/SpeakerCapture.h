// Capture of what a playback device plays (the monitor of a PulseAudio
// sink), packet by packet, on the calling thread.
//
// open(), run() and the destructor belong to one thread; stop() may be
// called from any thread and makes run() return within about 20 ms.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

class SpeakerCapture
{
public:
    enum class SampleFormat {
        Float32 = 1, // interleaved 32-bit float
        Int16 = 2,   // interleaved signed 16-bit, when the server will not give float
    };

    SpeakerCapture();
    ~SpeakerCapture();
    SpeakerCapture(const SpeakerCapture &) = delete;
    SpeakerCapture &operator=(const SpeakerCapture &) = delete;

    // Opens a capture of the named device's sound in the device's own rate
    // and channel count, as 32-bit float, or as 16-bit when float is refused.
    bool open(const QString &sinkName);
    int sampleRate() const;
    int channels() const;
    SampleFormat sampleFormat() const;

    // Called with each captured packet (whole frames; the pointer is valid
    // during the call only). Returning false ends the capture.
    using PacketHandler = std::function<bool(const char *data, int bytes)>;
    // Blocks until stop(), the handler's false or a failure of the server.
    // True when it ended by request.
    bool run(const PacketHandler &handler);
    void stop();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
