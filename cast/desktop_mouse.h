// The cursor sender: every 16 ms one UDP datagram (CursorDatagram) with the
// cursor's position, visibility and picture goes to the receiver, which
// draws the cursor over the video itself. The position is taken relative to
// the captured area and scaled by its size; it comes from the pointer's
// motion events (platform::CursorWatch), not from a round trip to the display
// for every datagram. The picture and its PNG are
// made again only when the cursor picture changed; the captured area is
// asked for once a second. Nothing is sent while the extended-screen
// setting is on; while paused the datagrams are built but not sent, so the
// rhythm stays.
//
// Threads: startSendMouse() moves the sender onto a thread of its own and
// returns once doWork() runs there; stopSendMouse() returns once doWork() has
// ended and the thread is joined. Both are called from one controlling
// thread (the cast session's). pauseSendMouse() may be called from any thread.
#pragma once

#include "cast/CastEnvironment.h"
#include "protocol/ReceiverPorts.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QThread>

#include <atomic>
#include <memory>

class desktop_mouse : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kCursorPort = ReceiverPorts::kCursor;
    static constexpr int kIntervalMs = 16;
    // How often the captured area is asked for (monitors and windows may
    // move meanwhile).
    static constexpr int kAreaRefreshMs = 1000;

    // port: where the receiver listens for cursor datagrams; tests pass
    // their own.
    explicit desktop_mouse(const QByteArray &host, quint16 port = kCursorPort,
                           CastEnvironment environment = CastEnvironment::system());
    ~desktop_mouse() override;

    void startSendMouse();
    void stopSendMouse();
    bool isPaused() const { return m_paused.load(); }
    // What the video shows (0 or the desktop window: the whole screen);
    // before startSendMouse().
    void setCaptureWindow(quintptr window) { m_captureWindow = window; }
    // Cursor pictures fetched and encoded as PNG so far.
    int picturesMade() const { return m_picturesMade.load(); }
    // Round trips made so far to ask the display where the pointer is.
    int positionQueries() const { return m_positionQueries.load(); }
    quint16 port() const { return m_port; }

public slots:
    void doWork();
    void pauseSendMouse(bool flag);

private:
    struct Picture
    {
        bool visible = false;
        QPoint topLeft; // where the picture was when it was fetched
        QPoint hotSpot;
        QByteArray png;
    };
    QRect captureArea() const;
    Picture currentPicture();

    QByteArray m_host;
    quint16 m_port;
    CastEnvironment m_env;
    std::unique_ptr<QThread> m_thread;
    QMutex m_mutex;
    std::atomic<int> m_running{0};
    std::atomic<int> m_started{0}; // doWork has begun (stays set after it ends)
    std::atomic<int> m_stopRequest{0};
    std::atomic<bool> m_paused{false};
    std::atomic<quintptr> m_captureWindow{0};
    std::atomic<int> m_picturesMade{0};
    std::atomic<int> m_positionQueries{0};
};
