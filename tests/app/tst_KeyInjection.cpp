// Key injection under a private X server, observed by a window of the test.
#include "app/KeyInjection.h"
#include "tests/support/ProgramSkip.h"

#include <QKeyEvent>
#include <QWidget>
#include <QtTest>

namespace {

// What the window keeps of one key event. On the xcb platform nativeScanCode is the X keycode, so
// a test can tell which physical key was pressed as well as which symbol it gave.
struct SeenKey
{
    bool press;
    int key;
    quint32 nativeScanCode;
};

class KeyWindow : public QWidget
{
public:
    QList<SeenKey> seen;

protected:
    void keyPressEvent(QKeyEvent *event) override { record(true, event); }
    void keyReleaseEvent(QKeyEvent *event) override { record(false, event); }

private:
    void record(bool press, QKeyEvent *event)
    {
        // Auto-repeat would add entries, and the tests wait for exactly one press and one release.
        if (!event->isAutoRepeat())
            seen.append({press, event->key(), event->nativeScanCode()});
    }
};

} // namespace

class tst_KeyInjection : public QObject
{
    Q_OBJECT
private slots:
    // From 4095 up a code is a virtual key, its value the low byte of code - 4095: 0x141 gives
    // 0x41. Below that it is a scan code, the low byte with bit 0x80 flipped: 4094 is 0xFFE, its
    // low byte 0xFE, which gives 0x7E.
    void target_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("virtualKey");
        QTest::addColumn<int>("value");
        QTest::newRow("virtual A") << 4095 + 0x41 << true << 0x41;
        QTest::newRow("offset itself") << 4095 << true << 0;
        QTest::newRow("virtual, low byte") << 4095 + 0x141 << true << 0x41;
        QTest::newRow("scan 0x1E gives 0x9E") << 0x1E << false << 0x9E;
        QTest::newRow("scan 0x9E gives 0x1E") << 0x9E << false << 0x1E;
        QTest::newRow("below the offset") << 4094 << false << 0x7E;
    }
    void target()
    {
        QFETCH(int, code);
        QFETCH(bool, virtualKey);
        QFETCH(int, value);
        const KeyInjectionTarget t = keyInjectionTarget(code);
        QCOMPARE(t.kind == KeyInjectionTarget::Kind::VirtualKey, virtualKey);
        QCOMPARE(t.value, value);
    }

    // QtTest runs this before the other tests wherever it is declared, so the platform check
    // covers target() too.
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            testhelpers::skipProgram("needs an X server");
        m_window.setWindowTitle("key target");
        m_window.resize(200, 100);
        m_window.show();
        m_window.activateWindow();
        // X sends key events to the window with the focus; keys injected earlier would not reach
        // this one.
        QVERIFY(QTest::qWaitForWindowActive(&m_window, 10000));
    }

    // Scan rows carry bit 0x80 because the target flips it: 0x9E injects set-1 0x1E. The X keycode
    // is the set-1 code plus 8, so 0x1E (30) is expected as 38.
    void injected_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("keycode"); // X keycode, 0: not checked
        QTest::newRow("VK A") << 4095 + 0x41 << int(Qt::Key_A) << 38;
        QTest::newRow("VK 5") << 4095 + 0x35 << int(Qt::Key_5) << 14;
        QTest::newRow("VK RETURN") << 4095 + 0x0D << int(Qt::Key_Return) << 36;
        QTest::newRow("VK LEFT") << 4095 + 0x25 << int(Qt::Key_Left) << 0;
        QTest::newRow("VK F5") << 4095 + 0x74 << int(Qt::Key_F5) << 71;
        QTest::newRow("VK OEM_MINUS") << 4095 + 0xBD << int(Qt::Key_Minus) << 20;
        QTest::newRow("scan A") << 0x9E << int(Qt::Key_A) << 38;    // set-1 0x1E
        QTest::newRow("scan Enter") << 0x9C << int(Qt::Key_Return) << 36; // set-1 0x1C
        QTest::newRow("scan Escape") << 0x81 << int(Qt::Key_Escape) << 9; // set-1 0x01
        QTest::newRow("scan F1") << 0xBB << int(Qt::Key_F1) << 67;  // set-1 0x3B
    }
    void injected()
    {
        QFETCH(int, code);
        QFETCH(int, key);
        QFETCH(int, keycode);
        // The window is shared by all rows and tests, so earlier keys must go before injecting.
        m_window.seen.clear();
        injectKeyDown(code);
        injectKeyUp(code);
        // The events come back through the X server, so the event loop has to run until both are
        // in.
        QTRY_COMPARE_WITH_TIMEOUT(m_window.seen.size(), 2, 10000);
        QVERIFY(m_window.seen.at(0).press);
        QVERIFY(!m_window.seen.at(1).press);
        QCOMPARE(m_window.seen.at(0).key, key);
        QCOMPARE(m_window.seen.at(1).key, key);
        if (keycode != 0)
            QCOMPARE(int(m_window.seen.at(0).nativeScanCode), keycode);
    }

    // Codes that name no key are dropped; the next good one still arrives
    // alone.
    void unknownCodesDropped()
    {
        m_window.seen.clear();
        injectKey(0x1E, true);           // scan 0x9E: a break code, not a key
        injectKey(0x1E, false);
        injectKey(4095 + 0x07, true);    // an unassigned virtual key
        injectKey(4095 + 0x07, false);
        injectKey(4095 + 0x42, true);
        injectKey(4095 + 0x42, false);
        // Keys arrive in order: an event from a dropped code would stand ahead of B and fail the
        // check of the first entry.
        QTRY_COMPARE_WITH_TIMEOUT(m_window.seen.size(), 2, 10000);
        QCOMPARE(m_window.seen.at(0).key, int(Qt::Key_B));
    }

    // The receiver's input thread calls injectKey, not the GUI thread.
    void fromAnotherThread()
    {
        m_window.seen.clear();
        QThread *thread = QThread::create([] { injectKey(4095 + 0x43, true); injectKey(4095 + 0x43, false); });
        thread->start();
        // This blocks the GUI thread, so the injection has to finish without its event loop. The
        // thread is deleted only once it has ended; destroying a running QThread aborts the
        // program.
        QVERIFY(thread->wait(10000));
        delete thread;
        QTRY_COMPARE_WITH_TIMEOUT(m_window.seen.size(), 2, 10000);
        QCOMPARE(m_window.seen.at(0).key, int(Qt::Key_C));
    }

private:
    KeyWindow m_window;
};

QTEST_MAIN(tst_KeyInjection)
#include "tst_KeyInjection.moc"
