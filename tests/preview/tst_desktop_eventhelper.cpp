// The viewers' event sender against a loopback stand-in of the receiver's
// command port: the exact bytes of every message, line ends inside typed or
// pasted text, the point scaling, the move limit on an injected clock, the
// drain before exit and a refused connection.
#include "preview/desktop_eventhelper.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeCommandPort.h"
#include "tests/support/FakeReceiver.h"
#include "tests/support/TestHelpers.h"

#include <QtTest>

#include <QMouseEvent>
#include <QWidget>

#include <memory>

namespace {

// Each value stands for one call on the sender. The table in messageBytes_data pairs it with the
// exact bytes expected, and the switch in messageBytes makes the call, so a new value needs both a
// row and a case; without the case nothing is sent and the row fails when its wait runs out.
enum class Op {
    Clear, Key, Navigation, Content, Press, Release, RightRelease,
    PaintPress, PaintMove, PaintRelease, PenStyle, DrawOn, DrawOff, Start, Stop,
};

// The one position serves as both local and global. A release reports no button as held, as Qt
// does once the last button is up; for other types the button is also the held one.
QMouseEvent mouse(QEvent::Type type, const QPointF &pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    return QMouseEvent(type, pos, pos, button, held, Qt::NoModifier);
}

} // namespace

// Lets Op travel through the test's data table, which keeps its values by meta type; addColumn and
// QFETCH need it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Op)

class tst_desktop_eventhelper : public QObject
{
    Q_OBJECT

private:
    // A sender connected to a fresh stand-in; the view is 960 x 540.
    struct Rig
    {
        // Declared first and so destroyed last: the sender goes before the view and the port it
        // talks to.
        FakeTcpService port;
        QWidget view;
        std::unique_ptr<desktop_eventhelper> sender;
        // False if the port cannot listen or the worker does not start. The sender is made only
        // after listen(), because it takes the port number in its constructor. A true result does
        // not yet promise a connection, so tests poll for what arrives.
        bool start()
        {
            view.resize(960, 540);
            if (!port.listen())
                return false;
            sender = std::make_unique<desktop_eventhelper>(QStringLiteral("127.0.0.1"), port.port());
            return sender->startThread();
        }
    };

private slots:
    // Qt Test runs this after each test function and data row. It takes out the clock that
    // moveLimit installs, which refers to a local variable of that test and must not be called
    // once the test has returned.
    void cleanup() { desktop_eventhelper::setMonotonicClock({}); }

