// The remote-input receiver: records read from a fake receiver's remote-input
// port (split, several per read, behind F7 and BackSpace, garbage), the mouse,
// coordinate, key and touch tables through a recording injector, pause and
// gTouchAble, forwarding to a fake companion service on loopback, and real
// injection under Xvfb observed in a window of the test.
#include "cast/pointercontrl.h"

#include "RecordingInjector.h"

#include "tests/support/CapturedLog.h"
#include "tests/support/FakeReceiver.h"
#include "tests/support/TestHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <X11/Xlib.h>

#include <unistd.h>

namespace {

// Upper bound for the polled waits; they end as soon as their condition is met.
constexpr int kWaitMs = 5000;

// Builds a record with two coordinates and an amount. The byte order depends on the type: Mouse is
// little-endian, the others big-endian, so x = 960 is C0 03 in a Mouse record and 03 C0 in a
// Pointer or Touch record. Values are cut to 16 bits.
QByteArray record(int type, int code, int x, int y, int amount = 0)
{
    QByteArray bytes(8, '\0');
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    p[0] = uchar(type);
    p[1] = uchar(code);
    if (type == RemoteInputEvent::Mouse) {
        qToLittleEndian<quint16>(quint16(x), p + 2);
        qToLittleEndian<quint16>(quint16(y), p + 4);
        qToLittleEndian<quint16>(quint16(amount), p + 6);
    } else {
        qToBigEndian<quint16>(quint16(x), p + 2);
        qToBigEndian<quint16>(quint16(y), p + 4);
        qToBigEndian<quint16>(quint16(amount), p + 6);
    }
    return bytes;
}

// Builds a record that carries one value instead of coordinates: a keysym, a character or a raw
// key code. Byte 1 is the down flag, bytes 2 and 3 stay zero, and the value is big-endian in bytes
// 4 to 7, so 0xFF08 is sent as 00 00 FF 08.
QByteArray valueRecord(int type, bool down, quint32 value)
{
    QByteArray bytes(8, '\0');
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    p[0] = uchar(type);
    p[1] = down ? 1 : 0;
    qToBigEndian<quint32>(value, p + 4);
    return bytes;
}

// The parser gets a bare pointer without a length, so the array must hold at least one full
// record.
RemoteInputEvent toEvent(const QByteArray &bytes) { return RemoteInputEvent::fromBytes(bytes.constData()); }

// Holds the faked state of the desktop and turns it into an Environment. Most of the callbacks
// capture this object and read its fields when called, so a test can change a field while the
// receiver is running. For the same reason the fixture must outlive the receiver and must not be
// moved; the tests declare it first, so it is destroyed last.
struct Fixture
{
    // Injected events, raw keys and keyboard actions all go into this one log, so a test can
    // compare their order across the different paths.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    QRect primary{0, 0, 1920, 1080};
    // A null rectangle stands for an extended monitor that is not up; with extend set, positions
    // then fall back to the primary screen.
    QRect monitor;
    bool extend = false;
    bool service = false;
    QList<QPair<int, bool>> rawKeys;
    QStringList started;
    // Whether closeKeyboard finds a window to close. While it is false the callback logs nothing
    // and returns false.
    bool keyboardWindow = false;

    pointercontrl::Environment environment(quint16 receiverPort)
    {
        pointercontrl::Environment env;
        env.makeInjector = [log = log] { return std::make_unique<RecordingInjector>(log); };
        env.serviceRunning = [this] { return service; };
        env.extendScreenEnabled = [this] { return extend; };
        env.primaryScreen = [this] { return primary; };
        env.virtualMonitor = [this] { return monitor; };
        // Raw keys have a callback of their own and do not pass through the injector. The "raw"
        // prefix tells them apart in the log from "key" entries, which carry keysyms.
        env.injectRawKey = [log = log](int code, bool down) {
            log->add(QStringLiteral("raw %1 %2").arg(code).arg(down ? "down" : "up"));
        };
        env.keyboardProgram = [] { return QStringLiteral("onboard"); };
        env.closeKeyboard = [this, log = log](const QString &) {
            if (!keyboardWindow)
                return false;
            log->add(QStringLiteral("close keyboard"));
            return true;
        };
        // Fixed to false, so a running program is never the reason why a start is held back.
        env.programRunning = [](const QString &) { return false; };
        env.startProgram = [log = log](const QString &program) {
            log->add(QStringLiteral("start ") + program);
            return true;
        };
        env.receiverPort = receiverPort;
        return env;
    }
};

} // namespace

