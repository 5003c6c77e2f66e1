/*
 * Replays remote input on this machine: its thread connects to the receiver over TCP, cuts the
 * stream into fixed-size records and acts on them one by one. handleRecord() is the junction: it
 * drops records while input is off or paused, takes out the on-screen keyboard key and raw keys,
 * then sends the rest either as datagrams to the local companion service or through inject() to
 * the platform injector. The sockets, injector, half-received characters and touch state are used
 * on that thread without locks. Other threads reach in through atomics and, for the cursor sender,
 * a mutex. Screen changes merely mark the extended monitor's geometry as stale, and the next
 * positioned record reads it again.
 */
#include "cast/pointercontrl.h"

#include "app/KeyInjection.h"
#include "app/QsLog.h"
#include "app/QtServiceController.h"
#include "app/SettingsFiles.h"
#include "app/socketPortTool.h"
#include "cast/CastSettings.h"
#include "cast/desktop_mouse.h"
#include "platform/DisplayLayout.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTcpSocket>
#include <QUdpSocket>

#include <cstdio>
#include <utility>

// Process-wide switch for remote input, atomic because the session's own thread reads it for each
// record. While it is false, records are still read off the socket but dropped, so no backlog is
// replayed when it turns true again.
std::atomic<bool> gTouchAble{true};

using namespace remoteinput;

namespace {

// Dropped records are logged once per this many.
constexpr int kDropLogEvery = 100;
// Wheel steps (buttons 4 or 5) one record may give at most.
constexpr int kMaxWheelStepsPerRecord = 20;

// Called on each toggle, so an edited setting needs no new session. A missing entry gives
// "onboard", while an entry present but empty gives an empty name, which makes
// toggleOnScreenKeyboard() do nothing.
QString readKeyboardProgram()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("OnScreenKeyboard"), QStringLiteral("onboard")).toString();
}

bool startDetached(const QString &program)
{
    // No shell: the setting names one program, started with no arguments.
    QProcess process;
    process.setProgram(program);
    return process.startDetached();
}

} // namespace

// The hooks are plain std::function-style members, and the callers test them before use, so an
// environment may leave some unset.
pointercontrl::Environment pointercontrl::Environment::system()
{
    Environment env;
    env.makeInjector = [] { return platform::createInputInjector(); };
    env.serviceRunning = [] { return QtServiceController(QString::fromLatin1(kCompanionServiceName)).isRunning(); };
    env.extendScreenEnabled = [] { return isExtendScreenEnabled(); };
    env.primaryScreen = [] { return platform::primaryMonitorGeometry(); };
    env.virtualMonitor = [] {
        // The zeros matter: if the call leaves them alone, the rectangle is empty, which
        // targetPoint() takes as "no monitor yet" and falls back to the primary screen.
        int width = 0, height = 0, x = 0, y = 0;
        getVirtualMonitorGeometry(width, height, x, y);
        return QRect(x, y, width, height);
    };
    env.injectRawKey = [](int code, bool down) { injectKey(code, down); };
    env.keyboardProgram = readKeyboardProgram;
    env.closeKeyboard = platform::closeOnScreenKeyboard;
    env.programRunning = platform::isProcessRunning;
    env.startProgram = startDetached;
    return env;
}

// The companion service is looked up once here, and the answer holds for the object's life. The
// thread starts last because run() reads m_env and m_serviceRunning without a lock.
pointercontrl::pointercontrl(const QByteArray &host, Environment environment)
    : m_host(host)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("RemoteInput"));
    m_serviceRunning = m_env.serviceRunning && m_env.serviceRunning();
    QLOG_DEBUG() << "RemoteControlService is running..." << (m_serviceRunning ? "true" : "false");
    // Without a GUI application the cast gives null and no screens are watched; a monitor geometry
    // once read then stays in use.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Any change of the desktop's screens: a screen comes or goes, or one
        // changes its size or place.
        auto watch = [this](QScreen *screen) {
            // Direct, so the stale mark is set at once on the emitting thread; that is fine
            // because desktopResized() does no more than log and write an atomic flag.
            connect(screen, &QScreen::geometryChanged, this, [this] { desktopResized(); }, Qt::DirectConnection);
        };
        for (QScreen *screen : QGuiApplication::screens())
            watch(screen);
        connect(app, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
            watch(screen);
            desktopResized();
        }, Qt::DirectConnection);
        connect(app, &QGuiApplication::screenRemoved, this, [this] { desktopResized(); }, Qt::DirectConnection);
    }
    start();
}

