#include "connect/PasswordCheck.h"

#include "app/QsLog.h"
#include "connect/ReceiverCommandPort.h"

#include <QThread>

PasswordCheck::PasswordCheck(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<PasswordCheck::Result>("PasswordCheck::Result");
}

PasswordCheck::~PasswordCheck()
{
    // m_threads joins the running checks once this body has cancelled them.
    cancel();
}

int PasswordCheck::liveThreads() const
{
    return m_threads.live();
}

PasswordCheck::Result PasswordCheck::runCheck(const QString &host, quint16 port, const QString &password,
                                              const Timings &timings, const QAtomicInt *cancelFlag)
{
    ReceiverCommandPort commandPort(host, port, cancelFlag);
    if (!commandPort.connectToReceiver(timings.connectMs)) {
        QLOG_DEBUG() << "PasswordCheck: no connection to" << host << port << commandPort.errorString();
        return Result::NoConnection;
    }
    QLOG_DEBUG() << "start send password...";
    ReceiverCommandPort::ReplyStatus status = ReceiverCommandPort::ReplyStatus::NotConnected;
    const QString reply = commandPort.exchange(ReceiverCommandPort::passwordCheckRequest(password), timings.replyMs,
                                               ReceiverCommandPort::ReplyKind::PasswordCheck, &status);
    QLOG_DEBUG() << "ret:" << (reply.isEmpty() ? 0 : 1);
    // The reply is the receiver's short status text; it never holds the password.
    QLOG_DEBUG() << "PasswordCheck reply from" << host << reply.left(200);
    commandPort.close();
    if (reply.isEmpty())
        return Result::NoReply;
    return ReceiverCommandPort::isPasswordAccepted(reply) ? Result::Confirmed : Result::Refused;
}

int PasswordCheck::start(const QString &host, const QString &password)
{
    cancel();
    m_lastId = (m_lastId % 0x7FFFFFFF) + 1;
    const int id = m_lastId;
    m_currentId = id;
    m_cancel = QSharedPointer<QAtomicInt>::create(0);

    const QSharedPointer<QAtomicInt> cancelFlag = m_cancel;
    const quint16 port = m_port;
    const Timings timings = m_timings;
    QPointer<PasswordCheck> self(this);
    m_threads.start(QStringLiteral("PasswordCheck"), [self, id, host, port, password, timings, cancelFlag] {
        const Result result = runCheck(host, port, password, timings, cancelFlag.data());
        if (self)
            QMetaObject::invokeMethod(self.data(), [self, id, result] { if (self) self->deliver(id, result); },
                                      Qt::QueuedConnection);
    });
    return id;
}

void PasswordCheck::cancel()
{
    if (m_cancel)
        m_cancel->storeRelease(1);
    m_cancel.reset();
    m_currentId = 0;
}

void PasswordCheck::deliver(int checkId, Result result)
{
    if (checkId != m_currentId) {
        QLOG_DEBUG() << "PasswordCheck: result of an earlier check" << checkId << "dropped";
        return;
    }
    m_currentId = 0;
    m_cancel.reset();
    emit finished(checkId, result == Result::Confirmed, result);
}
