#include "tests/support/StreamPusher.h"

#include "cast/MirrorFrameHeader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <plist/plist.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kReplyTimeoutMs = 5000;

int connectFrom(const QString &source, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.toLatin1().constData(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) < 0
        || ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One read with a deadline: bytes appended, 0 closed, -1 nothing in time.
int readSome(int fd, QByteArray *into, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return -1;
    char bytes[65536];
    const ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
    if (got <= 0)
        return 0;
    into->append(bytes, int(got));
    return int(got);
}

bool waitClosed(int fd, int timeoutMs)
{
    if (fd < 0)
        return true;
    QElapsedTimer timer;
    timer.start();
    QByteArray ignored;
    while (timer.elapsed() < timeoutMs) {
        const int got = readSome(fd, &ignored, timeoutMs - int(timer.elapsed()));
        if (got == 0)
            return true;
        if (got < 0)
            return false;
    }
    return false;
}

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

bool StreamPusher::writeAll(int fd, const QByteArray &bytes)
{
    const int piece = m_splitBytes > 0 ? m_splitBytes : bytes.size();
    for (int offset = 0; offset < bytes.size(); offset += piece) {
        if (offset > 0 && m_stallMs > 0)
            QThread::msleep(ulong(m_stallMs));
        const QByteArray part = bytes.mid(offset, piece);
        const char *p = part.constData();
        qint64 left = part.size();
        while (left > 0) {
            const ssize_t sent = ::send(fd, p, size_t(left), MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            p += sent;
            left -= sent;
        }
    }
    return true;
}

bool StreamPusher::connectControl(quint16 port)
{
    m_control = connectFrom(m_source, port);
    return m_control >= 0;
}

QByteArray StreamPusher::request(const QByteArray &method, const QByteArray &url, const QByteArray &body,
                                 const QByteArray &extraHeaders)
{
    if (m_control < 0)
        return QByteArray();
    QByteArray text = method + ' ' + url + " RTSP/1.0\r\nCSeq: " + QByteArray::number(++m_cseq) + "\r\n"
        + "User-Agent: StreamPusher/1.0\r\n" + extraHeaders;
    if (!body.isEmpty())
        text += "Content-Type: application/x-apple-binary-plist\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n";
    text += "\r\n" + body;
    if (!writeAll(m_control, text))
        return QByteArray();

    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int headEnd = m_pending.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            int bodyBytes = 0;
            for (const QByteArray &line : m_pending.left(headEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    bodyBytes = line.mid(15).trimmed().toInt();
            }
            const int total = headEnd + 4 + bodyBytes;
            if (m_pending.size() >= total) {
                const QByteArray reply = m_pending.left(total);
                m_pending.remove(0, total);
                return reply;
            }
        }
        const int left = kReplyTimeoutMs - int(timer.elapsed());
        if (left <= 0 || readSome(m_control, &m_pending, left) <= 0)
            return QByteArray();
    }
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
    return waitClosed(m_control, timeoutMs);
}

bool StreamPusher::connectData(quint16 port)
{
    m_data = connectFrom(m_source, port);
    return m_data >= 0;
}

bool StreamPusher::pushFrame(quint16 type, const QByteArray &payload, int sendBytes)
{
    MirrorFrameHeader header;
    header.payloadLength = quint32(payload.size());
    header.payloadType = type;
    header.ntpTime = currentNtpTime();
    const QByteArray frame = header.encode() + payload;
    return m_data >= 0 && writeAll(m_data, sendBytes < 0 ? frame : frame.left(sendBytes));
}

bool StreamPusher::dataClosed(int timeoutMs)
{
    return waitClosed(m_data, timeoutMs);
}

bool StreamPusher::sendRtp(quint16 port, int seqnum, const QByteArray &payload)
{
    if (m_udp < 0) {
        m_udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, m_source.toLatin1().constData(), &from.sin_addr);
        ::bind(m_udp, reinterpret_cast<sockaddr *>(&from), sizeof from);
    }
    QByteArray packet(12, '\0');
    packet[0] = char(0x80);
    packet[1] = char(0x60);
    packet[2] = char(seqnum >> 8);
    packet[3] = char(seqnum);
    packet += payload;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::sendto(m_udp, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<sockaddr *>(&to),
                    sizeof to)
        == packet.size();
}

int StreamPusher::sendTimingToUnannounced(const QList<int> &announced)
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    int sent = 0;
    table.readLine(); // column names
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 2)
            continue;
        const QList<QByteArray> local = fields[1].split(':');
        if (local.size() != 2 || local[0] != "00000000")
            continue;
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
    for (int *fd : {&m_control, &m_data, &m_udp}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    m_pending.clear();
}

QByteArray StreamPusher::streamsPlist(quint64 type, qint64 audioFormat)
{
    plist_t root = plist_new_dict();
    plist_t streams = plist_new_array();
    plist_t stream = plist_new_dict();
    plist_dict_set_item(stream, "type", plist_new_uint(type));
    plist_dict_set_item(stream, "dataPort", plist_new_uint(0));
    plist_dict_set_item(stream, "controlPort", plist_new_uint(0));
    if (audioFormat >= 0)
        plist_dict_set_item(stream, "audioFormat", plist_new_uint(quint64(audioFormat)));
    plist_array_append_item(streams, stream);
    plist_dict_set_item(root, "streams", streams);
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    const QByteArray bytes(bin, int(length));
    plist_to_bin_free(bin);
    plist_free(root);
    return bytes;
}

QList<qint64> StreamPusher::replyStream(const QByteArray &body)
{
    plist_t root = nullptr;
    if (!body.isEmpty())
        plist_from_bin(body.constData(), uint32_t(body.size()), &root);
    QList<qint64> values;
    plist_t streams = root && plist_get_node_type(root) == PLIST_DICT ? plist_dict_get_item(root, "streams") : nullptr;
    plist_t stream = streams && plist_get_node_type(streams) == PLIST_ARRAY ? plist_array_get_item(streams, 0) : nullptr;
    for (const char *key : {"type", "dataPort", "controlPort"}) {
        plist_t node = stream && plist_get_node_type(stream) == PLIST_DICT ? plist_dict_get_item(stream, key) : nullptr;
        uint64_t value = 0;
        if (node && plist_get_node_type(node) == PLIST_UINT)
            plist_get_uint_val(node, &value);
        values << (node ? qint64(value) : -1);
    }
    plist_free(root);
    return values;
}