// The tests reach the receiver in two ways. Those about the stream, forwarding and real injection
// send bytes through a fake TCP service and wait for the effect; those about the tables and state
// call handleRecord() directly and can compare the log at once.
class tst_pointercontrl : public QObject
{
    Q_OBJECT
private slots:
    // The flag is global and one test clears it. A failed check there returns early and would
    // leave it false, so it is set again before every test and data row.
    void init() { gTouchAble = true; }

    void readsRecordsFromReceiver_data();
    void readsRecordsFromReceiver();
    void truncatedStreamDropped();
    void mouseAndCoordinates_data();
    void mouseAndCoordinates();
    void extendedMonitorGeometryCache();
    void keys_data();
    void keys();
    void touchSequence();
    void onScreenKeyboard();
    void nothingWhilePausedOrNotAllowed();
    void forwardsToCompanionService();
    void injectsIntoXWindow();
};

void tst_pointercontrl::readsRecordsFromReceiver_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("expected");
    // Three building blocks: the move gives one log entry, the click two (down and up, without a
    // move), and the character one.
    const QByteArray move = record(RemoteInputEvent::Pointer, 3, 960, 540);
    const QByteArray click = record(RemoteInputEvent::Pointer, 5, 0, 0);
    const QByteArray type = valueRecord(RemoteInputEvent::UnicodeChar, true, 0x61);
    // The first read ends inside the x coordinate, so the receiver has to keep three bytes until
    // the other five arrive.
    QTest::newRow("one record split 3+5") << QList<QByteArray>{move.left(3), move.mid(3)}
                                         << QStringList{"move 960,540"};
    // The three records give four log entries, because the click counts twice.
    QTest::newRow("24 bytes are three records")
        << QList<QByteArray>{move + click + type}
        << QStringList{"move 960,540", "button 1 down", "button 1 up", "type U+0061"};
    // Handling a special key must not end the processing of the buffer: 16 more bytes follow the
    // F7 record in the same read.
    QTest::newRow("records behind F7 in the same read")
        << QList<QByteArray>{valueRecord(RemoteInputEvent::Key, true, 0xFFC4) + move + click}
        << QStringList{"start onboard", "move 960,540", "button 1 down", "button 1 up"};
    // BackSpace sent as a Key record leaves no log entry, yet its eight bytes must be consumed for
    // the move behind it to be read correctly.
    QTest::newRow("records behind BackSpace in the same read")
        << QList<QByteArray>{valueRecord(RemoteInputEvent::Key, true, 0xFF08) + move}
        << QStringList{"move 960,540"};
    // A rejected record still takes up exactly eight bytes. If it were skipped by any other
    // length, the move after it would be misread.
    QTest::newRow("unknown type and code dropped")
        << QList<QByteArray>{record(9, 0, 1, 1) + record(RemoteInputEvent::Pointer, 77, 1, 1) + move}
        << QStringList{"move 960,540"};
    // The chunks are 1, 6, 1 + 4 and 4 bytes long, 16 in all. The third read completes the move
    // and also leaves half a click waiting for the fourth.
    QTest::newRow("a split across three reads with the next record")
        << QList<QByteArray>{move.left(1), move.mid(1, 6), move.mid(7) + click.left(4), click.mid(4)}
        << QStringList{"move 960,540", "button 1 down", "button 1 up"};
}

void tst_pointercontrl::readsRecordsFromReceiver()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, expected);
    FakeTcpService receiver;
    QVERIFY(receiver.listen());
    Fixture fixture;
    // The receiver connects by itself once constructed, so the service must be listening and the
    // environment complete before this line.
    pointercontrl input("127.0.0.1", fixture.environment(receiver.port()));
    // Nothing can be sent before the connection is there.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.openConnectionCount(), 1, kWaitMs);
    for (const QByteArray &chunk : chunks) {
        receiver.send(chunk);
        // Each chunk on its own segment: wait until the client has it.
        QTest::qWait(50);
    }
    // Waiting for the number of entries first lets the records arrive; take() then checks content
    // and order, and empties the log.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.log->size(), expected.size(), kWaitMs);
    QCOMPARE(fixture.log->take(), expected);
}

