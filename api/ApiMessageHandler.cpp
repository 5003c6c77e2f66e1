#include "api/ApiMessageHandler.h"

#include "api/ApiCommandTarget.h"
#include "api/ApiCommands.h"
#include "app/QsLog.h"
#include "protocol/PeerJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <cctype>

ApiMessageHandler::ApiMessageHandler(QTcpSocket *socket, const QString &key, ApiCommandTarget *target)
    : m_target(target)
    , m_socket(socket)
    , m_key(key)
{
    QLOG_INFO() << "ApiMessageHandler::ApiMessageHandler";
    connect(m_target, &ApiCommandTarget::sendMsg, this, &ApiMessageHandler::write);
}

ApiMessageHandler::~ApiMessageHandler()
{
    disconnect(m_target, &ApiCommandTarget::sendMsg, this, &ApiMessageHandler::write);
}

void ApiMessageHandler::RawLine::append(const char *data, qint64 size)
{
    const qint64 room = kRawHeadBytes - head.size();
    if (room > 0)
        head.append(data, int(qMin(room, size)));
    bytes += size;
}

void ApiMessageHandler::dealMessage(QTcpSocket *, const QByteArray &data)
{
    if (m_dropping)
        return;
    const int nul = data.indexOf('\0');
    QByteArray text = nul >= 0 ? data.left(nul) : data;
    // The bytes of data ahead of text: the tail of an overlong line.
    int skipped = 0;
    if (m_droppingLine) {
        // The rest of a line too long to keep goes up to its line end: its
        // tail is no message of its own.
        const int end = text.indexOf('\n');
        if (end < 0)
            return;
        text.remove(0, end + 1);
        skipped = end + 1;
        m_droppingLine = false;
    }
    // The text kept from earlier reads holds no line end: only the new text
    // is searched, so a long line arriving in many pieces costs its length.
    // Text at m_pending[i], i >= searchFrom, is data[skipped + i - searchFrom].
    const int searchFrom = m_pending.size();
    m_pending.append(text);
    int start = 0;
    for (int end = m_pending.indexOf('\n', searchFrom); end >= 0; end = m_pending.indexOf('\n', start)) {
        const int length = end - start;
        const int lineStart = start;
        start = end + 1;
        // The first line of this read began after the last line end of an
        // earlier one: the bytes kept since then come first.
        RawLine raw;
        if (lineStart <= searchFrom)
            raw = m_raw;
        const int rawFrom = qMax(lineStart, searchFrom);
        raw.append(data.constData() + skipped + rawFrom - searchFrom, end - rawFrom);
        // The cap holds per line, whether the line came in one read or in
        // many, and whatever was kept of it before this read.
        if (length > kMaxPendingBytes) {
            QLOG_ERROR() << "ApiMessageHandler: a line of" << length << "bytes, more than" << kMaxPendingBytes
                         << ", from" << m_key << "- dropped";
            continue;
        }
        const QByteArray line = m_pending.mid(lineStart, length);
        // An empty line, or one of blanks only (a CRLF client's empty line).
        if (!line.trimmed().isEmpty())
            handleLine(line, raw);
        if (m_dropping)
            return;
    }
    if (start > 0) {
        m_pending.remove(0, start);
        m_scan = PendingScan();
        m_raw = RawLine();
        const int rawFrom = skipped + start - searchFrom;
        m_raw.append(data.constData() + rawFrom, data.size() - rawFrom);
    } else {
        m_raw.append(data.constData() + skipped, data.size() - skipped);
    }
    if (m_pending.isEmpty())
        return;
    if (m_pending.size() <= kMaxPendingBytes) {
        // A client that ends its message without a line break. The text is
        // parsed only once it closes the object it opened, and at most once:
        // anything after that closing brace can only spoil it.
        scanPending();
        if (m_scan.closed && !m_scan.spoilt) {
            m_scan.spoilt = true;
            QJsonObject object;
            if (PeerJson::parseObject(m_pending, &object)) {
                const QByteArray line = m_pending;
                const RawLine raw = m_raw;
                m_pending.clear();
                m_raw = RawLine();
                m_scan = PendingScan();
                handleLine(line, raw);
                return;
            }
        }
    } else {
        QLOG_ERROR() << "ApiMessageHandler: a message of more than" << kMaxPendingBytes
                     << "bytes without a line end from" << m_key << "- dropped up to its line end";
        m_pending.clear();
        m_raw = RawLine();
        m_scan = PendingScan();
        m_droppingLine = true;
    }
}

