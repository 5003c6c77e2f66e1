/*
 * Turns the state of the cursor into datagrams: the picture is fetched when needed, its corner is
 * worked out from the pointer, mapped into the captured area, encoded and sent. Socket, watch and
 * cached picture are locals of doWork and live on its thread, while pause, capture window and stop
 * request reach the loop through atomics. A stop is a handshake: stopSendMouse sets m_stopRequest,
 * and doWork sets it back to 0 when it has finished.
 */
#include "cast/desktop_mouse.h"

#include "app/QsLog.h"
#include "app/WorkerThread.h"
#include "cast/CursorDatagram.h"
#include "platform/CursorImage.h"
#include "platform/WindowState.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QUdpSocket>

desktop_mouse::desktop_mouse(const QByteArray &host, quint16 port, CastEnvironment environment)
    : m_host(host)
    , m_port(port)
    , m_env(std::move(environment))
{
}

desktop_mouse::~desktop_mouse()
{
    stopSendMouse();
}

void desktop_mouse::startSendMouse()
{
    QMutexLocker locker(&m_mutex);
    debugLog("desktop_mouse startSendMouse begin \n");
    if (m_thread)
        return;
    m_thread = std::make_unique<QThread>();
    moveToThread(m_thread.get());
    m_stopRequest = 0;
    workerthread::start(m_thread.get(), QStringLiteral("CastCursor"), [this] { doWork(); },
                        [this] { return m_started.load() != 0; });
    debugLog("desktop_mouse startSendMouse over \n");
}

void desktop_mouse::stopSendMouse()
{
    QMutexLocker locker(&m_mutex);
    if (!m_thread)
        return;
    debugLog("desktop_mouse stopSendMouse begin\n");
    if (m_running.load()) {
        m_stopRequest = 1;
        while (m_stopRequest.load())
            QThread::msleep(20);
        m_running = 0;
    }
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    debugLog("desktop_mouse stopSendMouse over  \n");
}

void desktop_mouse::pauseSendMouse(bool flag)
{
    m_paused = flag;
}

QRect desktop_mouse::captureArea() const
{
    const quintptr window = m_captureWindow.load();
    const QRect area = m_env.captureArea ? m_env.captureArea(window) : QRect();
    // An area without width or height, or a missing callback, falls back to the whole screen from
    // (0, 0), so the position still has something to be scaled by.
    if (area.width() > 0 && area.height() > 0)
        return area;
    return QRect(QPoint(0, 0), platform::screenSize());
}

desktop_mouse::Picture desktop_mouse::currentPicture()
{
    const platform::CursorImage cursor = platform::currentCursor();
    Picture picture;
    picture.visible = cursor.visible;
    picture.topLeft = cursor.topLeft;
    picture.hotSpot = cursor.hotSpot;
    // A hidden cursor needs no PNG: its datagram carries neither position nor picture.
    if (cursor.visible)
        picture.png = CursorDatagram::cursorPng(cursor.pixels, cursor.size);
    ++m_picturesMade;
    return picture;
}

void desktop_mouse::doWork()
{
    m_running = 1;
    m_started = 1;
    QElapsedTimer clock;
    clock.start();
    {
        // Connected to the receiver's cursor port: the system then drops
        // datagrams from anyone else instead of queueing them unread.
        QUdpSocket socket;
        const QHostAddress destination(QString::fromLatin1(m_host));
        socket.connectToHost(destination, m_port);
        if (socket.state() != QAbstractSocket::ConnectedState)
            QLOG_WARN() << "desktop_mouse: no socket to" << m_host << m_port << socket.errorString();
        // Without it (no display) the picture is fetched on every pass.
        const std::unique_ptr<platform::CursorWatch> watch = platform::CursorWatch::create();
        Picture picture;
        QRect area;
        qint64 areaAt = 0;
        bool extended = true; // the area is asked for on the first pass
        qint64 last = -kIntervalMs;
        qint64 sent = 0;
        while (m_running.load() && !m_stopRequest.load()) {
            const qint64 since = clock.elapsed() - last;
            if (since < kIntervalMs)
                QThread::msleep(quint32(kIntervalMs - since));
            if (m_env.extendScreenEnabled && m_env.extendScreenEnabled()) {
                // Makes the first pass after extended casting ask for the area at once instead of
                // using an old one.
                extended = true;
                // The continue skips the update at the end of the loop; without this one the pause
                // would be left out and the loop would spin.
                last = clock.elapsed();
                continue;
            }
            if (extended || clock.elapsed() - areaAt >= kAreaRefreshMs) {
                area = captureArea();
                areaAt = clock.elapsed();
                extended = false;
            }
            if (!watch || watch->pictureChanged())
                picture = currentPicture();
            QPoint pointer;
            // The pointer is the hot spot's place, the receiver needs the picture's corner:
            // pointer (500, 300) with hot spot (4, 4) gives (496, 296). Without a watch or an
            // answer from it, the corner noted with the picture is used.
            const QPoint topLeft = watch && watch->pointer(&pointer) ? pointer - picture.hotSpot : picture.topLeft;
            if (watch)
                m_positionQueries = watch->positionQueries();
            CursorDatagram datagram;
            if (picture.visible) {
                // Relative to the captured area first: on a monitor that starts at x = 1920, a
                // corner at 2020 becomes 100 before it is scaled.
                const QPoint at = CursorDatagram::scaleToReceiver(topLeft - area.topLeft(), area.size());
                datagram.visible = true;
                datagram.x = at.x();
                datagram.y = at.y();
                datagram.png = picture.png;
            }
            if (!m_paused.load()) {
                // UDP: a lost or refused datagram is replaced 16 ms later.
                if (socket.write(datagram.encode()) > 0)
                    ++sent;
            }
            last = clock.elapsed();
        }
        QLOG_DEBUG() << "desktop_mouse::doWork" << "sent" << sent << "datagrams to" << m_host << m_port << "with"
                     << m_picturesMade.load() << "cursor pictures";
    }
    if (clock.elapsed() < 100)
        QThread::msleep(50);
    // Comes after the socket's scope has ended, because stopSendMouse takes this 0 as the sign
    // that the thread may be joined.
    m_stopRequest = 0;
}
