/*
 * Joins the server and the announcer into one operation. The order in shareFile matters: the
 * server runs, knows the receiver and has the file in its table before the announcement starts, so
 * the receiver can fetch as soon as it is told.
 */
#include "fileexchange/FileShareSession.h"

#include "app/QsLog.h"
#include "fileexchange/FileExchange.h"

#include <QFileInfo>

FileShareSession::FileShareSession(quint16 firstPort, QObject *parent)
    : QObject(parent)
    , m_server(firstPort)
{
    connect(&m_announcer, &FileShareAnnouncer::announced, this, &FileShareSession::announced);
    connect(&m_announcer, &FileShareAnnouncer::announceFailed, this, &FileShareSession::announceFailed);
}

bool FileShareSession::shareFile(const QString &receiverIp, const QString &localPath)
{
    if (receiverIp.isEmpty()) {
        QLOG_WARN() << "FileShareSession: no receiver to share" << localPath << "with";
        return false;
    }
    if (!m_server.start())
        return false;
    // The served and the announced path are both the canonical one.
    const QString canonical = QFileInfo(localPath).canonicalFilePath();
    m_server.setReceiverAddress(receiverIp);
    if (canonical.isEmpty() || m_server.shareFile(canonical).isEmpty())
        return false;
    // The port is read after start(), which may have moved on: if 8989 could not be bound but 8990
    // could, the message must carry 8990.
    m_announcer.announce(receiverIp, FileExchange::authMessage(m_server.port()),
                         FileExchange::openFileMessage(canonical, FileExchange::mimeTypeForFile(canonical)));
    return true;
}

void FileShareSession::endSession()
{
    m_announcer.closeConnection();
    m_server.clearShares();
    m_server.setReceiverAddress(QString());
}