void tst_pointercontrl::truncatedStreamDropped()
{
    FakeTcpService receiver;
    QVERIFY(receiver.listen());
    Fixture fixture;
    CapturedLog log;
    pointercontrl input("127.0.0.1", fixture.environment(receiver.port()));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.openConnectionCount(), 1, kWaitMs);
    const QByteArray move = record(RemoteInputEvent::Pointer, 3, 960, 540);
    // 13 bytes go out before the close: one full record, which must still be replayed, and five
    // bytes that can never be completed.
    receiver.send(move + move.left(5));
    receiver.closeConnection();
    QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("dropped a truncated record of 5 bytes")), 1, kWaitMs);
    QCOMPARE(fixture.log->take(), QStringList{"move 960,540"});
}

// Each row is one record with the calls it must cause. Positions are given in the 1920 x 1080
// space of the receiver, so on the screen called full they come out unchanged.
void tst_pointercontrl::mouseAndCoordinates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QRect>("primary");
    QTest::addColumn<QRect>("monitor"); // extended screen on when not empty
    QTest::addColumn<QStringList>("expected");
    const QRect full(0, 0, 1920, 1080);
    const QRect none;
    using E = RemoteInputEvent;
    // The same code means different things by type: code 0 releases the left button in a Pointer
    // record but presses it in a Mouse record, as a later row shows.
    QTest::newRow("pointer 0: move and left up") << record(E::Pointer, 0, 100, 200) << full << none
                                                << QStringList{"move 100,200", "button 1 up"};
    // This code ignores the coordinates: 5,5 is sent, but no move is logged.
    QTest::newRow("pointer 1: left down where the pointer is") << record(E::Pointer, 1, 5, 5) << full << none
                                                              << QStringList{"button 1 down"};
    QTest::newRow("pointer 2: middle click") << record(E::Pointer, 2, 5, 5) << full << none
                                            << QStringList{"button 2 down", "button 2 up"};
    QTest::newRow("pointer 4: right click") << record(E::Pointer, 4, 5, 5) << full << none
                                           << QStringList{"button 3 down", "button 3 up"};
    // The amount is multiplied by 25 and one step is made per 120: 24 * 25 = 600, which gives 5
    // steps.
    QTest::newRow("pointer 8: wheel 25 x 24 up") << record(E::Pointer, 8, 0, 0, 24) << full << none
                                                << QStringList{"wheel up", "wheel up", "wheel up", "wheel up", "wheel up"};
    // Without the limit, 65535 * 25 / 120 would ask for more than 13,000 wheel steps from a single
    // record.
    QTest::newRow("pointer 8: a huge amount is cut to 20 steps")
        << record(E::Pointer, 8, 0, 0, 65535) << full << none << QStringList(QVector<QString>(20, QStringLiteral("wheel up")).toList());
    // 5 * 25 = 125 gives one step; the remaining 5 do not make another.
    QTest::newRow("pointer 16: wheel 25 x 5 down") << record(E::Pointer, 16, 0, 0, 5) << full << none
                                                  << QStringList{"wheel down"};
    QTest::newRow("mouse 0: move and left down, little-endian") << record(E::Mouse, 0, 300, 400) << full << none
                                                               << QStringList{"move 300,400", "button 1 down"};
    QTest::newRow("mouse 1: move and left up") << record(E::Mouse, 1, 1, 2) << full << none
                                              << QStringList{"move 1,2", "button 1 up"};
    // Mouse records carry the wheel amount without the factor 25, so 240 / 120 gives two steps.
    // Unlike Pointer wheel records they also move the pointer first.
    QTest::newRow("mouse 3: wheel down 240") << record(E::Mouse, 3, 1, 2, 240) << full << none
                                            << QStringList{"move 1,2", "wheel down", "wheel down"};
    QTest::newRow("mouse 4 / 8: right down") << record(E::Mouse, 4, 1, 2) << full << none
                                            << QStringList{"move 1,2", "button 3 down"};
    QTest::newRow("mouse 8: right up") << record(E::Mouse, 8, 1, 2) << full << none
                                      << QStringList{"move 1,2", "button 3 up"};
    QTest::newRow("mouse 16: wheel up 120") << record(E::Mouse, 16, 1, 2, 120) << full << none
                                           << QStringList{"move 1,2", "wheel up"};
    // An unknown code drops the whole record; not even the move is made.
    QTest::newRow("mouse 5: unknown code") << record(E::Mouse, 5, 1, 2) << full << none << QStringList{};
    // The last receiver point must stay on the screen: 1919 * 1366 / 1920 = 1365.3 and 1079 * 768
    // / 1080 = 767.3, both cut down to the last column and row.
    QTest::newRow("scaled onto 1366 x 768") << record(E::Pointer, 3, 1919, 1079) << QRect(0, 0, 1366, 768) << none
                                           << QStringList{"move 1365,767"};
    // The size matches the receiver's space, so only the offset counts: 1280 + 960 = 2240.
    QTest::newRow("primary screen not at the origin") << record(E::Pointer, 3, 960, 540)
                                                     << QRect(1280, 0, 1920, 1080) << none
                                                     << QStringList{"move 2240,540"};
    // Scaled to the monitor and then shifted by its origin: 1920 + 960 * 1280 / 1920 = 2560 and
    // 100 + 540 * 720 / 1080 = 460.
    QTest::newRow("extended monitor: middle lands in its middle")
        << record(E::Pointer, 3, 960, 540) << full << QRect(1920, 100, 1280, 720)
        << QStringList{"move 2560,460"};
}