    // The closing empty line is part of what is checked: clear, ordinary keys, text, paint, pen
    // and draw messages end with one, while navigation keys, touches and stream start and stop do
    // not.
    void messageBytes_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("clear") << Op::Clear << QString() << QByteArray("CLEAR\r\ntrue\r\n\r\n");
        QTest::newRow("key") << Op::Key << QString() << QByteArray("KEYEVENT\r\n67\r\n\r\n");
        QTest::newRow("navigation key: no empty line") << Op::Navigation << QString() << QByteArray("KEYEVENT\r\n4\r\n");
        QTest::newRow("text") << Op::Content << QStringLiteral("abc") << QByteArray("CONTENT\r\n1\r\n3 abc\r\n\r\n");
        // The number before the text counts UTF-16 units, not the bytes sent: this letter is two
        // bytes in UTF-8 but one unit, so a 1 goes out, followed by both bytes.
        QTest::newRow("two-byte character counts one")
            << Op::Content << QString::fromUtf8("\xc3\xa9") << QByteArray("CONTENT\r\n1\r\n1 \xc3\xa9\r\n\r\n");
        // This character needs a surrogate pair in QString, so its count is 2 although it is one
        // character and four bytes.
        QTest::newRow("character outside the BMP counts two")
            << Op::Content << QString::fromUtf8("\xf0\x9f\x98\x80")
            << QByteArray("CONTENT\r\n1\r\n2 \xf0\x9f\x98\x80\r\n\r\n");
        QTest::newRow("touch press") << Op::Press << QString() << QByteArray("MIRRORTOUCHEVENT\r\n0\r\n{640,361}\r\n");
        QTest::newRow("touch release") << Op::Release << QString() << QByteArray("MIRRORTOUCHEVENT\r\n1\r\n{640,361}\r\n");
        QTest::newRow("right release is a long press")
            << Op::RightRelease << QString() << QByteArray("SWICHEVENT\r\n1\r\n\r\nTOUCHLOGNPRESS\r\n{640,361}\r\n");
        QTest::newRow("paint press") << Op::PaintPress << QString() << QByteArray("PAINT_MSG\r\n0 640 361\r\n\r\n");
        QTest::newRow("paint move") << Op::PaintMove << QString() << QByteArray("PAINT_MSG\r\n2 640 361\r\n\r\n");
        QTest::newRow("paint release") << Op::PaintRelease << QString() << QByteArray("PAINT_MSG\r\n1 640 361\r\n\r\n");
        // Opaque red is 0xffff0000 as an unsigned value; in a signed 32-bit int that is 4294901760
        // - 4294967296 = -65536, and the signed form is what goes out.
        QTest::newRow("opaque red pen is negative")
            << Op::PenStyle << QString() << QByteArray("PEN_STYLE\r\n-65536\r\n3\r\n\r\n");
        QTest::newRow("draw on") << Op::DrawOn << QString() << QByteArray("DRAW\r\n1\r\n\r\n");
        QTest::newRow("draw off") << Op::DrawOff << QString() << QByteArray("DRAW\r\n0\r\n\r\n");
        QTest::newRow("stream start: no empty line") << Op::Start << QString() << QByteArray("TVMirrorStart\r\n0\r\n");
        QTest::newRow("stream stop: no empty line") << Op::Stop << QString() << QByteArray("TVMirrorStop\r\n0\r\n");
    }

    void messageBytes()
    {
        QFETCH(Op, op);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        Rig rig;
        QVERIFY(rig.start());
        desktop_eventhelper &s = *rig.sender;
        // Chosen so that the rounding shows: 270.5 becomes 271 first and 271 * 4 / 3 = 361.33
        // gives 361, where scaling the unrounded value would give 360. 480.4 becomes 480 and then
        // 640.
        const QPointF at(480.4, 270.5);
        switch (op) {
        case Op::Clear: s.clearDraw(); break;
        case Op::Key: s.keySendEvent(67); break;
        case Op::Navigation: s.sendNavigationKey(desktop_eventhelper::NavigationBack); break;
        case Op::Content: s.sendInputContentEvent(text); break;
        case Op::Press: { auto e = mouse(QEvent::MouseButtonPress, at); s.sendMousePressEvent(&rig.view, &e); break; }
        case Op::Release: { auto e = mouse(QEvent::MouseButtonRelease, at); s.sendMouseReleaseEvent(&rig.view, &e); break; }
        case Op::RightRelease: {
            auto e = mouse(QEvent::MouseButtonRelease, at, Qt::RightButton);
            s.sendMouseReleaseEvent(&rig.view, &e);
            break;
        }
        case Op::PaintPress: { auto e = mouse(QEvent::MouseButtonPress, at); s.sendPaintPressEvent(&rig.view, &e); break; }
        case Op::PaintMove: { auto e = mouse(QEvent::MouseMove, at); s.sendPaintMoveEvent(&rig.view, &e); break; }
        case Op::PaintRelease: { auto e = mouse(QEvent::MouseButtonRelease, at); s.sendPaintReleaseEvent(&rig.view, &e); break; }
        case Op::PenStyle: s.sendPenStyleEvent(int(QColor(Qt::red).rgba()), 3); break;
        case Op::DrawOn: s.sendDrawEvent(true); break;
        case Op::DrawOff: s.sendDrawEvent(false); break;
        case Op::Start: s.sendStartTvMirror(); break;
        case Op::Stop: s.sendStopTvMirror(); break;
        }
        QTRY_COMPARE(rig.port.received(), bytes);
    }

    // Line ends and NULs inside typed or pasted text never end a message
    // early: each line goes out as its own text message and each line end as
    // the Enter key (what Return in the text field sends); NULs are dropped.
    // A final Delete key marks the end of what was sent.
    void textLineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray enter("KEYEVENT\r\n66\r\n\r\n");
        auto content = [](const QByteArray &counted) { return "CONTENT\r\n1\r\n" + counted + "\r\n\r\n"; };
        QTest::newRow("line feed") << QStringLiteral("ab\ncd") << content("2 ab") + enter + content("2 cd");
        QTest::newRow("CR LF is one line end") << QStringLiteral("ab\r\ncd") << content("2 ab") + enter + content("2 cd");
        QTest::newRow("lone CR") << QStringLiteral("ab\rcd") << content("2 ab") + enter + content("2 cd");
        // Only CR followed by LF is joined into one line end. In the order LF CR each counts for
        // itself, so two Enter keys go out.
        QTest::newRow("LF CR is two") << QStringLiteral("a\n\rb") << content("1 a") + enter + enter + content("1 b");
        QTest::newRow("empty lines") << QStringLiteral("a\n\n\nb") << content("1 a") + enter + enter + enter + content("1 b");
        QTest::newRow("only a line end") << QStringLiteral("\n") << enter;
        QTest::newRow("leading and trailing") << QStringLiteral("\r\nab\n") << enter + content("2 ab") + enter;
        // The length 5 is given because the literal holds a NUL, at which fromUtf8 would otherwise
        // stop. The five bytes make four characters, and without the NUL three are left.
        QTest::newRow("NUL dropped, count without it")
            << QString::fromUtf8("a\0b\xc3\xa9", 5) << content("3 ab\xc3\xa9");
        // No text message is expected, not even an empty one; the Delete key that follows has to
        // arrive alone.
        QTest::newRow("only NULs") << QString(3, QChar(0)) << QByteArray();
        QTest::newRow("line after a wide character")
            << QString::fromUtf8("\xf0\x9f\x98\x80\nz") << content("2 \xf0\x9f\x98\x80") + enter + content("1 z");
    }

    void textLineEnds()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        FakeCommandPort port;
        QVERIFY(port.listen());
        desktop_eventhelper sender(QStringLiteral("127.0.0.1"), port.port());
        QVERIFY(sender.startThread());
        sender.sendInputContentEvent(text);
        sender.keySendEvent(67);
        const QByteArray expected = bytes + "KEYEVENT\r\n67\r\n\r\n";
        QTRY_COMPARE(port.service()->received(), expected);
        sender.stopThread();
    }

    // Pasted text that holds a request of the command port reaches the
    // receiver as text, never as that request.
    void pastedRequestStaysText()
    {
        FakeCommandPort port;
        QVERIFY(port.listen());
        desktop_eventhelper sender(QStringLiteral("127.0.0.1"), port.port());
        QVERIFY(sender.startThread());
        sender.sendInputContentEvent(QStringLiteral("x\r\n\r\nCHECKPASSWORD\r\n1234"));
        sender.sendStopTvMirror();
        // The stop was sent last on the same connection, so once the port has read it, everything
        // before it has been read too and the absence of CHECKPASSWORD is conclusive.
        QTRY_VERIFY(port.commands().contains(QStringLiteral("TVMirrorStop")));
        sender.stopThread();
        QVERIFY2(!port.commands().contains(QStringLiteral("CHECKPASSWORD")), qPrintable(port.commands().join('|')));
        QVERIFY(port.service()->received().contains("CONTENT\r\n1\r\n13 CHECKPASSWORD\r\n\r\n"));
    }

    // Typed text may be a password on the receiver's screen: at the
    // program's own level (TRACE) the log shows its length, never the text
    // nor the keys, whether it is sent or dropped after the end.
    void typedTextStaysOutOfTheLog()
    {
        CapturedLog log(QsLogging::TraceLevel);
        const int sentinelKey = 9876543;
        {
            FakeCommandPort port;
            QVERIFY(port.listen());
            desktop_eventhelper sender(QStringLiteral("127.0.0.1"), port.port());
            QVERIFY(sender.startThread());
            sender.sendInputContentEvent(QStringLiteral("Sekr3t\nPa55w0rd"));
            sender.keySendEvent(sentinelKey);
            QTRY_VERIFY(port.service()->received().endsWith("KEYEVENT\r\n9876543\r\n\r\n"));
            // From here on there is no worker to send anything, so the next two calls take the
            // dropped path, which must keep the text and the key out of the log as well.
            sender.stopThread();
            sender.sendInputContentEvent(QStringLiteral("Dr0pped"));
            sender.keySendEvent(sentinelKey);
        }
        QTRY_VERIFY(log.count(QStringLiteral("not connected, dropped")) == 2);
        // The length is that of the whole text before it is split into lines: 6 + 1 line feed + 8
        // = 15.
        QCOMPARE(log.count(QStringLiteral("sendInputContentEvent 15 characters")), 1);
        QCOMPARE(log.count(QStringLiteral("sendInputContentEvent 7 characters")), 1);
        const QString all = log.lines().join(QLatin1Char('\n'));
        for (const char *secret : {"Sekr3t", "Pa55w0rd", "Dr0pped", "9876543"})
            QVERIFY2(!all.contains(QLatin1String(secret)), qPrintable(all));
    }

    void receiverPoint_data()
    {
        QTest::addColumn<QPointF>("local");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("halves round up") << QPointF(480.4, 270.5) << QSize(960, 540) << true << QPoint(640, 361);
        QTest::newRow("origin") << QPointF(0.49, 0) << QSize(960, 540) << true << QPoint(0, 0);
        // Halves round upward, so -2.5 becomes -2; -2 * 4 / 3 = -2.67 is then cut to -2, not
        // floored to -3.
        QTest::newRow("negative: -2.5 rounds to -2, truncates toward zero")
            << QPointF(-2.5, -2.5) << QSize(960, 540) << true << QPoint(-2, -2);
        QTest::newRow("far left and above") << QPointF(-480, -540) << QSize(960, 540) << true << QPoint(-640, -720);
        QTest::newRow("out of range: not clamped") << QPointF(1920, 1080) << QSize(960, 540) << true << QPoint(2560, 1440);
        QTest::newRow("full size view") << QPointF(1279, 719) << QSize(1280, 720) << true << QPoint(1279, 719);
        QTest::newRow("zero width") << QPointF(1, 1) << QSize(0, 540) << false << QPoint();
        QTest::newRow("zero height") << QPointF(1, 1) << QSize(960, 0) << false << QPoint();
    }

    void receiverPoint()
    {
        QFETCH(QPointF, local);
        QFETCH(QSize, view);
        QFETCH(bool, sent);
        QFETCH(QPoint, point);
        QPoint got;
        QCOMPARE(desktop_eventhelper::toReceiverPoint(local, view, &got), sent);
        // For a view without area only the false result is checked; what the point holds then is
        // left open.
        if (sent)
            QCOMPARE(got, point);
    }

    // A view of no size sends nothing (and does not divide by zero).
    void emptyViewSendsNothing()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.view.resize(0, 0);
        auto press = mouse(QEvent::MouseButtonPress, QPointF(1, 1));
        rig.sender->sendMousePressEvent(&rig.view, &press);
        rig.sender->sendPaintPressEvent(&rig.view, &press);
        // Marks the end: had either press been sent, its bytes would stand before the DRAW message
        // and the exact comparison would fail.
        rig.sender->sendDrawEvent(true);
        QTRY_COMPARE(rig.port.received(), QByteArray("DRAW\r\n1\r\n\r\n"));
    }

    // Touch moves: the first after the clock starts is dropped, then one per
    // 16 ms with its own position; paint moves are never limited.
    void moveLimit()
    {
        // Declared before the rig so that it outlives the sender, which reads it through the
        // clock.
        qint64 now = 1000;
        desktop_eventhelper::setMonotonicClock([&now] { return now; });
        Rig rig;
        QVERIFY(rig.start());
        auto moveAt = [&](qint64 t, qreal x) {
            now = t;
            auto e = mouse(QEvent::MouseMove, QPointF(x, 0));
            rig.sender->sendMouseMoveEvent(&rig.view, &e);
        };
        moveAt(1000, 3);    // first: dropped
        moveAt(1010, 6);    // 10 ms: dropped
        moveAt(1016, 9);    // 16 ms: sent
        // A dropped move does not restart the 16 ms: they count from the last sent one at 1016, so
        // 1026 and 1031 are dropped and 1032 goes out.
        moveAt(1026, 12);   // 10 ms after the sent one: dropped, not merged
        moveAt(1031, 15);   // 15 ms: dropped
        moveAt(1032, 18);   // 16 ms: sent
        auto paint = mouse(QEvent::MouseMove, QPointF(21, 0));
        rig.sender->sendPaintMoveEvent(&rig.view, &paint);
        rig.sender->sendPaintMoveEvent(&rig.view, &paint);
        const QByteArray expected = QByteArray("MIRRORTOUCHEVENT\r\n2\r\n{12,0}\r\n")
                                    + "MIRRORTOUCHEVENT\r\n2\r\n{24,0}\r\n"
                                    + "PAINT_MSG\r\n2 28 0\r\n\r\n" + "PAINT_MSG\r\n2 28 0\r\n\r\n";
        QTRY_COMPARE(rig.port.received(), expected);
    }

    // What is queued right before the stop is written before the worker
    // ends, in order.
    void stopDrainsTheQueue()
    {
        Rig rig;
        QVERIFY(rig.start());
        // Without this wait the stop could fall in the connect phase, and the test would not show
        // the drain over an open connection.
        QTRY_COMPARE(rig.port.connectionCount(), 1);
        for (int i = 0; i < 50; ++i)
            rig.sender->keySendEvent(i);
        rig.sender->sendStopTvMirror();
        rig.sender->stopThread();
        // Checked without polling: stopThread has to return only after the worker has ended.
        QVERIFY(rig.sender->hasEnded());
        QTRY_VERIFY(rig.port.received().endsWith("KEYEVENT\r\n49\r\n\r\nTVMirrorStop\r\n0\r\n"));
        QVERIFY(rig.port.received().startsWith("KEYEVENT\r\n0\r\n\r\nKEYEVENT\r\n1\r\n\r\n"));
        QTRY_COMPARE(rig.port.openConnectionCount(), 0);
        // After the end nothing is queued any more.
        rig.sender->keySendEvent(1);
    }

    // A refused connection: the worker ends at once, later messages are
    // dropped, and the stop does not wait for the connect time-out.
    void refusedConnection()
    {
        const quint16 port = testhelpers::refusedPort();
        QVERIFY(port != 0);
        desktop_eventhelper sender(QStringLiteral("127.0.0.1"), port);
        // Queued before the worker is started, so the refused connection also meets a message that
        // is already waiting.
        sender.sendStartTvMirror();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(sender.startThread());
        QTRY_VERIFY(sender.hasEnded());
        for (int i = 0; i < 1000; ++i)
            sender.keySendEvent(66);
        sender.stopThread();
        // Staying below the connect time-out shows that neither the worker nor stopThread sat it
        // out.
        QVERIFY2(clock.elapsed() < desktop_eventhelper::kConnectTimeoutMs,
                 qPrintable(QString::number(clock.elapsed())));
    }
};

// Creates a QApplication, which the QWidget used as the view needs. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_desktop_eventhelper)
#include "tst_desktop_eventhelper.moc"
