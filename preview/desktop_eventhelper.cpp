#include "preview/desktop_eventhelper.h"

#include "app/QsLog.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointF>
#include <QSize>
#include <QTcpSocket>
#include <QWidget>

#include <chrono>
#include <memory>

namespace {

constexpr int kIdleWaitMs = 5;
constexpr int kConnectSliceMs = 50;

// The move limit's clock and the time of the last sent move, process-wide.
QMutex &moveMutex()
{
    static QMutex mutex;
    return mutex;
}
std::function<qint64()> &moveClock()
{
    static std::function<qint64()> clock;
    return clock;
}
bool s_moveStarted = false;
qint64 s_lastMoveMs = 0;

qint64 steadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QByteArray line(const QByteArray &text)
{
    return text + "\r\n";
}

QByteArray number(int value)
{
    return line(QByteArray::number(value));
}

// A queued message for the log: its command word and its size. The rest
// may be text typed to the receiver (a password in a login form there) or
// the keys of it.
QByteArray loggedMessage(const QByteArray &message)
{
    const int end = message.indexOf("\r\n");
    return message.left(end < 0 ? message.size() : end) + ", " + QByteArray::number(message.size()) + " bytes";
}

} // namespace

desktop_eventhelper::desktop_eventhelper(const QString &ip, quint16 port)
    : m_ip(ip)
    , m_port(port)
{
    setObjectName(QStringLiteral("desktop_eventhelper"));
    QLOG_DEBUG() << "desktop_eventhelper::desktop_eventhelper";
}

desktop_eventhelper::~desktop_eventhelper()
{
    stopThread();
}

bool desktop_eventhelper::toReceiverPoint(const QPointF &local, const QSize &view, QPoint *point)
{
    if (view.width() <= 0 || view.height() <= 0)
        return false;
    const QPoint rounded = local.toPoint();
    // 64-bit products so a point far outside the view cannot overflow; the
    // quotient truncates toward zero as 32-bit arithmetic would.
    const qint64 x = qint64(rounded.x()) * kReceiverWidth / view.width();
    const qint64 y = qint64(rounded.y()) * kReceiverHeight / view.height();
    *point = QPoint(int(x), int(y));
    return true;
}

void desktop_eventhelper::setMonotonicClock(std::function<qint64()> clock)
{
    QMutexLocker lock(&moveMutex());
    moveClock() = std::move(clock);
    s_moveStarted = false;
}

bool desktop_eventhelper::takeMoveSlot()
{
    QMutexLocker lock(&moveMutex());
    const qint64 now = moveClock() ? moveClock()() : steadyNowMs();
    if (!s_moveStarted) {
        s_moveStarted = true;
        s_lastMoveMs = now;
    }
    if (now - s_lastMoveMs < kMoveIntervalMs)
        return false;
    s_lastMoveMs = now;
    return true;
}

void desktop_eventhelper::enqueue(const QByteArray &message)
{
    QMutexLocker lock(&m_queueMutex);
    if (hasEnded()) {
        QLOG_DEBUG() << "desktop_eventhelper: not connected, dropped" << loggedMessage(message).constData();
        return;
    }
    m_queue.push_back(message);
    QLOG_DEBUG() << "desktop_eventhelper: queued" << loggedMessage(message).constData();
    m_queueReady.wakeOne();
}

void desktop_eventhelper::clearDraw()
{
    enqueue(line("CLEAR") + line("true") + line(QByteArray()));
}

void desktop_eventhelper::keySendEvent(int code)
{
    // The key belongs to what is typed (Delete, Enter): not logged.
    QLOG_DEBUG() << "desktop_eventhelper::keySendEvent";
    enqueue(line("KEYEVENT") + number(code) + line(QByteArray()));
}

void desktop_eventhelper::sendNavigationKey(int code)
{
    enqueue(line("KEYEVENT") + number(code));
}

void desktop_eventhelper::sendInputContentEvent(const QString &text)
{
    QLOG_DEBUG() << "desktop_eventhelper::sendInputContentEvent" << text.size() << "characters";
    // The count is in UTF-16 code units, the text goes out as UTF-8. A line
    // end inside the text would end the message early and make the rest of
    // the text a command of its own, so the lines go out one by one with the
    // Enter key between them: one queue entry, in order.
    QByteArray message;
    QString piece;
    auto flushPiece = [&] {
        if (!piece.isEmpty())
            message += line("CONTENT") + number(1) + line(QByteArray::number(piece.size()) + ' ' + piece.toUtf8())
                       + line(QByteArray());
        piece.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            flushPiece();
            message += line("KEYEVENT") + number(kEnterKey) + line(QByteArray());
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (!c.isNull()) {
            piece += c;
        }
    }
    flushPiece();
    if (!message.isEmpty())
        enqueue(message);
}

