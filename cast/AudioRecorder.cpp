#include "cast/AudioRecorder.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "cast/AudioUtils.h"


#include <cstring>

bool isSoundEnabled(settingsfiles::Freshness freshness)
{
    return settingsfiles::cachedValue(settingsfiles::vexocastIniPath(), QStringLiteral("sound_enable"),
                                      QStringLiteral("1"), freshness)
               .toInt()
           != 0;
}

AudioRecorder::AudioRecorder()
    : m_stereo(kStereoBufferBytes)
{
}

AudioRecorder::~AudioRecorder() = default;

void AudioRecorder::setDataCallback(void *user, DataCallback callback)
{
    m_user = user;
    m_callback = callback;
}

void AudioRecorder::stop()
{
    m_stop.store(true);
    QMutexLocker lock(&m_captureMutex);
    if (m_capture)
        m_capture->stop();
}

void AudioRecorder::record()
{
    // A stop that came before the capture began ends it at once; the flag is
    // cleared when record() returns, not when it starts, so such a stop is
    // never lost.
    if (!m_stop.load()) {
        // A switch written before the capture counts from its first packet,
        // which asks without looking for notices.
        isSoundEnabled();
        prepareDevices();
        if (!m_savedDefault.isNull()) {
            captureLoop();
        } else {
            QLOG_WARN() << "AudioRecorder: no playback device, no sound is cast";
        }
        restoreDevices();
    }
    m_stop.store(false);
}

void AudioRecorder::prepareDevices()
{
    m_savedDefault = getDefaultRenderDevice();
    if (!m_savedDefault.isNull() && deviceNameMatches(m_savedDefault.description, virtualCastDeviceWords())) {
        // The default is still a cast device, left so by a run that ended
        // abruptly: afterwards the sound goes to a real speaker instead (the
        // last in the list, as when the main window moves the output away
        // from a virtual device).
        for (const platform::AudioSink &sink : getActiveRenderDevices()) {
            if (!deviceNameMatches(sink.description, notSpeakerWords()))
                m_savedDefault = sink;
        }
        QLOG_INFO() << "AudioRecorder: the default output was a cast device; restoring to" << m_savedDefault.name;
    }
    m_switched = switchToVirtualAudio();
    // The speaker is not muted for the cast here: the monitor of a muted
    // output carries silence, so muting it would silence the cast as well.
}

void AudioRecorder::restoreDevices()
{
    if (!m_savedDefault.isNull())
        restoreDefaultDevice(m_savedDefault);
    m_switched = false;
}

void AudioRecorder::setMute(bool muted)
{
    if (m_savedDefault.isNull())
        return;
    const platform::AudioSink now = platform::audio::sinkByName(m_savedDefault.name);
    if (!now.isNull() && now.muted != muted)
        platform::audio::setSinkMute(m_savedDefault.name, muted);
}

int AudioRecorder::firstTwoChannels(const char *in, int frames, int channels, int bytesPerSample, char *out)
{
    const int keep = 2 * bytesPerSample;
    const int stride = channels * bytesPerSample;
    for (int i = 0; i < frames; ++i)
        std::memcpy(out + i * keep, in + i * stride, size_t(keep));
    return frames * keep;
}

bool AudioRecorder::handlePacket(const char *data, int bytes, int rate, int channels, int bytesPerSample)
{
    if (m_stop.load())
        return false;
    const bool enabled = isSoundEnabled(settingsfiles::Freshness::Recent);
    if (!m_callback || !enabled)
        return true;
    if (channels <= 2) {
        m_blockBytes.store(bytes);
        return m_callback(m_user, data, bytes, rate, channels) >= 0;
    }

    // More than two channels: hand on the first two, in pieces that fit the
    // stereo buffer.
    const int frameBytes = channels * bytesPerSample;
    const int framesPerPiece = kStereoBufferBytes / (2 * bytesPerSample);
    int frames = bytes / frameBytes;
    while (frames > 0) {
        const int n = qMin(frames, framesPerPiece);
        const int outBytes = firstTwoChannels(data, n, channels, bytesPerSample, m_stereo.data());
        m_blockBytes.store(outBytes);
        if (m_callback(m_user, m_stereo.data(), outBytes, rate, 2) < 0)
            return false;
        data += n * frameBytes;
        frames -= n;
    }
    return true;
}

void AudioRecorder::captureLoop()
{
    const platform::AudioSink device = getDefaultRenderDevice();
    if (device.isNull())
        return;
    platform::SpeakerCapture capture;
    if (!capture.open(device.name))
        return;
    {
        QMutexLocker lock(&m_captureMutex);
        m_capture = &capture;
    }
    if (m_stop.load())
        capture.stop();
    const int rate = capture.sampleRate();
    const int channels = capture.channels();
    const int bytesPerSample = capture.sampleFormat() == SampleFormat::Float32 ? 4 : 2;
    debugLog("AudioRecorder::nChannels %d, nSamplesPerSec %d , wBitsPerSample %d, nAvgBytesPerSec %d\n", channels,
             rate, bytesPerSample * 8, rate * channels * bytesPerSample);
    m_sampleRate.store(rate);
    m_channels.store(qMin(channels, 2));
    m_format.store(int(capture.sampleFormat()));

    capture.run([&](const char *data, int bytes) {
        return handlePacket(data, bytes, rate, channels, bytesPerSample);
    });

    QMutexLocker lock(&m_captureMutex);
    m_capture = nullptr;
}
