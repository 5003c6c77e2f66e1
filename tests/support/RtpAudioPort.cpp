/*
 * A thread started by the constructor owns the UDP socket and appends each datagram to a list
 * under a mutex, while count() and got() read that list from the test's thread. The constructor
 * returns only when the socket is bound or has failed to bind, in which case port() stays 0.
 * ToneWatch walks a copy of the list and decodes it.
 */
#include "tests/support/RtpAudioPort.h"

#include <QThread>
#include <QUdpSocket>
#include <QtTest>

RtpAudioPort::RtpAudioPort()
{
    m_clock.start();
    std::atomic<int> bound{0};
    m_thread = std::thread([this, &bound] {
        QUdpSocket socket;
        if (!socket.bind(QHostAddress(QHostAddress::LocalHost), 0)) {
            bound = -1;
            return;
        }
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
        m_port = socket.localPort();
        // Set after m_port, so port() is valid once the constructor goes on. The flag lives on the
        // constructor's stack, so the thread must not touch it after this.
        bound = 1;
        while (!m_stop.load()) {
            // The short wait bounds how long the destructor's join() takes to see m_stop.
            if (!socket.waitForReadyRead(20))
                continue;
            while (socket.hasPendingDatagrams()) {
                QByteArray d(int(qMax<qint64>(0, socket.pendingDatagramSize())), Qt::Uninitialized);
                quint16 senderPort = 0;
                socket.readDatagram(d.data(), d.size(), nullptr, &senderPort);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_got.append({d, m_clock.elapsed(), senderPort});
            }
        }
    });
    while (bound.load() == 0)
        QThread::msleep(5);
}

RtpAudioPort::~RtpAudioPort()
{
    m_stop = true;
    m_thread.join();
}

int RtpAudioPort::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_got.size();
}

QList<RtpAudioPort::Received> RtpAudioPort::got() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_got;
}

void RtpAudioPort::listen(int ms)
{
    QTest::qWait(ms);
}

ToneWatch::ToneWatch()
{
    // The cast's AudioSpecificConfig: AAC-ELD, 44100 Hz, stereo, 480 samples.
    m_decoder.open(QByteArray::fromHex("f8e85000"));
}

qint64 ToneWatch::firstAudibleAtMs(const QList<RtpAudioPort::Received> &got, qint64 fromMs, double minRms)
{
    // m_next indexes into got, so each call must pass the same list, grown only at its end. Once a
    // time is found, later calls return it without decoding, whatever their fromMs.
    for (; m_next < got.size() && m_foundAtMs < 0; ++m_next) {
        const RtpAudioPort::Received &r = got.at(m_next);
        m_decoder.clearSamples();
        // Skips the 12-byte fixed RTP header.
        m_decoder.decode(r.datagram.mid(12));
        if (r.atMs >= fromMs && !m_decoder.left().isEmpty() && tone::rms(m_decoder.left()) > minRms)
            m_foundAtMs = r.atMs;
    }
    return m_foundAtMs;
}
