/*
 * Plays the pushing side over three channels: a control connection for RTSP requests, a data
 * connection for video frames, and a UDP sender for audio. A test connects control, reads the
 * ports out of the SETUP replies, and then connects data or sends RTP to them. Requests and frames
 * both leave through write(), so setSplit() affects both, but not the datagrams. Calls that need a
 * connection check the socket first and report failure or, for the closed checks, success.
 */
#include "tests/support/StreamPusher.h"

#include "protocol/MirrorFrameHeader.h"
#include "tests/support/FakeCastReceiver.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>


namespace {
// Applies to a reply's head and body separately, so one request can wait up to twice this long for
// its answer.
constexpr int kReplyTimeoutMs = 5000;
} // namespace

StreamPusher::StreamPusher(const QString &source)
    : m_source(source)
{
}

StreamPusher::~StreamPusher()
{
    closeAll();
}

void StreamPusher::setSplit(int bytes, int stallMs)
{
    m_splitBytes = bytes;
    m_stallMs = stallMs;
}

bool StreamPusher::write(RawClient &client, const QByteArray &bytes)
{
    // With a split of 4, ten bytes go out as 4, 4 and 2 with a stall before the second and third
    // piece. Empty input makes piece zero, but then the loop does not run at all.
    const int piece = m_splitBytes > 0 ? m_splitBytes : bytes.size();
    for (int offset = 0; offset < bytes.size(); offset += piece) {
        if (offset > 0 && m_stallMs > 0)
            QThread::msleep(ulong(m_stallMs));
        if (!client.send(bytes.mid(offset, piece)))
            return false;
    }
    return true;
}

bool StreamPusher::connectControl(quint16 port)
{
    return m_control.connectTo(port, m_source);
}

QByteArray StreamPusher::request(const QByteArray &method, const QByteArray &url, const QByteArray &body,
                                 const QByteArray &extraHeaders)
{
    if (m_control.socket() < 0)
        return QByteArray();
    QByteArray text = method + ' ' + url + " RTSP/1.0\r\nCSeq: " + QByteArray::number(++m_cseq) + "\r\n"
        + "User-Agent: StreamPusher/1.0\r\n" + extraHeaders;
    if (!body.isEmpty())
        text += "Content-Type: application/x-apple-binary-plist\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n";
    text += "\r\n" + body;
    if (!write(m_control, text))
        return QByteArray();

    // The buffer may already hold part or all of the body after this, since a read takes whatever
    // has arrived.
    const QByteArray pending = m_control.readUntil("\r\n\r\n", 1, kReplyTimeoutMs);
    const int headEnd = pending.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return QByteArray();
    int bodyBytes = 0;
    for (const QByteArray &line : pending.left(headEnd).split('\n')) {
        // 15 is the length of "content-length:". trimmed() also drops the carriage return that
        // splitting at the newline leaves. Without this header the body counts as empty.
        if (line.toLower().startsWith("content-length:"))
            bodyBytes = line.mid(15).trimmed().toInt();
    }
    // With the head ending at offset 60 and a 20-byte body, total is 60 + 4 + 20 = 84. Only these
    // bytes are taken, so anything behind them stays buffered for the next request.
    const int total = headEnd + 4 + bodyBytes;
    if (m_control.readAtLeast(total, kReplyTimeoutMs).size() < total)
        return QByteArray();
    return m_control.take(total);
}

QByteArray StreamPusher::options()
{
    return request("OPTIONS", "*");
}

static QByteArray replyBodyOf(const QByteArray &reply)
{
    const int end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.mid(end + 4);
}

int StreamPusher::setupVideo()
{
    const QByteArray reply = request("SETUP", "rtsp://127.0.0.1/stream", streamsPlist(110));
    const QList<qint64> stream = replyStream(replyBodyOf(reply));
    // replyStream() gives three values even for an empty reply, so the indexes hold and a failed
    // request ends up as -1.
    return stream[0] == 110 ? int(stream[1]) : -1;
}

StreamPusher::AudioPorts StreamPusher::setupAudio(quint64 audioFormat)
{
    const QByteArray reply = request("SETUP", "rtsp://127.0.0.1/stream", streamsPlist(96, qint64(audioFormat)));
    const QList<qint64> stream = replyStream(replyBodyOf(reply));
    AudioPorts ports;
    if (stream[0] == 96) {
        ports.data = int(stream[1]);
        ports.control = int(stream[2]);
    }
    return ports;
}

