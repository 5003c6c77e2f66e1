/*
 * Reads text from a TCP connection on a thread of its own and clears needReconnect when the text
 * holds the stop command. The constructor hands itself and the socket to the new thread before
 * starting it; run() works there until the event loop ends, then deletes the socket. Bytes go from
 * readyRead through getMessage to takeText, which emits SignalStateMessag for each message, and
 * dealStateMessage acts on that.
 */
#include "cast/MirrorStateManager.h"

#include "app/QsLog.h"
#include "app/WorkerThread.h"
#include "app/socketPortTool.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <exception>

namespace {

const QByteArray kStopMirror = QByteArrayLiteral("STOP_MIRROR");

// Text for the log: at most kLoggedTextChars characters, control bytes shown
// as escapes, so a peer cannot forge log lines.
QString loggable(const QByteArray &bytes)
{
    QString out;
    // A UTF-8 character takes at most four bytes, so 800 bytes are enough for 200 characters and a
    // long input is not decoded whole.
    const QString text = QString::fromUtf8(bytes.left(MirrorStateManager::kLoggedTextChars * 4));
    for (const QChar c : text) {
        if (out.size() >= MirrorStateManager::kLoggedTextChars) {
            out += QStringLiteral("...");
            break;
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

MirrorStateManager::MirrorStateManager(const QString &host, int port)
    : QThread(nullptr)
    , m_host(host)
    , m_port(quint16(port >= 0 ? port : socketPortTool::getInstance()->getMirrorStatePort()))
{
    setObjectName(QStringLiteral("MirrorState"));
    // Has no parent, because Qt refuses to move a child object to another thread; run() deletes it
    // instead.
    m_socket = new QTcpSocket();
    moveToThread(this);
    m_socket->moveToThread(this);
    start();
    QLOG_DEBUG() << "MirrorStateManager::MirrorStateManager" << "port" << m_port;
}

MirrorStateManager::~MirrorStateManager()
{
    // The thread must be over before the members it uses are destroyed.
    quit();
    wait();
}

void MirrorStateManager::run()
{
    workerthread::prepareThisThread();
    try {
        work();
    } catch (...) {
        qWarning("(%p): an uncatched exception occured in the thread", static_cast<void *>(this));
    }
    if (m_socket) {
        m_socket->close();
        delete m_socket;
        m_socket = nullptr;
    }
    QLOG_DEBUG() << "MirrorStateManager thread stopped";
}

void MirrorStateManager::work()
{
    // Returns at once; the connection is made while exec() runs, so the signals connected below
    // are in place in time. The host must be a numeric address, as QHostAddress looks up no names.
    m_socket->connectToHost(QHostAddress(m_host), m_port, QIODevice::ReadWrite);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &MirrorStateManager::getMessage);
    connect(this, &MirrorStateManager::SignalStateMessag, this, &MirrorStateManager::dealStateMessage);
    exec();
}

void MirrorStateManager::getMessage()
{
    if (!m_socket || m_socket->bytesAvailable() <= 0)
        return;
    takeText(m_socket->readAll());
}

void MirrorStateManager::takeText(const QByteArray &bytes)
{
    m_pending.append(bytes);
    int start = 0;
    for (int end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', start)) {
        const QByteArray line = m_pending.mid(start, end - start + 1);
        start = end + 1;
        // The line still carries its line break, hence the one byte more.
        if (line.size() > kMaxLineBytes + 1) {
            QLOG_WARN() << "MirrorStateManager: dropped a line of" << line.size() << "bytes from"
                        << m_host << m_port;
            // The command counts even in a line too long to pass on, but then it is sent alone,
            // without the text around it.
            if (line.contains(kStopMirror))
                emit SignalStateMessag(QString::fromLatin1(kStopMirror));
            continue;
        }
        QLOG_DEBUG() << "Receive command: " << loggable(line);
        emit SignalStateMessag(QString::fromUtf8(line));
    }
    m_pending.remove(0, start);
    // Text without a line break is a message as well once it holds the
    // command; a split command is found when its second half arrives.
    if (m_pending.contains(kStopMirror)) {
        QLOG_DEBUG() << "Receive command: " << loggable(m_pending);
        emit SignalStateMessag(QString::fromUtf8(m_pending));
        // Without this the next read would find the same command again and report it twice.
        m_pending.clear();
    } else if (m_pending.size() > kMaxLineBytes) {
        // The command is 11 bytes long, so its last 10 possible bytes are kept: of 4100 bytes 4090
        // are dropped, and a tail of "STOP_MIR" still becomes the command when "ROR" arrives.
        QLOG_WARN() << "MirrorStateManager: dropped" << m_pending.size() - (kStopMirror.size() - 1)
                    << "bytes without a line break from" << m_host << m_port;
        // Keep what could be the start of a command.
        m_pending = m_pending.right(kStopMirror.size() - 1);
    }
}

void MirrorStateManager::dealStateMessage(QString cmd)
{
    if (cmd.contains(QLatin1String("STOP_MIRROR")))
        needReconnect = 0;
}
