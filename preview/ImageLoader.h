// Pulls still pictures of the receiver's screen for the stills viewer: asks
// the receiver's UDP port 48689 for "getScreenCap" every 200 ms and puts the
// picture fragments it sends back together. Nothing is acknowledged or
// resent: a picture with a lost or reordered fragment is dropped and the
// next request brings a new one.
//
// The assembly state is process-wide: a loader continues from what the
// previous one left (so its first picture may be dropped). The worker alone
// touches it; at most one loader runs at a time.
#pragma once

#include "app/desktop_thread.h"
#include "protocol/ReceiverPorts.h"

#include <QByteArray>
#include <QString>

class QUdpSocket;

// The fragment assembly. Each datagram: a 44-byte big-endian header (type at
// 0, total size at 16, fragment index at 20, index of the last fragment at
// 24, data length at 36, compared as signed 32-bit values), then the bytes.
struct StillsAssembly
{
    static constexpr int kHeaderBytes = 44;
    // A picture larger than this is not collected (the buffer is cleared
    // and the picture counts as incomplete).
    static constexpr int kMaxBufferBytes = 16 * 1024 * 1024;
    // A picture cut short by the next one's start is shown only when this
    // much larger than the previous total.
    static constexpr int kPartialMargin = 2500;

    QByteArray buffer;
    qint32 lastIndex = 0;
    bool clean = false;        // the buffer began at a picture boundary, nothing skipped since
    qint32 previousTotal = 0;

    // One datagram: true and *picture when it completes a picture. A
    // datagram shorter than the header is ignored; a length past the
    // datagram's end is cut to the bytes present.
    bool add(const QByteArray &datagram, QByteArray *picture);

private:
    void append(const QByteArray &data);
};

class ImageLoader : public desktop_thread
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = ReceiverPorts::kDiscovery;
    static constexpr int kRequestIntervalMs = 200;
    static constexpr int kReceiveBufferBytes = 307200;
    static constexpr int kRequestBytes = 50;

    // port: the receiver's; a parameter for tests, since discovery binds the
    // same number locally.
    explicit ImageLoader(const QString &ip, quint16 port = kDefaultPort);
    ~ImageLoader() override;

    // The 50-byte request: code 26, text length 12, "getScreenCap" at 20.
    static QByteArray screenCapRequest();

    // The process-wide assembly state (worker thread; tests between loaders).
    static StillsAssembly &assembly();

signals:
    void imageLoadSuccess(QByteArray image);
    // Declared for the viewers; never emitted.
    void imageLoadFailed();

protected:
    void run() override;

private:
    void requestScreenCap(QUdpSocket *socket);
    void onDatagram(const QByteArray &datagram);

    const QString m_ip;
    const quint16 m_port;
};
