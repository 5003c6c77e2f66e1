// The cast session's remote-input receiver under Xvfb against the fake
// receiver: a whole-desktop cast connects to the remote-input port and
// replays the records (pointer and keys reach a window of the test), pause
// drops them, a one-window cast never opens the remote-input port, and a
// cast whose extended screen could not be made takes the input as a cast of
// the primary screen does.
#include "RecordingInjector.h"

#include "app/socketPortTool.h"
#include "cast/desktop_rtsp.h"
#include "cast/pointercontrl.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeCastReceiver.h"

#include <QLineEdit>
#include <QScreen>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <X11/Xlib.h>

namespace {

// Upper bound for each polled wait, not a delay: the QTRY macros return as soon as their condition
// holds, so a passing run costs far less.
constexpr int kWaitMs = 30000;

// Builds one 8-byte Mouse record: type, code, then x and y as little-endian 16-bit values; the
// last two bytes, the wheel amount, stay zero. The point (960, 540) becomes C0 03 1C 02 in bytes 2
// to 5.
QByteArray mouseRecord(int code, QPoint pos)
{
    QByteArray bytes(8, '\0');
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    p[0] = RemoteInputEvent::Mouse;
    p[1] = uchar(code);
    qToLittleEndian<quint16>(quint16(pos.x()), p + 2);
    qToLittleEndian<quint16>(quint16(pos.y()), p + 4);
    return bytes;
}

// Builds an 8-byte character record with the code as a big-endian 32-bit value in bytes 4 to 7, so
// u'x' ends in 00 00 00 78. Byte 1, the down flag of key records, is left at zero.
QByteArray characterRecord(char16_t c)
{
    QByteArray bytes(8, '\0');
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    p[0] = RemoteInputEvent::UnicodeChar;
    qToBigEndian<quint32>(c, p + 4);
    return bytes;
}

// A desktop point in the receiver's 1920 x 1080 space.
QPoint receiverPoint(QPoint desktop)
{
    // This is the reverse of the scaling done on replay. On a screen 1366 wide at the origin, x =
    // 683 gives 683 * 1920 / 1366 = 960. The cast to int drops the fraction, so a replayed
    // position can be slightly off and callers compare with a tolerance.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QPoint(int((desktop.x() - screen.left()) * 1920.0 / screen.width()),
                  int((desktop.y() - screen.top()) * 1080.0 / screen.height()));
}

} // namespace

class tst_desktop_rtsp_input : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and each data row, so every case gets a fresh
    // fake receiver, a fresh input port and an empty status list.
    void init();
    void wholeDesktopCastReplaysInput();
    void oneWindowCastOpensNoInput();
    void failedExtendedScreenTakesInputAsPrimary_data();
    void failedExtendedScreenTakesInputAsPrimary();

private:
    // Starts a cast of the given window, where 0 stands for the whole desktop. A null input leaves
    // the session's own input environment in place.
    std::unique_ptr<desktop_rtsp> startSession(quintptr window, CastEnvironment env = CastEnvironment::system(),
                                               const pointercontrl::Environment *input = nullptr);

    std::unique_ptr<FakeCastReceiver> m_fake;
    std::unique_ptr<FakeTcpService> m_input;
    // Statuses in the order they were emitted; the tests take a 0 in this list as the sign that
    // the cast is running.
    QList<int> m_statuses;
};

void tst_desktop_rtsp_input::init()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (runs under Xvfb)");
    m_fake = std::make_unique<FakeCastReceiver>();
    QVERIFY(m_fake->start());
    m_input = std::make_unique<FakeTcpService>();
    QVERIFY(m_input->listen());
    // The ports are held by one shared object, so values from an earlier test would stay in force
    // if they were not all set again here, before a session starts.
    socketPortTool *ports = socketPortTool::getInstance();
    ports->setRtspPort(m_fake->control()->port());
    ports->setVideoDataPort(m_fake->video()->port());
    ports->setRemoteInputPort(m_input->port());
    m_statuses.clear();
    // A global switch that gates the replay of input; it is set again here so that no test depends
    // on what ran before it.
    gTouchAble = true;
}

std::unique_ptr<desktop_rtsp> tst_desktop_rtsp_input::startSession(quintptr window, CastEnvironment env,
                                                                   const pointercontrl::Environment *input)
{
    auto session = std::make_unique<desktop_rtsp>("127.0.0.1", window, false, std::move(env));
    // Set before startRTSP(), so that the input receiver made during start-up already uses the
    // test's environment.
    if (input)
        session->setInputEnvironment(*input);
    session->setCursorPort(m_fake->cursor()->port());
    // The factory returns a null sender, so these tests run without real sound output and need no
    // sound server.
    session->setAudioSenderFactory([](const QByteArray &, int) { return std::unique_ptr<CastAudioSender>(); });
    // Connected before the start so that no early status is missed. With this object as context
    // the lambda runs in the test's thread, which keeps m_statuses to a single thread.
    connect(session.get(), &desktop_rtsp::notifyStatus, this, [this](int status) { m_statuses.append(status); });
    session->setOption(0);
    session->startRTSP();
    return session;
}