void tst_pointercontrl::mouseAndCoordinates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QRect, primary);
    QFETCH(QRect, monitor);
    QFETCH(QStringList, expected);
    Fixture fixture;
    fixture.primary = primary;
    fixture.monitor = monitor;
    // A row with an empty monitor runs with the extended screen off, so one column controls both
    // settings.
    fixture.extend = !monitor.isEmpty();
    // No connection is needed, since the record is handed over directly; a port that refuses keeps
    // stray input out of the test.
    pointercontrl input("127.0.0.1", fixture.environment(testhelpers::refusedPort()));
    input.handleRecord(toEvent(bytes));
    QCOMPARE(fixture.log->take(), expected);
}

void tst_pointercontrl::extendedMonitorGeometryCache()
{
    Fixture fixture;
    fixture.extend = true; // the extended monitor is not up yet
    pointercontrl input("127.0.0.1", fixture.environment(testhelpers::refusedPort()));
    const RemoteInputEvent middle = toEvent(record(RemoteInputEvent::Pointer, 3, 960, 540));
    // With no monitor up, the point lands on the primary screen at 960,540. This fall-back must
    // not be cached, or the next call would miss the monitor that has come up by then.
    input.handleRecord(middle);
    fixture.monitor = QRect(1920, 0, 1280, 720);
    // The monitor is now found and its geometry is kept: 1920 + 640 = 2560 and 360.
    input.handleRecord(middle);
    // Kept until the desktop changes: here a screen changes its size.
    fixture.monitor = QRect(1920, 0, 640, 480);
    // Still 2560,360 although the monitor has shrunk, because the kept geometry is used until a
    // change is signalled.
    input.handleRecord(middle);
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // The signal is emitted by hand with the old geometry; its arrival is what clears the cache,
    // not its value. The next move uses 640 x 480 and gives 1920 + 320 = 2240 and 240.
    emit screen->geometryChanged(screen->geometry());
    input.handleRecord(middle);
    QCOMPARE(fixture.log->take(), (QStringList{"move 960,540", "move 2560,360", "move 2560,360", "move 2240,240"}));
}

