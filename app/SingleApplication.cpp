/*
 * Makes the first copy of the program the primary and lets later copies reach it over a local
 * socket. The constructor decides under the lock of a shared block whether this copy becomes the
 * primary, runs on as a numbered secondary, or announces itself and exits. A sender opens with a
 * handshake of block name, type, number and checksum; the primary checks it, then collects the
 * bytes that follow for each socket in m_pending and emits them as one message after a pause or at
 * the disconnect.
 */
#include "app/SingleApplication.h"
#include "app/SingleApplication_p.h"

#include "platform/InstanceBlock.h"
#include "platform/InstanceLock.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <cstdlib>

SingleApplicationPrivate::SingleApplicationPrivate(SingleApplication *q, int opts)
    : application(q)
    , options(opts)
{
}

SingleApplicationPrivate::~SingleApplicationPrivate()
{
    if (socket) {
        socket->close();
        delete socket;
        socket = nullptr;
    }
    // The server goes and the primary role is released under one lock, so a copy starting now sees
    // either a running primary or none.
    if (memory && memory->lock()) {
        if (server) {
            server->close();
            delete server;
            server = nullptr;
            memory->releasePrimary();
        }
        memory->unlock();
    }
}

QString SingleApplicationPrivate::makeBlockName(int)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("SingleApplication", 17);
    hash.addData("ZelmorScreenShareApp", 20);
    // Base64 may contain a slash, which would split the socket's path in serverPath().
    return QString::fromLatin1(hash.result().toBase64()).replace(QLatin1Char('/'),
                                                                  QLatin1Char('_'));
}

QByteArray SingleApplicationPrivate::checksumText(quint16 checksum)
{
    // The checksum as a base-256 numeral, most significant digit first,
    // each digit d written as d + '0' below ten, else as d + 0x57 (mod 256).
    QByteArray digits;
    quint32 value = checksum;
    // 5 gives the one byte '5'; 0x0A41 gives 0x61 (10 + 0x57), then 0x98 (0x41 + 0x57). The body
    // runs at least once, so 0 gives '0' and not an empty text.
    do {
        const quint32 d = value % 256;
        digits.prepend(char(d < 10 ? d + 0x30 : (d + 0x57) % 256));
        value /= 256;
    } while (value != 0);
    return digits;
}

QByteArray SingleApplicationPrivate::handshake(const QString &name, char type, quint32 instanceNumber)
{
    QByteArray bytes = name.toLatin1();
    bytes.append(type);
    char id[4];
    qToLittleEndian<quint32>(instanceNumber, id);
    bytes.append(id, 4);
    bytes.append(checksumText(qChecksum(bytes.constData(), uint(bytes.size()))));
    return bytes;
}

QString SingleApplicationPrivate::serverPath() const
{
    // A full path in the user's own runtime folder keeps the channel per user.
    return platform::userRuntimeDir() + QLatin1Char('/') + blockName;
}

void SingleApplicationPrivate::startAsPrimary(bool reset)
{
    // A primary that crashed leaves its socket file behind, and listen() would fail on it.
    QLocalServer::removeServer(serverPath());
    server = new QLocalServer();
    server->setSocketOptions((options & SingleApplication::User) ? QLocalServer::UserAccessOption
                                                                  : QLocalServer::WorldAccessOption);
    if (!server->listen(serverPath()))
        qWarning() << "SingleApplication: cannot listen on" << serverPath() << server->errorString();
    connect(server, &QLocalServer::newConnection, this,
            &SingleApplicationPrivate::slotConnectionEstablished);
    memory->claimPrimary();
    // Taking over a block that is not fresh keeps the count: with numbers 1 and 2 handed out, the
    // next secondary gets 3.
    if (reset)
        memory->setSecondaryCount(0);
    instanceNumber = 0;
}