void tst_desktop_rtsp_input::wholeDesktopCastReplaysInput()
{
    QLineEdit edit;
    edit.setGeometry(50, 50, 400, 100);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Must exist before the pause below, because the test recognises the dropped record by its log
    // message.
    CapturedLog log;

    auto session = startSession(0);
    QTRY_VERIFY_WITH_TIMEOUT(m_statuses.contains(0), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_input->openConnectionCount(), 1, kWaitMs);

    const QPoint centre = edit.mapToGlobal(edit.rect().center());
    // Code 0 moves and presses the left button, code 1 moves and releases it. Together they are a
    // click, which gives the line edit the focus that the typed characters need.
    m_input->send(mouseRecord(0, receiverPoint(centre)) + mouseRecord(1, receiverPoint(centre)));
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT((QCursor::pos() - centre).manhattanLength() <= 2, kWaitMs);
    m_input->send(characterRecord(u'x'));
    QTRY_COMPARE_WITH_TIMEOUT(edit.text(), QStringLiteral("x"), kWaitMs);

    // The order matters: the test waits for the log message before it resumes. Otherwise the 'y'
    // might still be unread when the pause ends, and would then be typed. The final "xz" shows
    // that it was dropped and not kept for later.
    session->pauseMirror();
    m_input->send(characterRecord(u'y'));
    QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("touch event have pause mirror")) >= 1, kWaitMs);
    session->resumeMirror();
    m_input->send(characterRecord(u'z'));
    QTRY_COMPARE_WITH_TIMEOUT(edit.text(), QStringLiteral("xz"), kWaitMs);

    session->stopRTSP();
    // The receiver goes away with the cast.
    QTRY_COMPARE_WITH_TIMEOUT(m_input->openConnectionCount(), 0, kWaitMs);
}

void tst_desktop_rtsp_input::oneWindowCastOpensNoInput()
{
    // A plain X window on a separate connection, so its id can be cast without involving a Qt
    // widget.
    Display *display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 320, 240, 0, 0, 0);
    XMapWindow(display, window);
    // Waits until the server has carried out the create and map requests. The session looks at the
    // window from outside this connection and might otherwise be given an id that is not there
    // yet.
    XSync(display, False);

    auto session = startSession(window);
    QTRY_VERIFY_WITH_TIMEOUT(m_statuses.contains(0), kWaitMs);
    // A remote-input receiver would be made as the senders start; two
    // heartbeats after the first frame there is still no connection.
    const int options = m_fake->methods().count("OPTIONS");
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->methods().count("OPTIONS") >= options + 2, kWaitMs);
    QCOMPARE(m_input->connectionCount(), 0);
    session->stopRTSP();
    // Destroyed after stopRTSP(), so the window exists for as long as it is being cast.
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// Both rows use the same failed monitor; the flag says whether a companion service is reported as
// running, which decides where the records must end up.
void tst_desktop_rtsp_input::failedExtendedScreenTakesInputAsPrimary_data()
{
    QTest::addColumn<bool>("service");
    QTest::newRow("replayed onto the primary screen") << false;
    QTest::newRow("handed to the companion service") << true;
}

void tst_desktop_rtsp_input::failedExtendedScreenTakesInputAsPrimary()
{
    QFETCH(bool, service);
    // Extended casting is on, and its monitor cannot be made.
    CastEnvironment cast = CastEnvironment::system();
    // The setting says yes while the creation reports failure, which forces the fall-back to the
    // primary screen.
    cast.extendScreenEnabled = [] { return true; };
    cast.createExtendedMonitor = [] { return false; };
    cast.destroyExtendedMonitor = [] {};

    QUdpSocket first, second;
    QVERIFY(first.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(second.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Shared ownership: the injector that writes to the log belongs to the input receiver, while
    // the test keeps its own reference for reading.
    const auto log = std::make_shared<CallLog>();
    pointercontrl::Environment input;
    input.makeInjector = [log] { return std::make_unique<RecordingInjector>(log); };
    input.serviceRunning = [service] { return service; };
    input.extendScreenEnabled = [] { return true; }; // the setting, as the system reads it
    input.primaryScreen = [] { return QRect(0, 0, 1920, 1080); };
    // A monitor of that name, which this cast does not show.
    input.virtualMonitor = [] { return QRect(1920, 0, 1280, 720); };
    // Both sockets were bound to port 0, so the system picked free ports that have to be passed on
    // here.
    input.servicePorts[0] = first.localPort();
    input.servicePorts[1] = second.localPort();

    auto session = startSession(0, cast, &input);
    QTRY_VERIFY_WITH_TIMEOUT(m_statuses.contains(0), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_input->openConnectionCount(), 1, kWaitMs);
    const QByteArray move = mouseRecord(1, QPoint(960, 540)); // move, left button up
    m_input->send(move);
    if (service) {
        for (QUdpSocket *port : {&first, &second}) {
            // Pending datagrams are checked first, because waitForReadyRead() waits for new data
            // and could time out on a datagram that has already arrived.
            QVERIFY(port->hasPendingDatagrams() || port->waitForReadyRead(kWaitMs));
            QByteArray datagram(int(port->pendingDatagramSize()), '\0');
            port->readDatagram(datagram.data(), datagram.size());
            QCOMPARE(datagram, move);
        }
        // A forwarded record must not be injected as well, or the pointer would be driven twice.
        QCOMPARE(log->take(), QStringList());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(log->size(), 2, kWaitMs);
        // The primary screen is 1920 x 1080 at the origin, so the point stays 960,540. Had the
        // monitor been used, it would be 1920 + 960 * 1280 / 1920 = 2560 and 540 * 720 / 1080 =
        // 360.
        QCOMPARE(log->take(), (QStringList{"move 960,540", "button 1 up"}));
        QVERIFY(!first.hasPendingDatagrams());
    }
    session->stopRTSP();
}

QTEST_MAIN(tst_desktop_rtsp_input)
#include "tst_desktop_rtsp_input.moc"
