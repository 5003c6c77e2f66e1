/*
 * Turns the bytes of a cast session into recorded requests and frames. Control bytes go through
 * handleControl, which cuts out one request, stores it and gets its answer from replyTo; video
 * bytes gather per connection in takeVideoBytes until whole frames can be cut off. Property lists
 * are converted to and from variants by two recursive helpers, so tests and replies deal only in
 * Qt types. Arrival times of requests and frames and the video closing time share m_clock, which
 * makes them comparable.
 */
#include "tests/support/FakeCastReceiver.h"

#include <QTimer>
#include <QtEndian>

#include <plist/plist.h>

namespace {

// Recurses through containers and copies every value out, so the result outlives the tree. Node
// types without a case, such as reals and dates, become an invalid QVariant.
QVariant nodeToVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), nodeToVariant(value));
            // The key is a copy the caller must free, while value still belongs to the dictionary.
            free(key);
        }
        free(it);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            list.append(nodeToVariant(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return QVariant::fromValue<qulonglong>(v);
    }
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return bool(v);
    }
    case PLIST_STRING: {
        char *v = nullptr;
        plist_get_string_val(node, &v);
        const QString s = QString::fromUtf8(v);
        free(v);
        return s;
    }
    case PLIST_DATA: {
        char *v = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &v, &length);
        const QByteArray bytes(v, int(length));
        free(v);
        return bytes;
    }
    default:
        return QVariant();
    }
}

// Each child is handed over to its container, so freeing the root frees the whole tree. Types
// without a case go out as text: a double 1.5 becomes the string "1.5".
plist_t variantToNode(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), variantToNode(it.value()));
        return dict;
    }
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList())
            plist_array_append_item(array, variantToNode(item));
        return array;
    }
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return plist_new_uint(value.toULongLong());
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

} // namespace

int FakeCastReceiver::Request::streamType() const
{
    const QVariantList streams = plist.value(QStringLiteral("streams")).toList();
    if (streams.isEmpty())
        return -1;
    return streams.first().toMap().value(QStringLiteral("type"), -1).toInt();
}

FakeCastReceiver::FakeCastReceiver(QObject *parent)
    : QObject(parent)
    , m_control(new FakeTcpService(this))
    , m_video(new FakeTcpService(this))
    , m_mirrorState(new FakeTcpService(this))
    , m_cursor(new FakeUdpService(this))
{
    m_clock.start();
    setAudioSetupReply(6000, 6001, 51050);
    m_control->setScript([this](int connection, const QByteArray &pending) { return handleControl(connection, pending); });
    connect(m_video, &FakeTcpService::bytesReceived, this, &FakeCastReceiver::takeVideoBytes);
    connect(m_video, &FakeTcpService::clientDisconnected, this, [this] { m_videoClosedAt = m_clock.elapsed(); });
    // A reconnect clears the closing time, so an earlier close isn't mistaken for the current
    // connection's.
    connect(m_video, &FakeTcpService::clientConnected, this, [this] { m_videoClosedAt = -1; });
}

bool FakeCastReceiver::start(quint16 cursorPort)
{
    return m_control->listen() && m_video->listen() && m_mirrorState->listen()
           && m_cursor->bind(cursorPort, QHostAddress::LocalHost, QAbstractSocket::DefaultForPlatform);
}

void FakeCastReceiver::setAudioSetupReply(int dataPort, int controlPort, int mousePort)
{
    QVariantMap stream;
    stream.insert(QStringLiteral("dataPort"), qulonglong(dataPort));
    stream.insert(QStringLiteral("controlPort"), qulonglong(controlPort));
    if (mousePort >= 0)
        stream.insert(QStringLiteral("mousePort"), qulonglong(mousePort));
    m_audioReply = {{QStringLiteral("streams"), QVariantList{stream}}};
}

QList<QByteArray> FakeCastReceiver::methods() const
{
    QList<QByteArray> out;
    for (const Request &r : m_requests)
        out << r.method;
    return out;
}

// Anything without the binary magic, such as an empty or JSON body, gives an invalid QVariant,
// which toMap in handleControl turns into an empty map.
QVariant FakeCastReceiver::plistToVariant(const QByteArray &binary)
{
    plist_t root = nullptr;
    if (binary.startsWith("bplist"))
        plist_from_bin(binary.constData(), uint32_t(binary.size()), &root);
    if (!root)
        return QVariant();
    const QVariant value = nodeToVariant(root);
    plist_free(root);
    return value;
}

