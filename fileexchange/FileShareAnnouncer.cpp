/*
 * Runs each announcement on its own thread, which connects, sends the two messages and then holds
 * the connection until it closes or is cancelled. The owner and the thread share one Job, and
 * m_current marks the one whose result still counts. Results are queued back to the owner's
 * thread, where finish compares them with m_current, so that pointer needs no lock.
 */
#include "fileexchange/FileShareAnnouncer.h"

#include "app/QsLog.h"
#include "connect/ReceiverCommandPort.h"

#include <QThread>

// Filled in before the thread starts and only read by it afterwards. The exception is cancelled,
// which the owner sets while the thread runs and which is therefore atomic.
struct FileShareAnnouncer::Job
{
    QString host;
    quint16 port = 0;
    Timing timing;
    QByteArray auth;
    QByteArray openFile;
    QAtomicInt cancelled{0};
};

namespace {
// While the connection is only held open, the thread looks at the cancel
// flag on every wake-up of the port; this is only the longest single wait.
constexpr int kHoldSliceMs = 60000;
} // namespace

FileShareAnnouncer::FileShareAnnouncer(QObject *parent)
    : QObject(parent)
{
}

FileShareAnnouncer::~FileShareAnnouncer()
{
    // Cancelling must come before the waits: a thread that holds an open connection would
    // otherwise keep the destructor waiting.
    closeConnection();
    for (const QPointer<QThread> &thread : qAsConst(m_threads)) {
        if (thread)
            thread->wait();
    }
}

void FileShareAnnouncer::closeConnection()
{
    if (m_current) {
        // The flag ends the thread's work, and dropping the pointer makes finish ignore a result
        // that is already queued.
        m_current->cancelled.storeRelease(1);
        m_current.reset();
    }
}

void FileShareAnnouncer::announce(const QString &receiverIp, const QByteArray &authMessage,
                                  const QByteArray &openFileMessage)
{
    closeConnection();
    auto job = QSharedPointer<Job>::create();
    job->host = receiverIp;
    job->port = m_commandPort;
    job->timing = m_timing;
    job->auth = authMessage;
    job->openFile = openFileMessage;
    m_current = job;

    QPointer<FileShareAnnouncer> self(this);
    QThread *thread = QThread::create([job, self] { run(job, self); });
    thread->setObjectName(QStringLiteral("FileShareAnnouncer"));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Finished threads delete themselves and leave null pointers here. Going backwards keeps the
    // indexes still to be visited right after a removal.
    for (int i = m_threads.size() - 1; i >= 0; --i) {
        if (!m_threads.at(i))
            m_threads.removeAt(i);
    }
    m_threads.append(thread);
    thread->start();
}

void FileShareAnnouncer::run(const QSharedPointer<Job> &job, QPointer<FileShareAnnouncer> owner)
{
    auto report = [&](bool ok, const QString &reason) {
        if (!owner)
            return;
        QMetaObject::invokeMethod(
            owner.data(), [owner, job, ok, reason] { if (owner) owner->finish(job, ok, reason); },
            Qt::QueuedConnection);
    };

    ReceiverCommandPort port(job->host, job->port, &job->cancelled);
    QLOG_INFO() << "CONNECT" << job->port << job->host;
    if (!port.connectToReceiver(job->timing.connectMs)) {
        report(false, port.errorString());
        return;
    }
    // The first step that fails or is cancelled skips the rest, so the open-file message never
    // goes out without the auth message before it.
    if (!port.send(job->auth, job->timing.sendMs) || !port.idle(job->timing.gapMs)
        || !port.send(job->openFile, job->timing.sendMs)) {
        report(false, port.isCancelled() ? QStringLiteral("cancelled")
                                         : QStringLiteral("the receiver closed the command port"));
        return;
    }
    QLOG_INFO() << "send openfile " << QString::fromUtf8(job->openFile);
    report(true, QString());
    while (port.idle(kHoldSliceMs)) {
    }
    QLOG_DEBUG() << "FileShareAnnouncer: command port to" << job->host << "closed";
}

void FileShareAnnouncer::finish(const QSharedPointer<Job> &job, bool ok, const QString &reason)
{
    // A replaced or closed share reports nothing more.
    if (job != m_current)
        return;
    // After success m_current stays set, because closeConnection() needs it to end the connection
    // that is still held.
    if (ok) {
        emit announced();
        return;
    }
    QLOG_WARN() << "FileShareAnnouncer: share not announced to" << job->host << ":" << reason;
    m_current.reset();
    emit announceFailed(reason);
}
