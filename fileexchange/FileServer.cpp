/*
 * Serves shared files over HTTP from civetweb's worker threads while the owner's thread changes
 * what is shared. shareFile stores an entry under the decoded announced path, and answer looks up
 * the request path as an exact key, so the file sent comes from the table and not from a path
 * built out of the request. Both sides use the receiver's address and the table, so each access to
 * them takes m_mutex. The lock is released before a reply is written, so a slow transfer does not
 * hold up the owner's thread.
 */
#include "fileexchange/FileServer.h"

#include "app/QsLog.h"
#include "fileexchange/FileExchange.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QMutexLocker>

#include <civetweb.h>

#include <cstring>
#include <mutex>

namespace {

constexpr char kWorkerThreads[] = "4";
// A receiver that stops reading or sending is dropped after this long.
constexpr char kRequestTimeoutMs[] = "30000";

void sendStatus(mg_connection *connection, int status, const char *text)
{
    mg_printf(connection,
              "HTTP/1.1 %d %s\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", status, text);
}

bool sameAddress(const QString &a, const char *b)
{
    const QHostAddress left(a);
    const QHostAddress right(QString::fromLatin1(b));
    return !left.isNull() && left.isEqual(right, QHostAddress::ConvertV4MappedToIPv4);
}

} // namespace

FileServer::FileServer(quint16 firstPort)
    : m_port(firstPort)
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mg_init_library(0); });
}

FileServer::~FileServer()
{
    // mg_stop returns after the worker threads have ended, so no request can still use the mutex
    // or the table when the members are destroyed.
    if (m_context)
        mg_stop(m_context);
}

bool FileServer::start()
{
    if (m_context)
        return true;
    mg_callbacks callbacks;
    // civetweb takes a null callback as not set, so the ones not assigned below must be zero.
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.begin_request = &FileServer::handleRequest;
    callbacks.log_message = &FileServer::logMessage;

    const quint16 first = m_port;
    // The sum is an int and cannot wrap round as a quint16 would: from 65530 the loop tries six
    // ports, up to 65535, then gives up.
    for (int attempt = 0; attempt < kPortAttempts && first + attempt <= 65535; ++attempt) {
        const QByteArray port = QByteArray::number(first + attempt);
        // No document root: civetweb serves no folder of its own, every
        // request goes through handleRequest.
        const char *options[] = {"listening_ports", port.constData(),
                                 "num_threads", kWorkerThreads,
                                 "request_timeout_ms", kRequestTimeoutMs,
                                 "enable_directory_listing", "no",
                                 "enable_keep_alive", "no",
                                 nullptr};
        m_context = mg_start(&callbacks, this, options);
        if (m_context) {
            // m_port changes only on success, so a later start() after a failure tries the same
            // range again.
            m_port = quint16(first + attempt);
            QLOG_INFO() << "FileServer listens on port" << m_port;
            return true;
        }
        QLOG_DEBUG() << "FileServer: port" << port << "is taken";
    }
    QLOG_ERROR() << "FileServer: no free port from" << first << "in" << kPortAttempts << "tries";
    return false;
}

void FileServer::setReceiverAddress(const QString &address)
{
    QMutexLocker lock(&m_mutex);
    m_receiver = address;
}

QByteArray FileServer::shareFile(const QString &localPath)
{
    const QFileInfo info(localPath);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !info.isFile() || !info.isReadable()) {
        QLOG_WARN() << "FileServer: cannot share" << localPath << "(not a readable file)";
        return QByteArray();
    }
    const QByteArray path = FileExchange::announcedPath(canonical);
    QMutexLocker lock(&m_mutex);
    // civetweb hands over the request path with its escapes decoded.
    m_shares.insert(QByteArray::fromPercentEncoding(path),
                    Share{canonical, FileExchange::mimeTypeForFile(canonical)});
    // The caller gets the escaped form, while the table key is decoded: a path announced as
    // /My%20film.mp4 is found under /My film.mp4. Sharing the same file again replaces its entry.
    return path;
}

void FileServer::clearShares()
{
    QMutexLocker lock(&m_mutex);
    // A request that has already copied its entry still finishes; later ones get 404.
    m_shares.clear();
}

int FileServer::handleRequest(mg_connection *connection)
{
    // civetweb calls a plain function, so the object comes back through the user data given to
    // mg_start.
    auto *self = static_cast<FileServer *>(mg_get_user_data(mg_get_context(connection)));
    return self->answer(connection);
}

int FileServer::answer(mg_connection *connection)
{
    const mg_request_info *request = mg_get_request_info(connection);
    const char *method = request->request_method ? request->request_method : "";
    const char *uri = request->local_uri_raw ? request->local_uri_raw : "";

    Share share;
    bool allowed = false;
    bool found = false;
    {
        // The entry is copied under the lock, so it stays valid if clearShares() runs while the
        // file is being sent.
        QMutexLocker lock(&m_mutex);
        allowed = sameAddress(m_receiver, request->remote_addr);
        const auto it = m_shares.constFind(QByteArray(uri));
        found = it != m_shares.constEnd();
        if (found)
            share = it.value();
    }
    // The address is tested before the method and the path, so other machines get 403 whether or
    // not the path is shared.
    if (!allowed) {
        QLOG_WARN() << "FileServer: refused" << method << "from" << request->remote_addr
                    << "(not the connected receiver)";
        sendStatus(connection, 403, "Forbidden");
        return 403;
    }
    if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
        sendStatus(connection, 405, "Method Not Allowed");
        return 405;
    }
    // The file may have been removed since it was shared, so its presence is tested again for each
    // request.
    if (!found || !QFileInfo(share.localPath).isFile()) {
        QLOG_WARN() << "FileServer: nothing shared at the requested path, from" << request->remote_addr;
        sendStatus(connection, 404, "Not Found");
        return 404;
    }
    QLOG_INFO() << "FileServer: sends" << share.localPath << "to" << request->remote_addr;
    const QByteArray local = share.localPath.toUtf8();
    const QByteArray mime = share.mimeType.isEmpty() ? QByteArrayLiteral("application/octet-stream")
                                                     : share.mimeType.toUtf8();
    mg_send_mime_file(connection, local.constData(), mime.constData());
    return 200;
}

int FileServer::logMessage(const mg_connection *, const char *message)
{
    QLOG_WARN() << "FileServer:" << message;
    // A non-zero result tells civetweb that the message is handled, so it does not log it as well.
    return 1;
}
