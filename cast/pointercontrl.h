// The remote-input receiver of a whole-desktop cast: reads the receiver's
// 8-byte input records (RemoteInputEvent) from its remote-input port and
// replays them on this desktop, or hands them to the companion remote-control
// service on local UDP when that service runs and the extended screen is off.
// F7 opens or closes the on-screen keyboard.
//
// Records are replayed only while the process-wide gTouchAble is true and the
// cast is not paused; other records are read and dropped. Input comes only
// over the connection this object opens to the receiver it was made for.
//
// Threads: the constructor starts the object's own thread, which connects,
// reads and injects there; the destructor ends it. setDesktopMouse() and
// setPause() may be called from any thread. handleRecord() runs on the
// object's thread (tests call it on theirs while no record arrives).
#pragma once

#include "cast/RemoteInputEvent.h"
#include "platform/InputInjector.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;
class QUdpSocket;
class desktop_mouse;

// False blocks the injection of the receiver's input (set by the local
// control interface); true at start.
extern std::atomic<bool> gTouchAble;

class pointercontrl : public QThread
{
    Q_OBJECT
public:
    // Local UDP ports of the companion service, in the order records go out.
    static constexpr quint16 kServicePorts[2] = {51060, 51050};
    static constexpr int kKeyboardStartSpacingMs = 2000;

    // What the receiver needs from the rest of the system; system() wires the
    // real ones, tests their own.
    struct Environment
    {
        std::function<std::unique_ptr<platform::InputInjector>()> makeInjector;
        // Whether the companion remote-control service runs (asked once).
        std::function<bool()> serviceRunning;
        // Whether the cast shows the extended screen: the cast session sets
        // its own mode (false when the extended screen could not be made);
        // system() reads the setting.
        std::function<bool()> extendScreenEnabled;
        std::function<QRect()> primaryScreen;
        // The extended monitor; empty when there is none.
        std::function<QRect()> virtualMonitor;
        // Raw key records (injectKey).
        std::function<void(int code, bool down)> injectRawKey;
        // The on-screen keyboard program ("OnScreenKeyboard" of settings.ini);
        // closeKeyboard is false when its window is not there.
        std::function<QString()> keyboardProgram;
        std::function<bool(const QString &program)> closeKeyboard;
        std::function<bool(const QString &program)> programRunning;
        std::function<bool(const QString &program)> startProgram;
        quint16 receiverPort = 0; // 0: the port table's remote-input port
        quint16 servicePorts[2] = {kServicePorts[0], kServicePorts[1]};

        static Environment system();
    };

    explicit pointercontrl(const QByteArray &host, Environment environment = Environment::system());
    ~pointercontrl() override;

    void setDesktopMouse(desktop_mouse *mouse);
    void setPause(bool pause) { m_paused = pause; }

    // One record, as if it had just been read.
    void handleRecord(const RemoteInputEvent &event);
    // Forget the cached extended-monitor geometry (the desktop changed).
    void desktopResized();

    int acceptedRecords() const { return m_accepted.load(); }
    int droppedRecords() const { return m_dropped.load(); }

public slots:
    void dataReceived2();

protected:
    void run() override;

private:
    void inject(const RemoteInputEvent &event);
    void forward(const RemoteInputEvent &event);
    void dropTruncatedRecord(QTcpSocket &socket);
    void injectMouse(const RemoteInputEvent &event, const remoteinput::MouseAction &action);
    void injectKeyEvent(const RemoteInputEvent &event);
    void injectUnicodeChar(const RemoteInputEvent &event);
    void injectTouchEvent(const RemoteInputEvent &event);
    void toggleOnScreenKeyboard();
    void pauseCursor(bool pause);
    QPoint targetPoint(const RemoteInputEvent &event);
    platform::InputInjector *injector();

    QByteArray m_host;
    Environment m_env;
    bool m_serviceRunning = false;
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_dropped{0};

    QMutex m_mouseMutex;
    desktop_mouse *m_mouse = nullptr;

    // The object's thread only.
    QTcpSocket *m_socket = nullptr;
    QUdpSocket *m_forwardSocket = nullptr;
    std::unique_ptr<platform::InputInjector> m_injector;
    std::atomic<bool> m_monitorKnown{false};
    QRect m_monitor;
    int m_wheelUnits = 0;
    char16_t m_highSurrogate = 0; // first half of a character, waiting for its second
    QPoint m_contact[2];
    bool m_contactDown[2] = {false, false};
    bool m_secondContact = false;
    QElapsedTimer m_keyboardStarted;
};