// Reports nothing back: callers look at the socket's state. The socket object exists after any
// call, which sendMessage() relies on.
void SingleApplicationPrivate::connectToPrimaryServer(int timeoutMs, char connectionType)
{
    if (!socket)
        socket = new QLocalSocket();
    if (socket->state() == QLocalSocket::ConnectedState)
        return;
    if (socket->state() == QLocalSocket::UnconnectedState
        || socket->state() == QLocalSocket::ClosingState)
        socket->connectToServer(serverPath(), QIODevice::ReadWrite);
    if (socket->state() == QLocalSocket::ConnectingState)
        socket->waitForConnected(timeoutMs);
    // The command may hold a password: it goes to a copy of this user only.
    if (socket->state() == QLocalSocket::ConnectedState
        && !platform::localPeerIsSameUser(socket->socketDescriptor())) {
        qWarning() << "SingleApplication: the copy listening on" << serverPath() << "runs as another user";
        socket->abort();
        return;
    }
    if (socket->state() == QLocalSocket::ConnectedState) {
        socket->write(handshake(blockName, connectionType, instanceNumber));
        socket->flush();
        // Waits for the bytes here, since the constructor may exit right after, with no event loop
        // run to send them.
        socket->waitForBytesWritten(timeoutMs);
    }
}

