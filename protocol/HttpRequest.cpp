#include "protocol/HttpRequest.h"

#include "protocol/HttpCookie.h"

#include <QDir>
#include <QTcpSocket>
#include <QtDebug>

namespace {

QString temporaryFileTemplate()
{
    return QDir::tempPath() + QStringLiteral("/vexocast-http-XXXXXX");
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text after `mark` up to the next double quote; empty unless both the
// mark (which ends with the opening quote) and the closing quote are found.
QByteArray quotedAfter(const QByteArray &line, const QByteArray &mark)
{
    const int start = line.indexOf(mark);
    if (start < 0)
        return QByteArray();
    const int from = start + mark.size();
    const int end = line.indexOf('"', from);
    if (end < 0)
        return QByteArray();
    return line.mid(from, end - from);
}

} // namespace

HttpRequest::HttpRequest() = default;

HttpRequest::~HttpRequest() = default; // uploads and the spool file remove their files

QTemporaryFile *HttpRequest::getUploadedFile(const QByteArray &fieldName) const
{
    const auto it = m_uploads.find(fieldName);
    return it == m_uploads.end() ? nullptr : it->second.get();
}

void HttpRequest::readFromSocket(QTcpSocket *socket)
{
    if (!socket)
        return;
    const Status before = m_status;
    switch (m_status) {
    case waitRequestLine: readRequestLine(socket); break;
    case waitHeader: readHeader(socket); break;
    case waitBody: readBody(socket); break;
    case complete:
    case aborted: return;
    }
    const bool overLimit = m_boundary.isEmpty() ? m_bytesCounted > m_sizeLimit
                                                : m_bytesCounted > m_multipartLimit;
    if ((overLimit || m_lineTooLong) && m_status != aborted) {
        qWarning("HttpRequest: received too many bytes");
        m_status = aborted;
    }
    if (m_status == complete && before != complete) {
        decodeRequestParams();
        extractCookies();
    }
}

// Appends to the pending line what the socket holds up to and including the
// next line feed, never more than the size limit still allows, and counts
// the bytes taken. True with the trimmed line once it has ended.
bool HttpRequest::readLine(QIODevice *socket, QByteArray *line)
{
    const qint64 allowance = qint64(m_sizeLimit) - m_bytesCounted;
    if (allowance > 0) {
        const QByteArray ahead = socket->peek(allowance);
        const int lineFeed = ahead.indexOf('\n');
        const QByteArray taken = socket->read(lineFeed >= 0 ? lineFeed + 1 : ahead.size());
        m_partialLine += taken;
        m_bytesCounted += taken.size();
    }
    // A line ends with its line feed only: a CR LF split across two reads
    // must not end the line at the CR and leave an empty line behind.
    if (!m_partialLine.contains('\n')) {
        if (m_bytesCounted >= m_sizeLimit)
            m_lineTooLong = true;
        return false;
    }
    *line = m_partialLine.trimmed();
    m_partialLine.clear();
    return true;
}

void HttpRequest::readRequestLine(QIODevice *socket)
{
    QByteArray line;
    if (!readLine(socket, &line) || line.isEmpty())
        return;
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3) {
        qWarning("HttpRequest: received broken HTTP request, invalid first line");
        m_status = aborted;
        return;
    }
    m_method = parts.at(0).trimmed();
    m_path = parts.at(1);
    m_version = parts.at(2);
    m_status = waitHeader;
}

void HttpRequest::readHeader(QIODevice *socket)
{
    QByteArray line;
    if (!readLine(socket, &line))
        return;
    const int colon = line.indexOf(':');
    if (colon >= 1) {
        const QByteArray name = line.left(colon);
        m_lastHeaderName = name;
        m_headers.insert(name, line.mid(colon + 1).trimmed());
        return;
    }
    if (!line.isEmpty()) {
        // No colon (or a colon first): the previous header goes on.
        if (m_headers.contains(m_lastHeaderName))
            m_headers.insert(m_lastHeaderName, m_headers.value(m_lastHeaderName) + ' ' + line);
        return;
    }

    // The empty line: the headers are over.
    const QByteArray contentType = m_headers.value("Content-Type");
    if (contentType.startsWith("multipart/form-data")) {
        const int mark = contentType.indexOf("boundary=");
        if (mark >= 0) {
            QByteArray boundary = contentType.mid(mark + 9);
            if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
                boundary = boundary.mid(1, boundary.size() - 2);
            m_boundary = boundary;
        }
    }
    const QByteArray contentLength = m_headers.value("Content-Length");
    if (!contentLength.isEmpty()) {
        bool ok = false;
        const int length = contentLength.toInt(&ok, 10);
        // A negative length is as unusable as one that is not a number.
        m_declaredLength = ok && length > 0 ? length : 0;
    }
    if (m_declaredLength == 0) {
        m_status = complete;
    } else if (m_boundary.isEmpty()) {
        if (m_bytesCounted + m_declaredLength > m_sizeLimit) {
            qWarning("HttpRequest: expected body is too large");
            m_status = aborted;
        } else {
            m_status = waitBody;
        }
    } else if (m_declaredLength > m_multipartLimit) {
        qWarning("HttpRequest: expected multipart body is too large");
        m_status = aborted;
    } else {
        m_status = waitBody;
    }
}