// Follows the nesting of the text after the last line end, byte by byte
// where it left off: whether it has closed the object it began with, and
// whether anything has made it unable to be one whole object.
void ApiMessageHandler::scanPending()
{
    PendingScan &scan = m_scan;
    const int size = m_pending.size();
    for (; scan.scanned < size && !scan.spoilt; ++scan.scanned) {
        const char c = m_pending.at(scan.scanned);
        if (scan.inString) {
            if (scan.escaped)
                scan.escaped = false;
            else if (c == '\\')
                scan.escaped = true;
            else if (c == '"')
                scan.inString = false;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (scan.closed || (scan.depth == 0 && c != '{')) {
            scan.spoilt = true; // text after the object, or text that is no object
            break;
        }
        if (c == '"') {
            scan.inString = true;
        } else if (c == '{' || c == '[') {
            ++scan.depth;
        } else if (c == '}' || c == ']') {
            if (--scan.depth == 0)
                scan.closed = true;
        }
    }
    if (scan.spoilt)
        scan.scanned = size;
}

void ApiMessageHandler::handleLine(const QByteArray &line, const RawLine &raw)
{
    // Through the guarded reader: Qt's parser keeps the values of a repeated
    // key, so a client repeating keys line after line would grow us.
    QJsonDocument document;
    QString error;
    if (!PeerJson::parse(line, &document, &error)) {
        // Shown from the bytes sent, the NULs left out: a key that NULs or
        // the drop after one cut in two is whole again, and its value masked.
        QByteArray sent = raw.head;
        sent.replace(QByteArray(1, '\0'), QByteArray());
        QLOG_ERROR() << "JsonParseError::" << error << "in"
                     << QsLogging::Excerpt(api::maskSecrets(QString::fromUtf8(sent)), raw.bytes);
        return;
    }
    if (!document.isObject()) {
        QLOG_ERROR() << "Json is Null";
        return;
    }
    const QVariantMap parameters = document.object().toVariantMap();
    const qint64 cost = qMax(qint64(line.size()), kQueuedCommandMinBytes);
    for (const QString &name : gApiCommandList) {
        if (!api::hasParameter(parameters, name))
            continue;
        if (m_queued->load() + cost > kMaxQueuedCommandBytes) {
            QLOG_ERROR() << "ApiMessageHandler: more than" << kMaxQueuedCommandBytes
                         << "bytes of commands waiting to run from" << m_key << "- connection closed";
            dropConnection();
            return;
        }
        QLOG_INFO() << "Message: " << QsLogging::Excerpt(api::maskedMessage(document.object()), line.size());
        m_target->postCommand(name, parameters, m_queued, cost);
    }
}

void ApiMessageHandler::write(QByteArray Data)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        QLOG_DEBUG() << "ApiMessageHandler::write" << "socket disconnect!";
        return;
    }
    if (m_dropping)
        return;
    // Every client gets every reply line: one that never reads them would
    // keep them all in memory.
    if (m_socket->bytesToWrite() + Data.size() > kMaxUnsentReplyBytes) {
        QLOG_ERROR() << "ApiMessageHandler: more than" << kMaxUnsentReplyBytes << "bytes of replies unread by"
                     << m_key << "- connection closed";
        dropConnection();
        return;
    }
    QLOG_DEBUG() << "ApiMessageHandler::write" << " " << Data;
    m_socket->write(Data);
    m_socket->flush();
}

// Ignores the client from now on and closes its connection. Queued: closing
// reports the disconnect to the request handler, which deletes this handler.
void ApiMessageHandler::dropConnection()
{
    m_dropping = true;
    m_pending.clear();
    m_raw = RawLine();
    m_scan = PendingScan();
    QMetaObject::invokeMethod(m_socket, &QAbstractSocket::abort, Qt::QueuedConnection);
}