void SingleApplicationPrivate::slotConnectionEstablished()
{
    QLocalSocket *next = server->nextPendingConnection();
    if (!next)
        return;
    // The socket is reachable by this user only; the peer's credentials
    // confirm it, in case the folder or the socket file was opened up.
    if (!platform::localPeerIsSameUser(next->socketDescriptor())) {
        qWarning() << "SingleApplication: dropped a connection from another user";
        next->abort();
        delete next;
        return;
    }

    // The handshake: name, type, id and checksum text, read within 100 ms.
    QDeadlineTimer deadline(100);
    // One deadline for all the pieces: if the name took 70 ms, the rest have 30. The wait blocks
    // the event loop, so the deadline also bounds how long a silent peer can hold it up.
    auto waitFor = [&](qint64 bytes) {
        while (next->bytesAvailable() < bytes && !deadline.hasExpired())
            if (!next->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                break;
        return next->bytesAvailable() >= bytes;
    };

    const QByteArray expectedName = blockName.toLatin1();
    bool valid = false;
    char type = 0;
    quint32 id = 0;
    if (waitFor(expectedName.size()) && next->read(expectedName.size()) == expectedName
        && waitFor(1)) {
        next->getChar(&type);
        if ((type == NewInstance || type == SecondaryInstance || type == Reconnect) && waitFor(4)) {
            const QByteArray idBytes = next->read(4);
            id = qFromLittleEndian<quint32>(idBytes.constData());
            const QByteArray sent = expectedName + type + idBytes;
            const QByteArray sum = checksumText(qChecksum(sent.constData(), uint(sent.size())));
            // The checksum text is one or two bytes long, so its length is taken from the expected
            // one. What follows it stays in the socket as message bytes.
            valid = waitFor(sum.size()) && next->read(sum.size()) == sum;
        }
    }
    if (!valid) {
        next->close();
        delete next;
        return;
    }

    connect(next, &QLocalSocket::readyRead, this, [this, next, id] { slotDataAvailable(next, id); });
    connect(next, &QLocalSocket::disconnected, this,
            [this, next, id] { slotClientConnectionClosed(next, id); });
    m_pending.insert(next, Pending());

    if (type == NewInstance || (type == SecondaryInstance && (options & SingleApplication::SecondaryNotification)))
        emit application->instanceStarted();
    // Bytes or a disconnect that came during the handshake were signalled before the slots were
    // connected, so both are checked by hand. A copy that announces itself and exits may be gone
    // by now.
    if (next->bytesAvailable() > 0)
        slotDataAvailable(next, id);
    if (next->state() != QLocalSocket::ConnectedState)
        slotClientConnectionClosed(next, id);
}

void SingleApplicationPrivate::slotDataAvailable(QLocalSocket *from, quint32 instanceId)
{
    auto it = m_pending.find(from);
    if (it == m_pending.end())
        return;
    it->bytes.append(from->readAll());
    if (it->bytes.size() > kMaxMessageBytes) {
        qWarning() << "SingleApplication: message from copy" << instanceId << "is too long, dropped";
        // Emptied before abort(), whose disconnected signal can run slotClientConnectionClosed():
        // that must find nothing to deliver. The slot also removes the entry, so the iterator is
        // not to be used afterwards.
        it->bytes.clear();
        from->abort();
        return;
    }
    // Senders keep the connection open until they exit; a silent sender's
    // message is taken as complete after a short pause.
    if (!it->idle) {
        it->idle = new QTimer(from);
        it->idle->setSingleShot(true);
        connect(it->idle, &QTimer::timeout, this, [this, from, instanceId] { deliver(from, instanceId); });
    }
    // Each arrival restarts the pause, so pieces closer together than kMessageIdleMs become one
    // message.
    it->idle->start(kMessageIdleMs);
}

void SingleApplicationPrivate::slotClientConnectionClosed(QLocalSocket *from, quint32 instanceId)
{
    if (!m_pending.contains(from))
        return;
    if (from->bytesAvailable() > 0)
        m_pending[from].bytes.append(from->readAll());
    deliver(from, instanceId);
    m_pending.remove(from);
    // Not deleted at once: the socket may be the one whose signal is being handled.
    from->deleteLater();
}

void SingleApplicationPrivate::deliver(QLocalSocket *from, quint32 instanceId)
{
    auto it = m_pending.find(from);
    if (it == m_pending.end() || it->bytes.isEmpty())
        return;
    // Taken out and cleared before the emit, since a slot may run an event loop in which more data
    // arrives or the entry goes.
    const QByteArray message = it->bytes;
    it->bytes.clear();
    if (it->idle)
        it->idle->stop();
    emit application->receivedMessage(instanceId, message);
}

SingleApplication::SingleApplication(int &argc, char *argv[], bool allowSecondary, int options,
                                     int timeoutMs)
    : QApplication(argc, argv)
    , d(new SingleApplicationPrivate(this, options))
{
    d->blockName = SingleApplicationPrivate::makeBlockName(timeoutMs);
    d->memory = platform::createInstanceBlock(d->blockName);

    bool fresh = false;
    if (d->memory->join(&fresh) && d->memory->lock()) {
        // Tested and claimed under one lock, so two copies started together cannot both become the
        // primary.
        if (!d->memory->primaryAlive()) {
            d->startAsPrimary(fresh);
            d->memory->unlock();
            return;
        }
        if (allowSecondary) {
            // Secondaries count from 1; 0 is the primary's number. The count is not lowered when a
            // secondary ends, so a number in use is not handed out again.
            const quint32 count = d->memory->secondaryCount() + 1;
            d->memory->setSecondaryCount(count);
            d->instanceNumber = count;
            if (options & SecondaryNotification)
                d->connectToPrimaryServer(timeoutMs, SingleApplicationPrivate::SecondaryInstance);
            d->memory->unlock();
            return;
        }
        d->memory->unlock();
    }

    d->connectToPrimaryServer(timeoutMs, SingleApplicationPrivate::NewInstance);
    // std::exit() does not destroy the object under construction, so the socket is closed here.
    // The private part's destructor takes the block's lock again, which is why it was released
    // above.
    delete d;
    d = nullptr;
    std::exit(0);
}

SingleApplication::~SingleApplication()
{
    delete d;
}

bool SingleApplication::isPrimary() const { return d->server != nullptr; }
bool SingleApplication::isSecondary() const { return d->server == nullptr; }
quint32 SingleApplication::instanceId() const { return d->instanceNumber; }

QString SingleApplication::blockName()
{
    return SingleApplicationPrivate::makeBlockName();
}

bool SingleApplication::sendMessage(const QByteArray &message, int timeoutMs)
{
    if (isPrimary()) {
        qDebug() << "::::::::::::sendMessage fail";
        return false;
    }
    // The Reconnect type keeps the primary from emitting instanceStarted(); a connection still
    // open is used again without a new handshake.
    d->connectToPrimaryServer(timeoutMs, SingleApplicationPrivate::Reconnect);
    if (d->socket->state() != QLocalSocket::ConnectedState)
        return false;
    d->socket->write(message);
    const bool flushed = d->socket->flush();
    d->socket->waitForBytesWritten(timeoutMs);
    return flushed;
}