QByteArray StreamPusher::teardown(quint64 type)
{
    return request("TEARDOWN", "rtsp://127.0.0.1/stream", streamsPlist(type));
}

bool StreamPusher::controlClosed(int timeoutMs)
{
    // A control connection that was never made or is closed on this side counts as closed.
    return m_control.socket() < 0 || m_control.waitClosed(timeoutMs);
}

bool StreamPusher::connectData(quint16 port)
{
    return m_data.connectTo(port, m_source);
}

bool StreamPusher::pushFrame(quint16 type, const QByteArray &payload, int sendBytes)
{
    MirrorFrameHeader header;
    // The header announces the full payload even when sendBytes cuts the frame short, so the peer
    // is left waiting for the rest. With sendBytes 130, the 128-byte header and two payload bytes
    // go out.
    header.payloadLength = quint32(payload.size());
    header.payloadType = type;
    header.ntpTime = currentNtpTime();
    const QByteArray frame = header.encode() + payload;
    return m_data.socket() >= 0 && write(m_data, sendBytes < 0 ? frame : frame.left(sendBytes));
}

bool StreamPusher::dataClosed(int timeoutMs)
{
    return m_data.socket() < 0 || m_data.waitClosed(timeoutMs);
}

bool StreamPusher::sendRtp(quint16 port, int seqnum, const QByteArray &payload)
{
    // The sender is made on first use with the same source address as the connections, and made
    // anew after closeAll().
    if (!m_udp)
        m_udp = std::make_unique<UdpSender>(m_source);
    return m_udp->send(port, UdpSender::rtp(seqnum, payload));
}

// Finds the sockets by matching the inodes behind this process's descriptors with the kernel's
// IPv4 UDP table, and returns how many datagrams were sent.
int StreamPusher::sendTimingToUnannounced(const QList<int> &announced)
{
    // Only this process's sockets: other tests may share the namespace.
    QSet<QByteArray> ownInodes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // The socket links lead to no real file, so QDir::System is needed to have them listed.
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const QByteArray link = QFile::symLinkTarget(fds.filePath(fd)).section(QLatin1Char('/'), -1).toLatin1();
        if (link.startsWith("socket:["))
            ownInodes.insert(link.mid(8, link.size() - 9));
    }
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    int sent = 0;
    table.readLine(); // column names
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        // After simplified(), field 9 is the inode and field 1 the local address and port in hex.
        if (fields.size() < 10 || !ownInodes.contains(fields[9]))
            continue;
        const QList<QByteArray> local = fields[1].split(':');
        // All zeros is the wildcard address, so sockets bound to a single address are passed over.
        if (local.size() != 2 || local[0] != "00000000")
            continue;
        // The port is hexadecimal: "1F90" is 8080.
        const int port = local[1].toInt(nullptr, 16);
        if (announced.contains(port))
            continue;
        if (sendRtp(quint16(port), 0, QByteArray(20, 't')))
            ++sent;
    }
    return sent;
}

void StreamPusher::closeAll()
{
    m_control.close();
    m_data.close();
    m_udp.reset();
}

QByteArray StreamPusher::streamsPlist(quint64 type, qint64 audioFormat)
{
    QVariantMap stream{{QStringLiteral("type"), qulonglong(type)},
                       {QStringLiteral("dataPort"), qulonglong(0)},
                       {QStringLiteral("controlPort"), qulonglong(0)}};
    // A negative format leaves the key out, as in the video SETUP and TEARDOWN bodies.
    if (audioFormat >= 0)
        stream.insert(QStringLiteral("audioFormat"), qulonglong(audioFormat));
    return FakeCastReceiver::variantToPlist(QVariantMap{{QStringLiteral("streams"), QVariantList{stream}}});
}

QList<qint64> StreamPusher::replyStream(const QByteArray &body)
{
    // A missing or empty "streams" list yields an empty map here, which turns into three times -1
    // below.
    const QVariantMap stream = FakeCastReceiver::plistToVariant(body)
                                   .toMap()
                                   .value(QStringLiteral("streams"))
                                   .toList()
                                   .value(0)
                                   .toMap();
    QList<qint64> values;
    for (const char *key : {"type", "dataPort", "controlPort"}) {
        const QVariant value = stream.value(QLatin1String(key));
        values << (value.isValid() ? value.toLongLong() : -1);
    }
    return values;
}