void tst_pointercontrl::keys_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    using E = RemoteInputEvent;
    // The keysym is passed on as it is. Shift is not added for a capital, so a sender that needs
    // it has to send it as a separate key.
    QTest::newRow("Latin-1 capital A, no shift of its own") << valueRecord(E::Key, true, 0x41)
                                                           << QStringList{"key 0x41 down"};
    QTest::newRow("e acute release") << valueRecord(E::Key, false, 0xE9) << QStringList{"key 0xe9 up"};
    QTest::newRow("table key KP_Enter") << valueRecord(E::Key, true, 0xFF8D) << QStringList{"key 0xff8d down"};
    QTest::newRow("table key F24") << valueRecord(E::Key, true, 0xFFD5) << QStringList{"key 0xffd5 down"};
    // Outside Latin-1, a keysym is replayed if the table has it; this one is not there and is
    // dropped.
    QTest::newRow("keysym outside the table") << valueRecord(E::Key, true, 0xFE50) << QStringList{};
    QTest::newRow("control character") << valueRecord(E::Key, true, 0x1B) << QStringList{};
    QTest::newRow("BackSpace never replayed") << valueRecord(E::Key, true, 0xFF08) << QStringList{};
    // A character is typed as a whole and has no release, so a record with the down flag at 0
    // types it too.
    QTest::newRow("character typed once, down flag unused") << valueRecord(E::UnicodeChar, false, 0x000020AC)
                                                           << QStringList{"type U+20ac"};
    // The first half of a pair produces nothing by itself; it is held until the next record
    // decides what becomes of it.
    QTest::newRow("lone surrogate dropped") << valueRecord(E::UnicodeChar, true, 0xD83D) << QStringList{};
    // The halves combine to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and are typed as one
    // character, not as two.
    QTest::newRow("surrogate pair in two records: one character")
        << valueRecord(E::UnicodeChar, true, 0xD83D) + valueRecord(E::UnicodeChar, true, 0xDE00)
        << QStringList{"type U+1f600"};
    // The low half has no partner and is dropped. The high half is then held, but 'a' does not
    // complete it, so it is dropped too and 'a' is typed normally.
    QTest::newRow("low surrogate first: dropped, the next character typed")
        << valueRecord(E::UnicodeChar, true, 0xDE00) + valueRecord(E::UnicodeChar, true, 0xD83D)
               + valueRecord(E::UnicodeChar, true, 0x61)
        << QStringList{"type U+0061"};
    // A record of another kind clears the held half, so the low half after the move finds no
    // partner. Without that, halves from unrelated input could be joined.
    QTest::newRow("high surrogate then another record: dropped")
        << valueRecord(E::UnicodeChar, true, 0xD83D) + record(E::Pointer, 3, 8, 9)
               + valueRecord(E::UnicodeChar, true, 0xDE00)
        << QStringList{"move 8,9"};
    // The log shows the code in decimal: 0x9E is 158.
    QTest::newRow("raw key goes to the key-code path") << valueRecord(E::RawKey, true, 0x9E)
                                                      << QStringList{"raw 158 down"};
}

void tst_pointercontrl::keys()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    Fixture fixture;
    pointercontrl input("127.0.0.1", fixture.environment(testhelpers::refusedPort()));
    // One receiver handles all the records of a row, since a held surrogate has to survive from
    // one call to the next.
    for (int offset = 0; offset < bytes.size(); offset += RemoteInputEvent::kBytes)
        input.handleRecord(RemoteInputEvent::fromBytes(bytes.constData() + offset));
    QCOMPARE(fixture.log->take(), expected);
}

void tst_pointercontrl::touchSequence()
{
    Fixture fixture;
    fixture.primary = QRect(0, 0, 960, 540); // halves the coordinates
    pointercontrl input("127.0.0.1", fixture.environment(testhelpers::refusedPort()));
    using E = RemoteInputEvent;
    // The action goes into the code byte, and the coordinates are big-endian as for Pointer
    // records.
    auto touch = [&](int action, int x, int y) { input.handleRecord(toEvent(record(E::Touch, action, x, y))); };
    touch(remoteinput::FirstDown, 100, 100);
    touch(remoteinput::FirstMove, 200, 100);
    touch(remoteinput::SecondDown, 400, 400);
    touch(remoteinput::SecondMove, 500, 400);
    // Lifting the second contact ends the whole gesture: both contacts go up at their last
    // positions, 100,50 and 250,200 after halving. That is why the first contact's own up, which
    // follows, adds nothing.
    touch(remoteinput::SecondUp, 500, 400);
    touch(remoteinput::FirstUp, 0, 0); // the second-contact flag is still set: nothing
    QCOMPARE(fixture.log->take(), (QStringList{"touch 0 down 50,50", "touch 0 move 100,50", "touch 1 down 200,200",
                                               "touch 1 move 250,200", "touch 0 move 100,50", "touch 0 up 100,50",
                                               "touch 1 up 250,200"}));
    // A first-contact down while a touch is in progress ends it first.
    touch(remoteinput::FirstDown, 10, 10);
    // The contact that is still down is lifted at its old place, 5,5, before the new one starts at
    // 10,10, so each down in the log is paired with an up.
    touch(remoteinput::FirstDown, 20, 20);
    touch(remoteinput::FirstUp, 20, 20);
    QCOMPARE(fixture.log->take(),
             (QStringList{"touch 0 down 5,5", "touch 0 up 5,5", "touch 0 down 10,10", "touch 0 up 10,10"}));
}

