// Sharing a local file with the connected receiver, in one call: the file
// server is started once, serves the file to that receiver only, and the
// receiver is told on its command port where to fetch it and its type.
// GUI thread; nothing here waits (see FileServer, FileShareAnnouncer).
#pragma once

#include "fileexchange/FileServer.h"
#include "fileexchange/FileShareAnnouncer.h"

#include <QObject>
#include <QString>

class FileShareSession : public QObject
{
    Q_OBJECT
public:
    explicit FileShareSession(quint16 firstPort = FileServer::kFirstPort, QObject *parent = nullptr);

    FileServer *server() { return &m_server; }
    FileShareAnnouncer *announcer() { return &m_announcer; }

    // The file picked by the user: starts the server unless it runs, shares
    // the file with the receiver and announces it (announced() or
    // announceFailed() follow). False, logged, when the server cannot start
    // or the file cannot be shared; nothing is sent then.
    bool shareFile(const QString &receiverIp, const QString &localPath);
    // At disconnect: closes the command-port connection, forgets the shares
    // and the receiver. The server keeps its port.
    void endSession();

signals:
    void announced();
    void announceFailed(const QString &reason);

private:
    FileServer m_server;
    FileShareAnnouncer m_announcer;
};