void HttpRequest::readBody(QIODevice *socket)
{
    if (!m_boundary.isEmpty()) {
        readMultipartBody(socket);
        return;
    }
    const QByteArray taken = socket->read(m_declaredLength - m_body.size());
    m_bytesCounted += taken.size();
    m_body += taken;
    if (m_body.size() >= m_declaredLength)
        m_status = complete;
}

void HttpRequest::readMultipartBody(QIODevice *socket)
{
    // Made for the first body bytes: the replies read on every exchange have
    // no multipart body and need no temporary folder.
    if (!m_spoolFile)
        m_spoolFile = std::make_unique<QTemporaryFile>(temporaryFileTemplate());
    if (!m_spoolFile->isOpen() && !m_spoolFile->open()) {
        qCritical("HttpRequest: cannot open temp file for multipart body, %s",
                  qPrintable(m_spoolFile->errorString()));
        m_status = aborted;
        return;
    }
    qint64 size = m_spoolFile->size();
    const QByteArray taken = socket->read(qMin<qint64>(m_declaredLength - size, kSpoolChunkBytes));
    const qint64 written = m_spoolFile->write(taken);
    if (written != taken.size()) {
        // Nothing more could be stored: waiting for more would never end.
        qCritical("HttpRequest: Error writing temp file for multipart body");
        m_status = aborted;
        return;
    }
    size += written;
    if (size >= m_multipartLimit) {
        qWarning("HttpRequest: received too many multipart bytes");
        m_status = aborted;
    } else if (size >= m_declaredLength) {
        if (!m_spoolFile->flush())
            qCritical("HttpRequest: Error writing temp file for multipart body");
        parseMultipartParts();
        m_spoolFile->close();
        m_status = complete;
    }
}

