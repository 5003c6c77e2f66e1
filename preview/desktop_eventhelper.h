// Carries a receiver viewer's input back to the receiver: touches, keys and
// typed text, the side menu's navigation keys, the drawing overlay's switch,
// pen style, strokes and clear, and the start and stop of the pushed stream.
// One TCP connection to the receiver's command port (ReceiverPorts::kCommand);
// the GUI thread builds finished messages and queues them, the worker writes
// them in order.
//
// Points are sent in the receiver's 1280 x 720 input space, scaled from the
// size of the widget that got the mouse event (the "view"): the local
// position rounded half up, then x * 1280 / width and y * 720 / height,
// truncated, not clamped. A view of zero width or height sends nothing.
//
// Touch moves are limited to one every 16 ms (process-wide, on a monotonic
// millisecond clock that tests may replace); the first move after a start of
// that clock is never sent. Paint moves, presses and releases are never
// limited.
//
// Lifecycle: construct, startThread(), queue, stopThread(), delete. Messages
// queued before the stop are written before the worker ends. Once the worker
// has ended (its connection did not open, or it was stopped) further
// messages are dropped. Queueing: GUI thread (any thread is safe).
#pragma once

#include "app/desktop_thread.h"
#include "protocol/ReceiverPorts.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QMutex>
#include <QPoint>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <functional>

class QMouseEvent;
class QPointF;
class QSize;
class QWidget;

class desktop_eventhelper : public desktop_thread
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kWriteWaitMs = 100;
    static constexpr int kMoveIntervalMs = 16;
    static constexpr int kReceiverWidth = 1280;
    static constexpr int kReceiverHeight = 720;
    // Receiver key codes of the side menu.
    enum NavigationKey { NavigationHome = 3, NavigationBack = 4 };
    // The receiver's Enter key code: what a line end in typed text becomes.
    static constexpr int kEnterKey = 66;

    explicit desktop_eventhelper(const QString &ip, quint16 port = ReceiverPorts::kCommand);
    ~desktop_eventhelper() override;

    QString address() const { return m_ip; }

    void keySendEvent(int code);
    void sendNavigationKey(int code);
    // Typed or pasted text. The wire has no escape and its messages end at a
    // line end, so each line goes out as its own text message and each line
    // end (CR LF, LF or CR) as the Enter key, as Return in the text field
    // would send it; NULs are dropped.
    void sendInputContentEvent(const QString &text);
    void sendMousePressEvent(const QWidget *view, const QMouseEvent *event);
    void sendMouseMoveEvent(const QWidget *view, const QMouseEvent *event);
    void sendMouseReleaseEvent(const QWidget *view, const QMouseEvent *event);
    void sendPaintPressEvent(const QWidget *view, const QMouseEvent *event);
    void sendPaintMoveEvent(const QWidget *view, const QMouseEvent *event);
    void sendPaintReleaseEvent(const QWidget *view, const QMouseEvent *event);
    // rgba: the pen colour as ARGB, sent as a signed number.
    void sendPenStyleEvent(int rgba, int width);
    void sendDrawEvent(bool on);
    void sendStartTvMirror();
    void sendStopTvMirror();

    // The point in the receiver's input space; false for an empty view.
    static bool toReceiverPoint(const QPointF &local, const QSize &view, QPoint *point);

    // The monotonic millisecond clock of the move limit; an empty function
    // restores the steady clock. Also restarts the limit, so the next move
    // is the "first" one.
    static void setMonotonicClock(std::function<qint64()> clock);

    // Whether the worker has ended (a failed connect, or stopped).
    bool hasEnded() const { return m_ended.loadAcquire() != 0; }

public slots:
    void clearDraw();

protected:
    void run() override;
    // Appends one finished message (logged at DEBUG); dropped once the
    // worker has ended. Overridable so viewers can be tested with a
    // recording sender.
    virtual void enqueue(const QByteArray &message);

private:
    void queuePoint(const char *command, int action, const QWidget *view, const QMouseEvent *event, bool paint);
    bool takeMoveSlot();

    const QString m_ip;
    const quint16 m_port;
    QMutex m_queueMutex;
    QWaitCondition m_queueReady;
    std::deque<QByteArray> m_queue;
    QAtomicInt m_ended{0};
};
