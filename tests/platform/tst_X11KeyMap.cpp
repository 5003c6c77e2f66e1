/*
 * Checks two translations of key numbers, virtual key to X keysym and scan code to X keycode,
 * against known constants. Each _data slot fills a table and QtTest runs the slot of the same name
 * once per row, so a new case is just a new row. Both lookups answer 0 for a key without a
 * counterpart.
 */
#include "platform/linux/X11KeyMap.h"

#include <QtTest>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

class tst_X11KeyMap : public QObject
{
    Q_OBJECT
private slots:
    void virtualKeys_data()
    {
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<quint32>("keysym");
        // Letters give the lower-case keysym, XK_a and not XK_A. The cast keeps the value's type
        // equal to the column's, which QtTest insists on.
        QTest::newRow("A") << 0x41 << quint32(XK_a);
        QTest::newRow("Z") << 0x5A << quint32(XK_z);
        QTest::newRow("0") << 0x30 << quint32(XK_0);
        QTest::newRow("9") << 0x39 << quint32(XK_9);
        QTest::newRow("NUMPAD0") << 0x60 << quint32(XK_KP_0);
        QTest::newRow("F1") << 0x70 << quint32(XK_F1);
        QTest::newRow("F24") << 0x87 << quint32(XK_F24);
        QTest::newRow("RETURN") << 0x0D << quint32(XK_Return);
        QTest::newRow("LWIN") << 0x5B << quint32(XK_Super_L);
        QTest::newRow("RMENU") << 0xA5 << quint32(XK_Alt_R);
        QTest::newRow("VOLUME_UP") << 0xAF << quint32(XF86XK_AudioRaiseVolume);
        QTest::newRow("OEM_1") << 0xBA << quint32(XK_semicolon);
        QTest::newRow("OEM_102") << 0xE2 << quint32(XK_less);
        QTest::newRow("unassigned 0x07") << 0x07 << quint32(0);
        // F24 is 0x87, so a function key range that runs one too far shows here.
        QTest::newRow("0x88 after F24") << 0x88 << quint32(0);
        QTest::newRow("out of range") << 0x1FF << quint32(0);
    }
    void virtualKeys()
    {
        QFETCH(int, virtualKey);
        QFETCH(quint32, keysym);
        QCOMPARE(platform::x11::keysymForVirtualKey(virtualKey), keysym);
    }

    // Checked against the kernel's own key numbers: X keycode = KEY_* + 8.
    void scanCodes_data()
    {
        QTest::addColumn<int>("scanCode");
        QTest::addColumn<int>("keycode");
        // KEY_ESC is 1, so keycode 9 is expected; + binds tighter than <<, so the sum is what gets
        // streamed.
        QTest::newRow("Escape") << 0x01 << KEY_ESC + 8;
        QTest::newRow("A") << 0x1E << KEY_A + 8;
        QTest::newRow("Enter") << 0x1C << KEY_ENTER + 8;
        QTest::newRow("Left Alt") << 0x38 << KEY_LEFTALT + 8;
        QTest::newRow("keypad 0") << 0x52 << KEY_KP0 + 8;
        QTest::newRow("102nd key") << 0x56 << KEY_102ND + 8;
        QTest::newRow("F12") << 0x58 << KEY_F12 + 8;
        QTest::newRow("Alt+SysRq") << 0x54 << KEY_SYSRQ + 8;
        // Scan code and kernel number differ here: KEY_F13 is 183, so 191 is expected, while 0x64
        // + 8 would be 108.
        QTest::newRow("F13") << 0x64 << KEY_F13 + 8;
        QTest::newRow("F24") << 0x76 << KEY_F24 + 8;
        QTest::newRow("Ro") << 0x73 << KEY_RO + 8;
        QTest::newRow("Yen") << 0x7D << KEY_YEN + 8;
        QTest::newRow("Henkan") << 0x79 << KEY_HENKAN + 8;
        QTest::newRow("none 0x55") << 0x55 << 0;
        QTest::newRow("zero") << 0x00 << 0;
        // 0x9E is 0x1E with the release bit 0x80 set; it must not be masked down to A.
        QTest::newRow("break code of A") << 0x9E << 0;
        QTest::newRow("0xFF") << 0xFF << 0;
    }
    void scanCodes()
    {
        QFETCH(int, scanCode);
        QFETCH(int, keycode);
        QCOMPARE(platform::x11::keycodeForScanCode(scanCode), keycode);
    }
};

QTEST_GUILESS_MAIN(tst_X11KeyMap)
#include "tst_X11KeyMap.moc"