void HttpRequest::parseMultipartParts()
{
    qDebug("HttpRequest: parsing multipart temp file");
    m_spoolFile->seek(0);
    const QByteArray boundaryLine = "--" + m_boundary;
    const QByteArray closingMark = m_boundary + "--";
    const auto readable = [this] {
        return !m_spoolFile->atEnd() && m_spoolFile->error() == QFileDevice::NoError;
    };
    bool finished = false;
    bool warnedFiles = false;
    int parts = 0;
    while (!finished && readable()) {
        if (++parts > kMaxMultipartParts) {
            qWarning("HttpRequest: more than %d multipart parts, the rest is dropped", kMaxMultipartParts);
            break;
        }
        // Part headers, up to the empty line.
        QByteArray fieldName;
        QByteArray fileName;
        while (readable()) {
            const QByteArray line = m_spoolFile->readLine(kMultipartLineBytes + 1).trimmed();
            if (line.startsWith("Content-Disposition:")) {
                if (line.contains("form-data")) {
                    fieldName = quotedAfter(line, " name=\"");
                    fileName = quotedAfter(line, " filename=\"");
                } else {
                    qDebug("HttpRequest: ignoring unsupported content part %s", line.constData());
                }
            } else if (line.isEmpty()) {
                break;
            }
        }

        // Part data, up to the next boundary line.
        QByteArray fieldValue;
        std::unique_ptr<QTemporaryFile> file;
        const bool isField = !fieldName.isEmpty() && fileName.isEmpty();
        bool isFile = !fieldName.isEmpty() && !fileName.isEmpty();
        // Every upload holds its file open until the parser goes: only so
        // many, and a field name that comes again replaces its file.
        if (isFile && m_uploads.size() >= size_t(kMaxUploadedFiles) && !m_uploads.count(fieldName)) {
            if (!warnedFiles)
                qWarning("HttpRequest: more than %d uploaded files, the rest is dropped", kMaxUploadedFiles);
            warnedFiles = true;
            isFile = false;
        }
        while (readable()) {
            const QByteArray line = m_spoolFile->readLine(kMultipartLineBytes + 1);
            if (line.startsWith(boundaryLine)) {
                if (isField) {
                    fieldValue.chop(2); // the line break before the boundary
                    m_parameters.insert(fieldName, fieldValue);
                    qDebug("HttpRequest: set parameter %s=(%d bytes)", fieldName.constData(),
                           fieldValue.size());
                } else if (isFile) {
                    if (!file) {
                        // The boundary followed the headers at once: an empty file.
                        file = std::make_unique<QTemporaryFile>(temporaryFileTemplate());
                        if (!file->open())
                            qCritical("HttpRequest: error writing temp file, %s",
                                      qPrintable(file->errorString()));
                    }
                    file->resize(qMax<qint64>(0, file->size() - 2));
                    file->flush();
                    file->seek(0);
                    m_parameters.insert(fieldName, fileName);
                    qDebug("HttpRequest: set parameter %s=%s", fieldName.constData(), fileName.constData());
                    qDebug("HttpRequest: uploaded file size is %i", int(file->size()));
                    m_uploads[fieldName] = std::move(file); // a replaced upload goes with its file
                }
                if (line.contains(closingMark))
                    finished = true;
                break;
            }
            if (isField) {
                m_bytesCounted += line.size();
                fieldValue += line;
            } else if (isFile) {
                if (!file) {
                    file = std::make_unique<QTemporaryFile>(temporaryFileTemplate());
                    if (!file->open())
                        qCritical("HttpRequest: error writing temp file, %s", qPrintable(file->errorString()));
                }
                if (file->write(line) != line.size())
                    qCritical("HttpRequest: error writing temp file, %s", qPrintable(file->errorString()));
            }
            // Lines of a part without a field name are dropped.
        }
        // A file part the body ended in the middle of is dropped with its file.
    }
    if (m_spoolFile->error() != QFileDevice::NoError)
        qCritical("HttpRequest: cannot read temp file, %s", qPrintable(m_spoolFile->errorString()));
}

void HttpRequest::decodeRequestParams()
{
    QByteArray raw;
    const int question = m_path.indexOf('?');
    if (question >= 0) {
        raw = m_path.mid(question + 1);
        m_path = m_path.left(question);
    }
    const QByteArray contentType = m_headers.value("Content-Type");
    if (!m_body.isEmpty()
        && (contentType.isEmpty() || contentType.startsWith("application/x-www-form-urlencoded"))) {
        raw = raw.isEmpty() ? m_body : raw + '&' + m_body;
    }
    const QList<QByteArray> parts = raw.split('&');
    for (const QByteArray &part : parts) {
        const int equals = part.indexOf('=');
        if (equals >= 0) {
            m_parameters.insert(urlDecode(part.left(equals).trimmed()),
                                urlDecode(part.mid(equals + 1).trimmed()));
        } else if (!part.isEmpty()) {
            m_parameters.insert(urlDecode(part), QByteArray());
        }
    }
}

void HttpRequest::extractCookies()
{
    // Newest header first; storing replaces, so the oldest line wins a name.
    const QList<QByteArray> values = m_headers.values("Cookie");
    for (const QByteArray &value : values) {
        const QList<QByteArray> parts = HttpCookie::splitList(value);
        for (const QByteArray &part : parts) {
            const int equals = part.indexOf('=');
            if (equals >= 1)
                m_cookies.insert(part.left(equals).trimmed(), part.mid(equals + 1).trimmed());
            else
                m_cookies.insert(part.trimmed(), QByteArray());
        }
    }
    m_headers.remove("Cookie");
}

QByteArray HttpRequest::urlDecode(const QByteArray &source)
{
    QByteArray buffer = source;
    buffer.replace('+', ' ');
    int percent = buffer.indexOf('%');
    while (percent >= 0) {
        int value = 0;
        int digits = 0;
        for (int i = percent + 1; i < buffer.size() && digits < 2; ++i, ++digits) {
            const int digit = hexDigit(buffer.at(i));
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        const int available = qMin(2, buffer.size() - percent - 1);
        if (digits > 0 && digits == available) {
            buffer.replace(percent, 1 + digits, QByteArray(1, char(value)));
        }
        percent = buffer.indexOf('%', percent + 1);
    }
    return buffer;
}

const char *httpParserVersion()
{
    return "1.6.1";
}
