#include "cast/desktop_audio_encoder.h"

#include "app/QsLog.h"
#include "cast/AudioRecorder.h"
#include "cast/desktop_audio.h"
#include "encoder/AacEncoder.h"

#include <QUdpSocket>

#include <cstring>
#include <vector>

desktop_audio_encoder::desktop_audio_encoder(desktop_audio *owner)
    : m_owner(owner)
{
}

desktop_audio_encoder::~desktop_audio_encoder()
{
    stopThread();
}

void desktop_audio_encoder::appendPcm(const char *data, int length)
{
    if (!data || length <= 0)
        return;
    QMutexLocker lock(&m_mutex);
    // Read under the lock, so nothing enters once the encoder has seen the
    // silence and is waiting.
    if (m_owner->isSilent()) {
        m_buffer.clear();
        return;
    }
    if (m_buffer.size() + length > kMaxBufferedBytes) {
        QLOG_WARN() << "desktop_audio_encoder falls behind; dropping" << m_buffer.size() << "bytes";
        m_buffer.clear();
    }
    m_buffer.append(data, length);
    m_waiting.store(false);
    m_dataReady.wakeAll();
}

void desktop_audio_encoder::run()
{
    AacEncoderContext *context = openAacEncoder();
    if (!context) {
        QLOG_ERROR() << "desktop_audio_encoder: no AAC encoder; captured sound is dropped";
    }

    QUdpSocket socket;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 1024);
    // Connected to the receiver's audio port: the system then drops
    // datagrams from anyone else instead of queueing them unread.
    if (!m_owner->address().isNull())
        socket.connectToHost(m_owner->address(), m_owner->port());

    std::vector<char> work(kWorkBufferBytes);
    QVector<QByteArray> frames;
    AudioRecorder *recorder = m_owner->recorder();
    while (keepRunning()) {
        const int rate = recorder ? recorder->sampleRate() : 0;
        const int channels = recorder ? recorder->channels() : 0;
        const auto format = recorder ? recorder->sampleFormat() : AudioRecorder::SampleFormat::Float32;
        const int sampleBytes = format == AudioRecorder::SampleFormat::Int16 ? 2 : 4;
        int block = recorder ? recorder->blockBytes() : 0;
        // Whole frames only, and no more than the work buffer holds.
        if (channels > 0)
            block -= block % (channels * sampleBytes);
        block = qMin(block, kWorkBufferBytes - kWorkBufferBytes % qMax(1, channels * sampleBytes));

        m_mutex.lock();
        // Sound taken in before a silence is not sent after it began, nor
        // put in front of the sound that follows it. (The block size follows
        // the capture's packets, so a partial block could otherwise become
        // whole later.)
        if (m_owner->isSilent())
            m_buffer.clear();
        if (block <= 0 || m_buffer.size() < block) {
            m_waiting.store(true);
            m_dataReady.wait(&m_mutex, kIdleWaitMs);
            m_waiting.store(false);
            m_mutex.unlock();
            continue;
        }
        while (m_buffer.size() >= block && keepRunning()) {
            std::memcpy(work.data(), m_buffer.constData(), size_t(block));
            m_buffer.remove(0, block);
            m_mutex.unlock();
            if (!m_pause.load() && context) {
                frames.clear();
                encodeAac(context, work.data(), block, rate, channels,
                          format == AudioRecorder::SampleFormat::Int16 ? PcmFormat::Int16 : PcmFormat::Float32,
                          &frames);
                for (const QByteArray &frame : frames)
                    m_owner->sendAudioRtp(&socket, frame.constData(), frame.size());
            }
            m_mutex.lock();
        }
        m_mutex.unlock();
    }
    closeAacEncoder(context);
}
