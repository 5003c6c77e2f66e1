// The receiver's audio data port in tests: a UDP socket on 127.0.0.1 that
// records each datagram with its arrival time. It reads on a thread of its
// own, so a test that blocks (pactl calls, a session start) cannot make the
// socket overflow.
#pragma once

#include "tests/support/AacTestDecoder.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

class RtpAudioPort
{
public:
    struct Received
    {
        QByteArray datagram;
        qint64 atMs; // since the port was made
        quint16 senderPort = 0;
    };

    RtpAudioPort();
    ~RtpAudioPort();
    RtpAudioPort(const RtpAudioPort &) = delete;
    RtpAudioPort &operator=(const RtpAudioPort &) = delete;

    quint16 port() const { return m_port.load(); }
    int count() const;
    QList<Received> got() const;
    qint64 now() const { return m_clock.elapsed(); }
    // Lets the test's own event loop run for ms milliseconds.
    static void listen(int ms);

private:
    QElapsedTimer m_clock;
    std::atomic<bool> m_stop{false};
    std::atomic<quint16> m_port{0};
    mutable std::mutex m_mutex;
    QList<Received> m_got;
    std::thread m_thread;
};

// Follows the datagrams of a cast's sound (RTP, AAC-ELD) in arrival order
// and tells when a tone was first heard.
class ToneWatch
{
public:
    ToneWatch();
    // Decodes the datagrams not seen yet, each once; the arrival time of the
    // first one at or after fromMs whose sound is louder than minRms (RMS),
    // -1 while there is none.
    qint64 firstAudibleAtMs(const QList<RtpAudioPort::Received> &got, qint64 fromMs, double minRms = 0.1);

private:
    AacTestDecoder m_decoder;
    int m_next = 0;
    qint64 m_foundAtMs = -1;
};