pointercontrl::~pointercontrl()
{
    // run() uses members of this object, so the thread has to leave exec() and finish before they
    // are destroyed.
    quit();
    wait();
    QLOG_DEBUG() << "pointercontrl::~pointercontrl";
}

// The pointer is not owned. pauseCursor() holds the same mutex during its call, so once
// setDesktopMouse(nullptr) returns, no call into the old object is under way or can begin.
void pointercontrl::setDesktopMouse(desktop_mouse *mouse)
{
    QMutexLocker locker(&m_mouseMutex);
    m_mouse = mouse;
}

void pointercontrl::desktopResized()
{
    QLOG_DEBUG() << "pointercontrl::desktopResized";
    m_monitorKnown = false;
}

// The sockets live on this thread's stack, and the members point to them just while run() is
// active.
void pointercontrl::run()
{
    QLOG_DEBUG() << "pointcontrl run ....";
    QTcpSocket socket;
    QUdpSocket forwardSocket;
    m_socket = &socket;
    m_forwardSocket = &forwardSocket;
    const quint16 port = m_env.receiverPort ? m_env.receiverPort
                                            : quint16(socketPortTool::getInstance()->getRemoteInputPort());
    // The context object is the socket, not this: the pointercontrl object belongs to the thread
    // that created it, and with it as context the handlers would be queued there instead of
    // running here.
    connect(&socket, &QTcpSocket::readyRead, &socket, [this] { dataReceived2(); });
    connect(&socket, &QTcpSocket::disconnected, &socket, [this, &socket, port] {
        QLOG_INFO() << "pointercontrl: the receiver closed the remote-input connection" << m_host << port;
        dropTruncatedRecord(socket);
    });
    connect(&socket, &QAbstractSocket::errorOccurred, &socket, [this, &socket, port] {
        QLOG_WARN() << "pointercontrl: remote-input connection to" << m_host << port << socket.errorString();
    });
    // Returns before the connection is made; connecting and receiving both go on inside exec().
    socket.connectToHost(QString::fromLatin1(m_host), port, QIODevice::ReadWrite);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    exec();
    dropTruncatedRecord(socket);
    socket.disconnect(); // our own close is not the receiver's
    socket.close();
    m_socket = nullptr;
    m_forwardSocket = nullptr;
    m_injector.reset(); // its display connection belongs to this thread
    QLOG_DEBUG() << "pointercontrl run over, records" << m_accepted.load();
}

// Runs when the receiver disconnects and again when run() ends. readAll() empties the buffer, so
// the same remainder is not logged twice.
void pointercontrl::dropTruncatedRecord(QTcpSocket &socket)
{
    // What is left once the stream ended is less than a record. A socket
    // closed with nothing left is no longer open for reading.
    if (socket.bytesAvailable() <= 0)
        return;
    const QByteArray rest = socket.readAll();
    if (!rest.isEmpty()) {
        QLOG_WARN() << "pointercontrl: dropped a truncated record of" << rest.size() << "bytes";
    }
}

void pointercontrl::dataReceived2()
{
    // Every complete record of this read; a partial one waits for its rest.
    char data[RemoteInputEvent::kBytes];
    while (m_socket && m_socket->bytesAvailable() >= RemoteInputEvent::kBytes) {
        // Records are told apart by size alone, so exactly one record's bytes must be taken per
        // pass; one byte more or less would shift all that follow.
        if (m_socket->read(data, sizeof data) != qint64(sizeof data))
            return;
        handleRecord(RemoteInputEvent::fromBytes(data));
    }
}