QByteArray FakeCastReceiver::variantToPlist(const QVariant &value)
{
    plist_t root = variantToNode(value);
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    const QByteArray bytes(bin, int(length));
    plist_to_bin_free(bin);
    plist_free(root);
    return bytes;
}

// Handles at most one request per call and reports in consumed how much it used. With a head of
// 120 bytes and a Content-Length of 80, 150 pending bytes are too few; at 200 the request is
// recorded and consumed is 200.
FakeTcpService::Reply FakeCastReceiver::handleControl(int connection, const QByteArray &pending)
{
    FakeTcpService::Reply out;
    const RequestHead head = readRequestHead(pending);
    if (!head.complete)
        return out;
    Request request;
    request.connection = connection;
    request.atMs = m_clock.elapsed();
    request.head = pending.left(head.length);
    request.requestLine = head.requestLine;
    request.method = request.requestLine.split(' ').value(0);
    request.headers = head.headers;
    const int bodyLength = request.headers.value("Content-Length", "0").toInt();
    if (pending.size() < head.length + bodyLength)
        return out; // wait for the rest of the body
    request.body = pending.mid(head.length, bodyLength);
    request.plist = plistToVariant(request.body).toMap();
    // Taken before the append, this is the request's 0-based position over all control connections
    // together, which m_closeAfter is compared with.
    const int index = m_requests.size();
    m_requests.append(request);
    out.consumed = head.length + bodyLength;
    if (!m_silent && request.method == "SETUP" && m_setupDelayMs > 0) {
        // The reply is built now, so later changes to the settable replies don't affect it; only
        // the sending waits.
        const QByteArray reply = replyTo(request);
        QTimer::singleShot(m_setupDelayMs, Qt::PreciseTimer, this,
                           [this, connection, reply] { m_control->send(reply, connection); });
    } else if (!m_silent) {
        out.bytes = replyTo(request);
    }
    out.close = m_closeAfter == index;
    emit requestReceived(request);
    return out;
}

// Picks the SETUP body by stream type, 110 for video and 96 for audio. Requests other than SETUP,
// OPTIONS and TEARDOWN still get a 200 with Content-Length 0.
QByteArray FakeCastReceiver::replyTo(const Request &request) const
{
    QByteArray body;
    if (request.method == "SETUP") {
        if (request.streamType() == 110 && !m_videoReply.isEmpty())
            body = variantToPlist(m_videoReply);
        else if (request.streamType() == 96)
            body = variantToPlist(m_audioReply);
    } else if (request.method == "OPTIONS") {
        body = m_optionsBody;
    } else if (request.method == "TEARDOWN") {
        return QByteArray(); // the client does not wait for one
    }
    // The tail isn't counted in Content-Length, so the client meets it as the start of the next
    // message.
    const QByteArray tail =
        request.method == "SETUP" && request.streamType() == 110 ? m_videoReplyTail : QByteArray();
    return "RTSP/1.0 200 OK\r\nCSeq: " + request.headers.value("CSeq") + "\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body + tail;
}

void FakeCastReceiver::takeVideoBytes(int connection, const QByteArray &bytes)
{
    QByteArray &pending = m_videoPending[connection];
    pending.append(bytes);
    // One read may hold part of a frame or several. A payload of 100 needs 228 bytes: at 200
    // pending the loop waits, at 300 it takes the frame and keeps 72 for the next header.
    while (pending.size() >= 128) {
        const auto *h = reinterpret_cast<const uchar *>(pending.constData());
        const quint32 length = qFromLittleEndian<quint32>(h);
        // After an implausible length the next frame's start is unknown, so all pending bytes are
        // dropped. The limit also keeps 128 + length from overflowing.
        if (length > 64u * 1024 * 1024) {
            ++m_badHeaders;
            pending.clear();
            return;
        }
        if (quint32(pending.size()) < 128 + length)
            return;
        Frame frame;
        frame.atMs = m_clock.elapsed();
        frame.length = length;
        frame.type = qFromLittleEndian<quint16>(h + 4);
        frame.zeroFields = h[6] == 0 && h[7] == 0;
        for (int i = 16; i < 128; ++i)
            frame.zeroFields = frame.zeroFields && h[i] == 0;
        // A frame with stray bytes is counted as bad but still recorded, since its length can be
        // followed.
        if (!frame.zeroFields)
            ++m_badHeaders;
        frame.timeFraction = qFromLittleEndian<quint32>(h + 8);
        frame.timeSeconds = qFromLittleEndian<quint32>(h + 12);
        frame.payload = pending.mid(128, int(length));
        pending.remove(0, 128 + int(length));
        m_frames.append(frame);
        emit frameReceived(frame);
    }
}
