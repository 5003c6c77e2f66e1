// The speaker recorder: captures what the PC plays, packet by packet, and
// hands it to a data callback. Around each capture it makes the virtual cast
// device the default output when one exists and the setting allows it, and
// gives the default back afterwards.
//
// record() and the callback run on the caller's thread (the audio sender's);
// stop() may come from any thread. The last packet's description is read by
// the sender's encoder thread.
#pragma once

#include "app/SettingsFiles.h"
#include "platform/AudioDevices.h"
#include "platform/SpeakerCapture.h"

#include <QMutex>

#include <atomic>
#include <vector>

// "sound_enable" of vexocast.ini, 1 when unset; 0 stops handing packets on.
// Read at the start of a capture and (Recent) for every packet, so a change
// takes effect during a cast.
bool isSoundEnabled(settingsfiles::Freshness freshness = settingsfiles::Freshness::Latest);

class AudioRecorder
{
public:
    // (user, data, byte count, sample rate, channels); a negative result
    // ends the capture.
    using DataCallback = int (*)(void *user, const char *data, int bytes, int sampleRate, int channels);
    using SampleFormat = platform::SpeakerCapture::SampleFormat;

    AudioRecorder();
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder &) = delete;
    AudioRecorder &operator=(const AudioRecorder &) = delete;

    void setDataCallback(void *user, DataCallback callback);

    // Blocks until stop(), a negative callback result or a failure. The
    // playback devices are back as they were when it returns. A stop() that
    // came before record() makes it return at once.
    void record();
    void stop();

    // The last packet handed on (0 before the first). The format is that of
    // the capture: 16-bit when the server would not give float.
    int blockBytes() const { return m_blockBytes.load(); }
    int sampleRate() const { return m_sampleRate.load(); }
    int channels() const { return m_channels.load(); }
    SampleFormat sampleFormat() const { return SampleFormat(m_format.load()); }

    // Mutes or unmutes the device that was the default output when the
    // capture began, when its state differs.
    void setMute(bool muted);

    // Copies the first two channels of each of frames frames of channels
    // channels into out; returns the bytes written.
    static int firstTwoChannels(const char *in, int frames, int channels, int bytesPerSample, char *out);

    static constexpr int kStereoBufferBytes = 64 * 1024;

private:
    void prepareDevices();
    void captureLoop();
    void restoreDevices();
    bool handlePacket(const char *data, int bytes, int rate, int channels, int bytesPerSample);

    std::atomic<bool> m_stop{false};
    DataCallback m_callback = nullptr;
    void *m_user = nullptr;
    std::atomic<int> m_blockBytes{0};
    std::atomic<int> m_sampleRate{0};
    std::atomic<int> m_channels{0};
    std::atomic<int> m_format{int(SampleFormat::Float32)};
    platform::AudioSink m_savedDefault;
    bool m_switched = false;
    std::vector<char> m_stereo;
    QMutex m_captureMutex; // guards m_capture against stop()
    platform::SpeakerCapture *m_capture = nullptr;
};
