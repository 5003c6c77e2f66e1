// The PC's web server for files the user shares with the connected receiver.
// It serves nothing but the files shared since the last clearShares(), each
// at exactly the path announced to the receiver (FileExchange::announcedPath),
// and only to the receiver's address; there is no document folder, so no
// listing and no other file. Any other request gets 403 or 404.
//
// The server starts once, on the first free port from the first port asked
// for, and keeps that port until the object is destroyed.
//
// Threads: the public calls are made on one thread (the GUI thread); the
// server answers requests on its own threads, which read the shares and the
// receiver's address under a mutex.
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

struct mg_connection;
struct mg_context;

class FileServer
{
public:
    static constexpr quint16 kFirstPort = 8989;
    // How many ports after the first one are tried before giving up.
    static constexpr int kPortAttempts = 100;

    explicit FileServer(quint16 firstPort = kFirstPort);
    ~FileServer();

    FileServer(const FileServer &) = delete;
    FileServer &operator=(const FileServer &) = delete;

    // Starts the server unless it runs. False (logged) when no port of the
    // range could be bound.
    bool start();
    bool isRunning() const { return m_context != nullptr; }
    // The listening port once started; the first port asked for before.
    quint16 port() const { return m_port; }

    // The only address allowed to fetch; empty allows nobody.
    void setReceiverAddress(const QString &address);
    // Shares a regular file, readable by the user, until clearShares(); returns
    // the announced path (starting with '/'), empty when the file cannot be
    // shared. The canonical path is what is served and announced.
    QByteArray shareFile(const QString &localPath);
    void clearShares();

private:
    struct Share
    {
        QString localPath;
        QString mimeType;
    };
    static int handleRequest(mg_connection *connection);
    static int logMessage(const mg_connection *connection, const char *message);
    int answer(mg_connection *connection);

    mg_context *m_context = nullptr;
    quint16 m_port;
    mutable QMutex m_mutex;
    QString m_receiver;                 // guarded by m_mutex
    QHash<QByteArray, Share> m_shares;  // decoded request path -> share; guarded
};