// The order of the tests counts: the pause gate comes first, so even the keyboard key is ignored
// while paused, and the special keys come before the choice between service and injector, so they
// act the same in both modes.
void pointercontrl::handleRecord(const RemoteInputEvent &event)
{
    if (!gTouchAble.load() || m_paused.load()) {
        const int dropped = ++m_dropped;
        // Logs drops 1, 101, 201 and so on, so the first drop shows up at once.
        if (dropped % kDropLogEvery == 1) {
            QLOG_DEBUG() << (!gTouchAble.load() ? "touch event the gTouchAble is false" : "touch event have pause mirror")
                         << "dropped" << dropped;
        }
        return;
    }
    const int count = ++m_accepted;
    if (count % 10 == 0) {
        QLOG_DEBUG() << "count" << count << "touch event msg.pe.type  :" << event.type() << " button mask "
                     << event.subCode();
    }
    if (event.type() == RemoteInputEvent::Key) {
        const quint32 keysym = event.value();
        if (keysym == kKeysymF7) {
            toggleOnScreenKeyboard();
            return;
        }
        if (keysym == kKeysymBackSpace)
            return;
    }
    if (event.type() == RemoteInputEvent::RawKey) {
        if (m_env.injectRawKey)
            m_env.injectRawKey(int(event.value()), event.down());
        return;
    }
    // The extended-screen setting is read per record, so switching it in mid-session changes the
    // route. With it on, input is injected here even when the service runs.
    const bool extend = m_env.extendScreenEnabled && m_env.extendScreenEnabled();
    if (!extend && m_serviceRunning)
        forward(event);
    else
        inject(event);
}

// Sends the unchanged record to all service ports; a failure on one is logged and the others still
// get it. The local socket serves calls made while run() has none.
void pointercontrl::forward(const RemoteInputEvent &event)
{
    QUdpSocket local;
    QUdpSocket *socket = m_forwardSocket ? m_forwardSocket : &local;
    const QByteArray datagram = event.toBytes();
    for (quint16 port : m_env.servicePorts) {
        if (socket->writeDatagram(datagram, QHostAddress::LocalHost, port) != datagram.size()) {
            QLOG_DEBUG() << "pointercontrl: forwarding to port" << port << "failed:" << socket->errorString();
        }
        socket->flush();
    }
}

void pointercontrl::inject(const RemoteInputEvent &event)
{
    // The two halves of a character must be adjacent among the injected records: a high half, then
    // a mouse move, then the low half types nothing.
    if (event.type() != RemoteInputEvent::UnicodeChar && m_highSurrogate) {
        QLOG_DEBUG() << "pointercontrl: dropped a lone surrogate" << Qt::hex << unsigned(m_highSurrogate);
        m_highSurrogate = 0;
    }
    switch (event.type()) {
    case RemoteInputEvent::Pointer:
        if (const auto action = pointerAction(event.subCode(), event.amount()))
            injectMouse(event, *action);
        break;
    case RemoteInputEvent::Mouse:
        if (const auto action = mouseAction(event.subCode(), event.amount()))
            injectMouse(event, *action);
        break;
    case RemoteInputEvent::Key:
        std::puts("keyboard");
        injectKeyEvent(event);
        break;
    case RemoteInputEvent::UnicodeChar:
        std::puts("unicode");
        injectUnicodeChar(event);
        break;
    case RemoteInputEvent::Touch:
        injectTouchEvent(event);
        break;
    default:
        QLOG_DEBUG() << "pointercontrl: dropped a record of unknown type" << event.type();
        break;
    }
}

// Made on first need, on the thread that handles records, which is also where run() destroys it.
// If making it fails, the next record that needs it tries again.
platform::InputInjector *pointercontrl::injector()
{
    if (!m_injector && m_env.makeInjector)
        m_injector = m_env.makeInjector();
    return m_injector.get();
}

