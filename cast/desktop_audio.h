// The audio sender of a cast: captures what the PC plays, encodes it as
// AAC-ELD on an encoder thread and sends every access unit as one RTP
// datagram over UDP to the receiver's audio data port.
//
// The cast session constructs it, calls startRecorder() after the audio
// SETUP, pauseAudio()/resumeAudio() while the cast pauses, stopRecorder() on
// stop and then deletes it; all from the session's thread. The sender falls
// silent while the virtual cast audio device is muted or at volume 0.
#pragma once

#include "cast/AudioUtils.h"
#include "cast/CastAudioSender.h"

#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <atomic>

class AudioRecorder;
class QThread;
class QUdpSocket;
class desktop_audio_encoder;

class desktop_audio : public QObject, public CastAudioSender
{
    Q_OBJECT
public:
    desktop_audio(const QString &host, quint16 port);
    ~desktop_audio() override;

    // Starts the sender's thread; returns once the encoder thread runs, or
    // after kStartWaitMs.
    void startRecorder() override;
    // Ends the capture and returns once the sender's thread has finished.
    void stopRecorder() override;
    // While paused, captured sound is consumed and dropped.
    void pauseAudio() override;
    void resumeAudio() override;

    bool isSilent() const { return m_silent.load(); }
    void setSilent(bool silent) { m_silent.store(silent); }
    bool isRunning() const { return m_running.load() != 0; }
    // True once everything captured so far has been encoded and sent (or
    // dropped while paused or silent) and the encoder waits for more sound.
    bool isDrained();

    // Sends one access unit as one datagram on socket (the encoder thread's,
    // connected to the receiver's audio port).
    // A payload longer than the datagram allows is dropped and logged.
    bool sendAudioRtp(QUdpSocket *socket, const char *data, int length);

    // Datagrams sent, access units too long for a datagram, failed sends.
    quint64 sentCount() const { return m_sent.load(); }
    quint64 oversizeCount() const { return m_dropped.load(); }
    quint64 sendFailureCount() const { return m_sendFailures.load(); }

    // What the encoder thread reads about the capture.
    AudioRecorder *recorder() const { return m_recorder; }
    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }

    static constexpr int kStartWaitMs = 1000;
    static constexpr int kPollMs = 20;

public slots:
    void doWork();

private:
    static int onAudioData(void *user, const char *data, int length, int sampleRate, int channels);
    static void onCastAudioVolume(int type, float value, void *user);

    QHostAddress m_address;
    quint16 m_port = 0;
    QThread *m_thread = nullptr;
    QThread *m_ownerThread = nullptr;
    QMutex m_mutex;          // serialises start and stop
    QMutex m_waitMutex;
    QWaitCondition m_started;
    QMutex m_workMutex;      // guards the recorder and encoder pointers
    std::atomic<int> m_running{0};
    std::atomic<int> m_stopRequest{0};
    std::atomic<bool> m_silent{false};
    bool m_monitoring = false;
    AudioRecorder *m_recorder = nullptr;
    desktop_audio_encoder *m_encoder = nullptr;
    CastAudioDevice m_castDevice;
    // Used by the encoder thread only.
    quint16 m_sequence = 0;
    std::atomic<quint64> m_sent{0};
    std::atomic<quint64> m_dropped{0};
    std::atomic<quint64> m_sendFailures{0};
};