void tst_pointercontrl::onScreenKeyboard()
{
    Fixture fixture;
    pointercontrl input("127.0.0.1", fixture.environment(testhelpers::refusedPort()));
    // The keyboard key works as a toggle: an open keyboard window is closed, otherwise the program
    // is started.
    const RemoteInputEvent f7 = toEvent(valueRecord(RemoteInputEvent::Key, true, remoteinput::kKeysymF7));
    input.handleRecord(f7);
    input.handleRecord(f7); // within 2000 ms of the start, no window yet: nothing
    QCOMPARE(fixture.log->take(), QStringList{"start onboard"});
    fixture.keyboardWindow = true;
    // This press also follows at once, but closing a window is not held back by the waiting time
    // after a start.
    input.handleRecord(f7);
    QCOMPARE(fixture.log->take(), QStringList{"close keyboard"});
}

void tst_pointercontrl::nothingWhilePausedOrNotAllowed()
{
    Fixture fixture;
    pointercontrl input("127.0.0.1", fixture.environment(testhelpers::refusedPort()));
    const RemoteInputEvent move = toEvent(record(RemoteInputEvent::Pointer, 3, 10, 10));
    input.setPause(true);
    input.handleRecord(move);
    // Raw keys take a path of their own, so the pause has to be shown for them separately.
    input.handleRecord(toEvent(valueRecord(RemoteInputEvent::RawKey, true, 0x9E)));
    input.setPause(false);
    gTouchAble = false;
    input.handleRecord(move);
    // The keyboard key starts a program instead of injecting anything, and must be blocked by
    // gTouchAble as well.
    input.handleRecord(toEvent(valueRecord(RemoteInputEvent::Key, true, remoteinput::kKeysymF7)));
    QCOMPARE(fixture.log->take(), QStringList{});
    gTouchAble = true;
    input.handleRecord(move);
    // A single move: the records refused earlier were discarded, not queued for later.
    QCOMPARE(fixture.log->take(), QStringList{"move 10,10"});
}

void tst_pointercontrl::forwardsToCompanionService()
{
    QUdpSocket first, second;
    QVERIFY(first.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(second.bind(QHostAddress(QHostAddress::LocalHost), 0));
    FakeTcpService receiver;
    QVERIFY(receiver.listen());
    Fixture fixture;
    // Set before the receiver is constructed, so the very first record already finds the service
    // running.
    fixture.service = true;
    pointercontrl::Environment env = fixture.environment(receiver.port());
    env.servicePorts[0] = first.localPort();
    env.servicePorts[1] = second.localPort();
    pointercontrl input("127.0.0.1", env);
    QTRY_COMPARE_WITH_TIMEOUT(receiver.openConnectionCount(), 1, kWaitMs);

    const QByteArray move = record(RemoteInputEvent::Pointer, 3, 960, 540);
    const QByteArray raw = valueRecord(RemoteInputEvent::RawKey, true, 0x9E);
    const QByteArray backSpace = valueRecord(RemoteInputEvent::Key, true, 0xFF08);
    // Four records in one write, each with its own fate: the two moves are forwarded, the raw key
    // is replayed locally and BackSpace goes nowhere.
    receiver.send(move + raw + backSpace + move);
    for (QUdpSocket *service : {&first, &second}) {
        QList<QByteArray> got;
        // Reads until two datagrams are there. On a timeout the loop ends with a shorter list and
        // the comparison below fails, so the test cannot hang.
        while (got.size() < 2 && (service->hasPendingDatagrams() || service->waitForReadyRead(kWaitMs))) {
            QByteArray datagram(int(service->pendingDatagramSize()), '\0');
            service->readDatagram(datagram.data(), datagram.size());
            got.append(datagram);
        }
        // Each port gets its own copy of both moves, one record per datagram and with the bytes
        // unchanged.
        QCOMPARE(got, (QList<QByteArray>{move, move}));
    }
    // Raw keys are replayed here, never forwarded; nothing else is injected.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.log->size(), 1, kWaitMs);
    QCOMPARE(fixture.log->take(), QStringList{"raw 158 down"});

    // With the extended screen on the records are injected here.
    fixture.extend = true;
    // The same receiver is used on; the new state is seen because the callbacks read the fixture
    // on each call. A monitor of 1920 x 1080 at the origin leaves the coordinates as they are.
    fixture.monitor = QRect(0, 0, 1920, 1080);
    receiver.send(move);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.log->size(), 1, kWaitMs);
    QCOMPARE(fixture.log->take(), QStringList{"move 960,540"});
    // Checked after the injection was logged, so the record has been dealt with by then. The two
    // earlier datagrams were read above, so anything pending would be a copy of this move.
    QVERIFY(!first.hasPendingDatagrams());
}

