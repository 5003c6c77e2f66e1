// Test helpers for sound: FFmpeg's own AAC decoder as the judge of what the
// client encodes, tone measurements, and a tone player on the sound server.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <thread>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Decodes raw AAC access units with libavcodec's "aac" decoder, given the
// stream's AudioSpecificConfig. Decoded samples are kept per channel.
class AacTestDecoder
{
public:
    AacTestDecoder();
    ~AacTestDecoder();
    bool open(const QByteArray &audioSpecificConfig);
    // Appends the decoded samples; false when the decoder rejects the unit.
    bool decode(const QByteArray &accessUnit);
    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    const QVector<float> &left() const { return m_left; }
    const QVector<float> &right() const { return m_right; }
    void clearSamples();

private:
    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    QVector<float> m_left;
    QVector<float> m_right;
};

namespace tone {
// The tone's frequency from its rising zero crossings.
double frequency(const QVector<float> &samples, int sampleRate, int from = 0, int to = -1);
// Root mean square of samples [from, to).
double rms(const QVector<float> &samples, int from = 0, int to = -1);
// The same measured in 100 ms windows, giving the median over the windows
// whose level is above minRms: a short gap (a player that ran dry on a busy
// machine) then does not count.
double medianFrequency(const QVector<float> &samples, int sampleRate, int from = 0, int to = -1,
                       double minRms = 0.02);
double medianRms(const QVector<float> &samples, int sampleRate, int from = 0, int to = -1);
// Interleaved stereo float sine of the given length.
QByteArray sineFloat(int sampleRate, int channels, double hz, double amplitude, int frames, qint64 *phase);
QByteArray sineInt16(int sampleRate, int channels, double hz, double amplitude, int frames, qint64 *phase);
} // namespace tone

// Plays a sine tone (44100 Hz, stereo, 16-bit) into the sound server's default
// output from a thread of its own until stopped or destroyed.
class TonePlayer
{
public:
    TonePlayer(double hz, double amplitude);
    ~TonePlayer();
    bool start(const QString &streamName = QStringLiteral("test tone"));
    void stop();
    bool isPlaying() const { return m_playing.load(); }

private:
    void play();
    double m_hz;
    double m_amplitude;
    QString m_name;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_playing{false};
    std::atomic<int> m_state{0}; // 0 starting, 1 playing, -1 failed
    std::thread m_thread;
};

// pactl: the sink names in order, the default sink, and which sink each
// playing stream is on (stream name -> sink name).
namespace pactl {
QString run(const QStringList &args, bool *ok = nullptr);
QStringList sinkNames();
QString defaultSink();
QString sinkOfStream(const QString &streamName);
// Unloads the null-sink modules of every sink but "speakers", which the test
// runner made; leaves the default on "speakers".
void resetSinks();
} // namespace pactl