QPoint pointercontrl::targetPoint(const RemoteInputEvent &event)
{
    QRect target;
    if (m_env.extendScreenEnabled && m_env.extendScreenEnabled()) {
        // Read again on every record while it has no size: the extended
        // monitor may come up after the cast started.
        if (!m_monitorKnown.load() && m_env.virtualMonitor) {
            m_monitor = m_env.virtualMonitor();
            m_monitorKnown = !m_monitor.isEmpty();
        }
        target = m_monitor;
    }
    // Covers both a cast of the primary screen and an extended monitor that has no size yet.
    if (target.isEmpty() && m_env.primaryScreen)
        target = m_env.primaryScreen();
    return mapToTarget(event.x(), event.y(), target);
}

void pointercontrl::pauseCursor(bool pause)
{
    QMutexLocker locker(&m_mouseMutex);
    if (m_mouse)
        m_mouse->pauseSendMouse(pause);
}

void pointercontrl::injectMouse(const RemoteInputEvent &event, const MouseAction &action)
{
    // Checked before the cursor is paused, so without an injector a button press cannot leave the
    // cursor picture held.
    platform::InputInjector *input = injector();
    if (!input)
        return;
    // The cursor picture waits while a button is held at the receiver.
    if (action.flags & kMouseDownFlags)
        pauseCursor(true);
    if (action.flags & kMouseUpFlags)
        pauseCursor(false);
    // The move goes before the buttons so that a click lands at the record's own position, not at
    // the previous one.
    if (action.flags & MouseMove)
        input->moveTo(targetPoint(event));
    const struct { int flag; int button; bool down; } buttons[] = {
        {MouseLeftDown, 1, true},   {MouseLeftUp, 1, false},  {MouseRightDown, 3, true},
        {MouseRightUp, 3, false},   {MouseMiddleDown, 2, true}, {MouseMiddleUp, 2, false},
    };
    // Table order is sending order: a record with both down and up of one button gives a press,
    // then a release.
    for (const auto &b : buttons) {
        if (action.flags & b.flag)
            input->button(b.button, b.down);
    }
    if (action.flags & MouseWheel) {
        // Whole steps of 120 units; a change of direction drops the rest.
        if ((m_wheelUnits > 0 && action.wheel < 0) || (m_wheelUnits < 0 && action.wheel > 0))
            m_wheelUnits = 0;
        // Small amounts add up across records: 50 then 100 make 150, which gives one step and
        // keeps 30. Division rounds toward zero, so -150 likewise gives one step back and keeps
        // -30.
        m_wheelUnits += action.wheel;
        // One record is one wheel event: a huge amount must not become
        // thousands of button clicks. Beyond the cap the rest is dropped.
        const int steps = m_wheelUnits / kWheelUnitsPerStep;
        // Takes off all whole steps, including those above the cap, so they don't come out later:
        // 3000 units are 25 steps, 20 are sent, 5 are lost and nothing is carried over.
        m_wheelUnits -= steps * kWheelUnitsPerStep;
        if (qAbs(steps) > kMaxWheelStepsPerRecord) {
            QLOG_DEBUG() << "pointercontrl: wheel of" << steps << "steps cut to" << kMaxWheelStepsPerRecord;
        }
        for (int i = 0; i < qMin(qAbs(steps), kMaxWheelStepsPerRecord); ++i)
            input->wheelStep(steps > 0);
    }
}

void pointercontrl::injectKeyEvent(const RemoteInputEvent &event)
{
    const quint32 keysym = event.value();
    if (!isReplayedKeysym(keysym))
        return;
    if (platform::InputInjector *input = injector())
        input->keysym(keysym, event.down());
}