void tst_pointercontrl::injectsIntoXWindow()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (runs under Xvfb)");
    QLineEdit edit;
    edit.setGeometry(0, 0, 400, 100);
    edit.show();
    edit.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));

    FakeTcpService receiver;
    QVERIFY(receiver.listen());
    // The real injector is used here. The overrides below keep a companion service or an
    // extended-screen setting on the test machine from sending the records elsewhere.
    pointercontrl::Environment env = pointercontrl::Environment::system();
    env.serviceRunning = [] { return false; };
    env.extendScreenEnabled = [] { return false; };
    env.receiverPort = receiver.port();
    pointercontrl input("127.0.0.1", env);
    QTRY_COMPARE_WITH_TIMEOUT(receiver.openConnectionCount(), 1, kWaitMs);

    // Click in the middle of the line edit: a point of the 1920 x 1080 space.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centre = edit.mapToGlobal(edit.rect().center());
    const int x = int((centre.x() - screen.left()) * 1920.0 / screen.width());
    const int y = int((centre.y() - screen.top()) * 1080.0 / screen.height());
    // Press and release at the same point; the focus gained by this click is needed for the typing
    // that follows.
    receiver.send(record(RemoteInputEvent::Mouse, 0, x, y) + record(RemoteInputEvent::Mouse, 1, x, y));
    QTRY_VERIFY_WITH_TIMEOUT(edit.hasFocus(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT((QCursor::pos() - centre).manhattanLength() <= 2, kWaitMs);

    // Covers both ways of entering text: a Key press with its release for 'a', and a single
    // character record for the accented letter.
    receiver.send(valueRecord(RemoteInputEvent::Key, true, 'a') + valueRecord(RemoteInputEvent::Key, false, 'a')
                  + valueRecord(RemoteInputEvent::UnicodeChar, true, 0xE9));
    QTRY_COMPARE_WITH_TIMEOUT(edit.text(), QStringLiteral("a\u00e9"), kWaitMs);

    // Without a touch device the first contact drives the pointer.
    if (::access("/dev/uinput", W_OK) != 0) {
        // Far from the centre clicked earlier, about 180 pixels to the left, so the check cannot
        // pass unless the pointer really moves.
        const QPoint left = edit.mapToGlobal(QPoint(20, 50));
        const QPoint leftPoint((left.x() - screen.left()) * 1920 / screen.width(),
                               (left.y() - screen.top()) * 1080 / screen.height());
        receiver.send(record(RemoteInputEvent::Touch, remoteinput::FirstDown, leftPoint.x(), leftPoint.y())
                      + record(RemoteInputEvent::Touch, remoteinput::FirstUp, 0, 0));
        QTRY_VERIFY_WITH_TIMEOUT((QCursor::pos() - left).manhattanLength() <= 2, kWaitMs);
    }

    // Paused: a key is read and dropped; the one after the pause is typed.
    input.setPause(true);
    receiver.send(valueRecord(RemoteInputEvent::UnicodeChar, true, 'b'));
    // The pause may end only after the 'b' has been read and counted as dropped; if it were lifted
    // earlier, the letter could still be typed.
    QTRY_COMPARE_WITH_TIMEOUT(input.droppedRecords(), 1, kWaitMs);
    input.setPause(false);
    receiver.send(valueRecord(RemoteInputEvent::UnicodeChar, true, 'c'));
    QTRY_COMPARE_WITH_TIMEOUT(edit.text(), QStringLiteral("a\u00e9c"), kWaitMs);

    // Control characters act as their keys: BackSpace deletes, Return ends the line.
    QSignalSpy returned(&edit, &QLineEdit::returnPressed);
    // Sent as characters, not as Key records, where BackSpace is ignored. 0x08 removes the 'c'
    // typed just before.
    receiver.send(valueRecord(RemoteInputEvent::UnicodeChar, true, 0x08)
                  + valueRecord(RemoteInputEvent::UnicodeChar, true, 0x0D));
    // Return is the later of the two records, so once its signal has come the BackSpace has been
    // handled too and the text can be compared without another wait.
    QTRY_COMPARE_WITH_TIMEOUT(returned.count(), 1, kWaitMs);
    QCOMPARE(edit.text(), QStringLiteral("a\u00e9"));
}

QTEST_MAIN(tst_pointercontrl)
#include "tst_pointercontrl.moc"
