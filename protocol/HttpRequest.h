// Incremental parser of one HTTP-style message (first line of three words,
// header lines, optional body) read from a connected TCP socket. The caller
// feeds it whatever has arrived, one step per readFromSocket(), and asks
// getStatus() whether the message is complete; the receiver's RTSP replies
// are read this way. Parameters (query and url-encoded body) and cookies are
// decoded when the message completes; a multipart/form-data body is spooled
// to a temporary file and split into parameters and uploaded files.
//
// Limits: the first line, the headers and a plain body together take at
// most kSizeLimitBytes, a multipart body at most kMultipartLimitBytes in at
// most kMaxMultipartParts parts of which at most kMaxUploadedFiles are files;
// no read goes past the declared body. A reply whose status line has a reason
// phrase of more than one word ("RTSP/1.0 404 Not Found") does not pass the
// three-word rule and aborts.
//
// One parser reads one message, on the thread that owns the socket. Reports
// go to Qt's message output ("HttpRequest: ..."), never with parameter or
// cookie values.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QTemporaryFile>

#include <map>
#include <memory>

class QIODevice;
class QTcpSocket;

class HttpRequest
{
public:
    enum Status { waitRequestLine = 0, waitHeader = 1, waitBody = 2, complete = 3, aborted = 4 };

    static constexpr int kSizeLimitBytes = 16000;
    static constexpr int kMultipartLimitBytes = 1000000;
    static constexpr int kSpoolChunkBytes = 65536;
    static constexpr int kMultipartLineBytes = 65535;
    // Parts of a multipart body beyond this many are dropped, and so are
    // file parts beyond kMaxUploadedFiles (each holds an open file).
    static constexpr int kMaxMultipartParts = 256;
    static constexpr int kMaxUploadedFiles = 16;

    HttpRequest();
    virtual ~HttpRequest();
    HttpRequest(const HttpRequest &) = delete;
    HttpRequest &operator=(const HttpRequest &) = delete;

    // One parsing step with the bytes the socket has buffered: one line while
    // reading the first line or the headers, else a part of the body. Does
    // nothing once the message is complete or aborted.
    void readFromSocket(QTcpSocket *socket);

    Status getStatus() const { return m_status; }
    // The first line's words: for a reply "RTSP/1.0", the status code and
    // the one-word reason.
    QByteArray getMethod() const { return m_method; }
    QByteArray getPath() const { return urlDecode(m_path); }
    const QByteArray &getRawPath() const { return m_path; }
    QByteArray getVersion() const { return m_version; }

    // Header names match exactly as received; a name may hold several values,
    // the newest first.
    QByteArray getHeader(const QByteArray &name) const { return m_headers.value(name); }
    QList<QByteArray> getHeaders(const QByteArray &name) const { return m_headers.values(name); }
    QMultiMap<QByteArray, QByteArray> getHeaderMap() const { return m_headers; }

    QByteArray getParameter(const QByteArray &name) const { return m_parameters.value(name); }
    QList<QByteArray> getParameters(const QByteArray &name) const { return m_parameters.values(name); }
    QMultiMap<QByteArray, QByteArray> getParameterMap() const { return m_parameters; }

    // The body read so far: Content-Length bytes once complete.
    QByteArray getBody() const { return m_body; }

    QByteArray getCookie(const QByteArray &name) const { return m_cookies.value(name); }
    const QMap<QByteArray, QByteArray> &getCookieMap() const { return m_cookies; }

    // The uploaded file of a multipart field, open and at its start, or
    // null. The parser owns it and removes it when it is destroyed.
    QTemporaryFile *getUploadedFile(const QByteArray &fieldName) const;

    // '+' becomes a space, then each "%XY" becomes one byte; invalid escapes
    // stay as they are, and decoded bytes are not decoded again.
    static QByteArray urlDecode(const QByteArray &source);

private:
    bool readLine(QIODevice *socket, QByteArray *line);
    void readRequestLine(QIODevice *socket);
    void readHeader(QIODevice *socket);
    void readBody(QIODevice *socket);
    void readMultipartBody(QIODevice *socket);
    void parseMultipartParts();
    void decodeRequestParams();
    void extractCookies();

    QMultiMap<QByteArray, QByteArray> m_headers;
    QMultiMap<QByteArray, QByteArray> m_parameters;
    std::map<QByteArray, std::unique_ptr<QTemporaryFile>> m_uploads;
    QMap<QByteArray, QByteArray> m_cookies;
    QByteArray m_body;
    QByteArray m_method;
    QByteArray m_path;
    QByteArray m_version;
    Status m_status = waitRequestLine;
    int m_sizeLimit = kSizeLimitBytes;
    int m_multipartLimit = kMultipartLimitBytes;
    qint64 m_bytesCounted = 0;
    qint64 m_declaredLength = 0;
    QByteArray m_lastHeaderName;
    QByteArray m_boundary;
    std::unique_ptr<QTemporaryFile> m_spoolFile; // made when a multipart body begins
    QByteArray m_partialLine;
    bool m_lineTooLong = false; // a line cannot end within the size limit
};

// The parser's version text, "1.6.1".
const char *httpParserVersion();
