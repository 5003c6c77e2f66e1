/*
 * Asks a receiver for screen pictures over UDP and puts the fragments of each reply back together.
 * The worker loop in run() drains waiting datagrams, repeats the request at a fixed interval and
 * then waits briefly for more data. Each datagram goes through onDatagram() to
 * StillsAssembly::add(), which follows the fragment indexes and hands back a picture when one
 * ends; that picture is then emitted as a signal. The assembly state is shared by all loaders.
 */
#include "preview/ImageLoader.h"

#include "app/QsLog.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace {

constexpr int kAfterDatagramSleepMs = 5;
// Longest single wait, so a stop is seen soon.
constexpr int kWaitSliceMs = 50;

// Reads a signed big-endian value without a bounds check; add() tests the datagram against the
// header size first.
qint32 field(const QByteArray &datagram, int offset)
{
    return qint32(qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(datagram.constData()) + offset));
}

} // namespace

void StillsAssembly::append(const QByteArray &data)
{
    // Tested before appending, so the buffer never exceeds the limit. Clearing clean keeps the
    // rest of this picture from being shown as a whole one.
    if (buffer.size() + qint64(data.size()) > kMaxBufferBytes) {
        QLOG_WARN() << "ImageLoader: picture larger than" << kMaxBufferBytes << "bytes, dropped";
        buffer.clear();
        clean = false;
        return;
    }
    buffer.append(data);
}

bool StillsAssembly::add(const QByteArray &datagram, QByteArray *picture)
{
    if (datagram.size() < kHeaderBytes) {
        QLOG_WARN() << "ImageLoader: datagram of" << datagram.size() << "bytes, shorter than its header";
        return false;
    }
    if (field(datagram, 0) != 1)
        return false;
    const qint32 total = field(datagram, 16);
    const qint32 idx = field(datagram, 20);
    const qint32 count = field(datagram, 24);
    qint32 length = field(datagram, 36);
    const int present = datagram.size() - kHeaderBytes;
    if (length < 0 || length > present) {
        QLOG_WARN() << "ImageLoader: fragment length" << length << "but" << present << "bytes present";
        // Brings the length into 0 to present: -5 becomes 0, and 900 with 600 bytes present
        // becomes 600.
        length = std::max(0, std::min(length, present));
    }
    const QByteArray data = datagram.mid(kHeaderBytes, length);

    bool shown = false;
    // The last fragment carries an index equal to count: with count 3 the indexes run 0, 1, 2, 3.
    // If 2 was lost, 3 still ends the picture, but the size then falls short of total and it is
    // not shown.
    if (lastIndex > 0 && lastIndex < count && idx == count) {
        lastIndex = 0;
        append(data);
        if (clean && total == buffer.size()) {
            *picture = buffer;
            shown = true;
        }
        clean = true;
        buffer.clear();
    } else if (idx == 0 && lastIndex == 0) {
        append(data);
    } else if (idx == 0 && lastIndex > 0) {
        // A new picture starts before the previous one ended.
        lastIndex = 0;
        // previousTotal is used because total already describes the new picture.
        if (clean && buffer.size() - qint64(previousTotal) > kPartialMargin) {
            *picture = buffer;
            shown = true;
            QLOG_DEBUG() << "Play imgage...";
        }
        clean = true;
        buffer.clear();
        append(data);
    } else if (idx == 0) {
        // Reached only when lastIndex is negative, after a datagram with a negative index.
        lastIndex = 0;
        clean = false;
    } else if (idx > 0 && qint64(idx) == qint64(lastIndex) + 1) {
        lastIndex = idx;
        append(data);
    } else {
        // A gap, repeat or reordering spoils the picture. Following the new index lets later
        // fragments count as consecutive, but clean stays false until the picture ends or another
        // begins.
        lastIndex = idx;
        clean = false;
    }
    previousTotal = total;
    return shown;
}

ImageLoader::ImageLoader(const QString &ip, quint16 port)
    : m_ip(ip)
    , m_port(port)
{
    setObjectName(QStringLiteral("ImageLoader"));
}

ImageLoader::~ImageLoader()
{
    // Called here, while m_ip and m_port, which run() reads, still exist.
    stopThread();
}

StillsAssembly &ImageLoader::assembly()
{
    // One instance for the whole process: a half-built picture outlives its loader and is
    // continued by the next.
    static StillsAssembly state;
    return state;
}

QByteArray ImageLoader::screenCapRequest()
{
    QByteArray request(kRequestBytes, '\0');
    uchar *p = reinterpret_cast<uchar *>(request.data());
    static const char kText[] = "getScreenCap";
    qToBigEndian<quint32>(26, p);
    // sizeof counts the terminating zero, so 12 is written as the text length; the text follows at
    // offset 20 and the unset bytes stay zero.
    qToBigEndian<quint32>(quint32(sizeof kText - 1), p + 12);
    std::copy(kText, kText + sizeof kText - 1, request.data() + 20);
    return request;
}

void ImageLoader::requestScreenCap(QUdpSocket *socket)
{
    socket->write(screenCapRequest());
    socket->flush();
}

void ImageLoader::onDatagram(const QByteArray &datagram)
{
    QByteArray picture;
    if (assembly().add(datagram, &picture))
        emit imageLoadSuccess(picture);
}

void ImageLoader::run()
{
    // Created inside run() so that the socket belongs to the worker thread that uses it.
    auto socket = std::make_unique<QUdpSocket>();
    // Connected: only the receiver's datagrams are read.
    socket->connectToHost(m_ip, m_port, QIODevice::ReadWrite);
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);

    QElapsedTimer sinceRequest;
    bool requested = false;
    while (keepRunning()) {
        while (socket->hasPendingDatagrams() && keepRunning()) {
            const qint64 size = socket->pendingDatagramSize();
            QByteArray datagram(int(std::max<qint64>(size, 0)), '\0');
            const qint64 got = socket->readDatagram(datagram.data(), datagram.size());
            if (got < 0)
                break;
            datagram.resize(int(got));
            onDatagram(datagram);
            QThread::msleep(kAfterDatagramSleepMs);
        }
        // The flag is tested first because sinceRequest has not been started before the first
        // request, which goes out on the first pass.
        if (!requested || sinceRequest.elapsed() >= kRequestIntervalMs) {
            requestScreenCap(socket.get());
            sinceRequest.start();
            requested = true;
        }
        // Wait for data, but no longer than until the next request.
        const int wait = int(std::min<qint64>(kWaitSliceMs, std::max<qint64>(
                                                                1, kRequestIntervalMs - sinceRequest.elapsed())));
        QElapsedTimer waited;
        waited.start();
        if (!socket->waitForReadyRead(wait) && !socket->hasPendingDatagrams()) {
            // An error (say, the receiver's port is closed) returns at once;
            // sit out the rest of the wait instead of spinning.
            const qint64 left = wait - waited.elapsed();
            if (left > 0)
                QThread::msleep(ulong(left));
        }
    }
    // Destroys the socket on the thread that created it.
    socket.reset();
}