void desktop_eventhelper::queuePoint(const char *command, int action, const QWidget *view,
                                     const QMouseEvent *event, bool paint)
{
    QPoint point;
    if (!view || !event || !toReceiverPoint(event->localPos(), view->size(), &point)) {
        QLOG_DEBUG() << "desktop_eventhelper: empty view," << command << "not sent";
        return;
    }
    if (paint) {
        enqueue(line(command) + line(QByteArray::number(action) + ' ' + QByteArray::number(point.x()) + ' '
                                     + QByteArray::number(point.y()))
                + line(QByteArray()));
    } else {
        enqueue(line(command) + number(action)
                + line('{' + QByteArray::number(point.x()) + ',' + QByteArray::number(point.y()) + '}'));
    }
}

void desktop_eventhelper::sendMousePressEvent(const QWidget *view, const QMouseEvent *event)
{
    queuePoint("MIRRORTOUCHEVENT", 0, view, event, false);
}

void desktop_eventhelper::sendMouseMoveEvent(const QWidget *view, const QMouseEvent *event)
{
    QPoint point;
    if (!view || !event || !toReceiverPoint(event->localPos(), view->size(), &point))
        return;
    if (!takeMoveSlot())
        return;
    queuePoint("MIRRORTOUCHEVENT", 2, view, event, false);
}

void desktop_eventhelper::sendMouseReleaseEvent(const QWidget *view, const QMouseEvent *event)
{
    if (event && event->button() == Qt::RightButton) {
        // A right click stands for a long press.
        QPoint point;
        if (!view || !toReceiverPoint(event->localPos(), view->size(), &point))
            return;
        enqueue(line("SWICHEVENT") + number(1) + line(QByteArray()) + line("TOUCHLOGNPRESS")
                + line('{' + QByteArray::number(point.x()) + ',' + QByteArray::number(point.y()) + '}'));
        return;
    }
    queuePoint("MIRRORTOUCHEVENT", 1, view, event, false);
}

void desktop_eventhelper::sendPaintPressEvent(const QWidget *view, const QMouseEvent *event)
{
    queuePoint("PAINT_MSG", 0, view, event, true);
}

void desktop_eventhelper::sendPaintMoveEvent(const QWidget *view, const QMouseEvent *event)
{
    queuePoint("PAINT_MSG", 2, view, event, true);
}

void desktop_eventhelper::sendPaintReleaseEvent(const QWidget *view, const QMouseEvent *event)
{
    queuePoint("PAINT_MSG", 1, view, event, true);
}

void desktop_eventhelper::sendPenStyleEvent(int rgba, int width)
{
    enqueue(line("PEN_STYLE") + number(rgba) + number(width) + line(QByteArray()));
}

void desktop_eventhelper::sendDrawEvent(bool on)
{
    enqueue(line("DRAW") + number(on ? 1 : 0) + line(QByteArray()));
}

void desktop_eventhelper::sendStartTvMirror()
{
    enqueue(line("TVMirrorStart") + number(0));
}

void desktop_eventhelper::sendStopTvMirror()
{
    QLOG_DEBUG() << "desktop_eventhelper::sendStopTvMirror";
    enqueue(line("TVMirrorStop") + number(0));
}

void desktop_eventhelper::run()
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(m_ip, m_port, QIODevice::ReadWrite);
    // The connect wait is cut in slices so a stop need not wait it out.
    QElapsedTimer clock;
    clock.start();
    bool connected = false;
    while (keepRunning() && clock.elapsed() < kConnectTimeoutMs) {
        if (socket->waitForConnected(kConnectSliceMs)) {
            connected = true;
            break;
        }
        if (socket->state() == QAbstractSocket::UnconnectedState)
            break;   // refused or unreachable: no point waiting longer
    }
    if (!connected) {
        QLOG_DEBUG() << "eventHelper Connect 8121 failed!" << m_ip << m_port;
    } else {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        for (;;) {
            QByteArray message;
            {
                QMutexLocker lock(&m_queueMutex);
                if (m_queue.empty()) {
                    if (!keepRunning())
                        break;
                    m_queueReady.wait(&m_queueMutex, kIdleWaitMs);
                    continue;
                }
                message = std::move(m_queue.front());
                m_queue.pop_front();
            }
            socket->write(message);
            socket->flush();
            socket->waitForBytesWritten(kWriteWaitMs);
        }
    }
    {
        QMutexLocker lock(&m_queueMutex);
        m_ended.storeRelease(1);
        m_queue.clear();
    }
    socket->close();
    socket.reset();
    QLOG_DEBUG() << "desktop_event thread exit.";
}