// For U+1F600, the record D83D is stored and nothing is typed; DE00 then takes it back out and the
// pair is typed as one character. D83D followed by "A" drops the half and types "A". A low half
// without a high one, and zero, are dropped. The down flag is not looked at.
void pointercontrl::injectUnicodeChar(const RemoteInputEvent &event)
{
    const char16_t unit = char16_t(event.value() & 0xFFFF);
    // A character beyond the first plane comes as two records, the high
    // surrogate first; it is typed once with the second.
    const char16_t high = std::exchange(m_highSurrogate, 0);
    if (high && !QChar::isLowSurrogate(unit)) {
        QLOG_DEBUG() << "pointercontrl: dropped a lone surrogate" << Qt::hex << unsigned(high);
    }
    if (QChar::isHighSurrogate(unit)) {
        m_highSurrogate = unit;
        return;
    }
    if (unit == 0 || (QChar::isLowSurrogate(unit) && !high)) {
        QLOG_DEBUG() << "pointercontrl: dropped a character record" << Qt::hex << unsigned(unit);
        return;
    }
    const char32_t character = QChar::isLowSurrogate(unit) ? QChar::surrogateToUcs4(high, unit) : char32_t(unit);
    if (platform::InputInjector *input = injector())
        input->typeCharacter(character);
}

void pointercontrl::injectTouchEvent(const RemoteInputEvent &event)
{
    using Phase = platform::InputInjector::TouchPhase;
    platform::InputInjector *input = injector();
    if (!input)
        return;
    const QPoint pos = targetPoint(event);
    // Lifts at the contact's last stored position, not at this record's, and sends nothing for a
    // contact that is not down, so extra calls are harmless.
    auto up = [&](int contact) {
        if (m_contactDown[contact])
            input->touch(contact, Phase::Up, m_contact[contact]);
        m_contactDown[contact] = false;
    };
    auto down = [&](int contact) {
        m_contact[contact] = pos;
        m_contactDown[contact] = true;
        input->touch(contact, Phase::Down, pos);
    };
    switch (event.subCode()) {
    case FirstDown: // ends a touch still in progress first
        up(0);
        if (m_secondContact) {
            up(1);
            m_secondContact = false;
        }
        down(0);
        break;
    case FirstUp:
        // With two fingers the lift is left to SecondUp, which raises both contacts. If FirstUp
        // comes first, it clears the flag and SecondUp lifts both; if SecondUp comes first, both
        // are already up and FirstUp just clears the flag.
        if (m_secondContact)
            m_secondContact = false;
        else
            up(0);
        break;
    case FirstMove:
        // Stored even when not sent: during a two-finger touch SecondMove sends this position
        // along with its own. FirstMove to (10,10), then SecondMove to (50,50), moves contact 1 to
        // (50,50) and contact 0 to (10,10).
        m_contact[0] = pos;
        if (!m_secondContact && m_contactDown[0])
            input->touch(0, Phase::Move, pos);
        break;
    case SecondDown:
        down(1);
        m_secondContact = true;
        break;
    case SecondUp:
        up(0);
        up(1);
        break;
    case SecondMove:
        m_contact[1] = pos;
        if (m_contactDown[1])
            input->touch(1, Phase::Move, pos);
        if (m_contactDown[0])
            input->touch(0, Phase::Move, m_contact[0]);
        break;
    default:
        break;
    }
}

// Closing is tried first, and success ends the toggle. Otherwise a start needs both enough time
// since the last attempt and no running process of that name, so quick repeats don't launch a
// second copy while the first is coming up.
void pointercontrl::toggleOnScreenKeyboard()
{
    QLOG_DEBUG() << "Show os keyboard.";
    const QString program = m_env.keyboardProgram ? m_env.keyboardProgram() : QString();
    if (program.isEmpty())
        return;
    if (m_env.closeKeyboard && m_env.closeKeyboard(program))
        return;
    if (m_keyboardStarted.isValid() && m_keyboardStarted.elapsed() < kKeyboardStartSpacingMs)
        return;
    if (m_env.programRunning && m_env.programRunning(program)) {
        QLOG_DEBUG() << "the osk is running return running osk";
        return;
    }
    // Started before the launch, so a failed attempt also holds back the next one for the spacing
    // time.
    m_keyboardStarted.start();
    const bool started = m_env.startProgram && m_env.startProgram(program);
    if (!started) {
        QLOG_WARN() << "openOSKeyboard result:" << started << program;
    }
}
