// The encoder thread of the audio sender: takes captured PCM blocks from a
// guarded buffer, encodes them as AAC-ELD and hands each access unit to the
// sender. The UDP socket lives on this thread.
#pragma once

#include "app/desktop_thread.h"

#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>

class desktop_audio;

class desktop_audio_encoder : public desktop_thread
{
    Q_OBJECT
public:
    explicit desktop_audio_encoder(desktop_audio *owner);
    ~desktop_audio_encoder() override;

    // Called on the capture thread with each packet; dropped while the
    // owner is silent.
    void appendPcm(const char *data, int length);
    void setPause(bool pause) { m_pause.store(pause); }
    bool isPaused() const { return m_pause.load(); }
    // True while the thread waits for more PCM and none came since it
    // began to: every block taken so far is encoded and its access units
    // are sent.
    bool isWaitingForData() const { return m_waiting.load(); }

    // Unsent PCM is capped at this much; older bytes are dropped beyond it.
    static constexpr int kMaxBufferedBytes = 1024 * 1024;
    static constexpr int kIdleWaitMs = 20;
    static constexpr int kWorkBufferBytes = 64 * 1024;

protected:
    void run() override;

private:
    desktop_audio *m_owner;
    QMutex m_mutex;
    QWaitCondition m_dataReady;
    QByteArray m_buffer;
    std::atomic<bool> m_pause{false};
    std::atomic<bool> m_waiting{false};
};
