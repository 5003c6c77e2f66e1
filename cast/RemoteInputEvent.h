// The receiver's input as it arrives on the remote-input connection: fixed
// 8-byte records, and the rules that turn one into desktop input.
//
// | byte | field
// | 0    | type (RemoteInputEvent::Type)
// | 1    | sub-code: touch action, button code, or key down flag (non-zero)
// | 2-3  | x in a 1920 x 1080 space (touch and pointer big-endian, mouse little-endian)
// | 4-5  | y, same byte order
// | 6-7  | wheel amount, unsigned, same byte order
// | 4-7  | character, key and raw-key records: one big-endian 32-bit value
//
// Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <array>
#include <optional>

struct RemoteInputEvent
{
    static constexpr int kBytes = 8;

    enum Type {
        Touch = 2,
        UnicodeChar = 3, // low 16 bits of the value: a UTF-16 code unit
        Key = 4,         // value: an X11 keysym
        Pointer = 5,     // big-endian fields
        Mouse = 6,       // little-endian fields
        RawKey = 7,      // value: a key code of injectKey()
    };

    std::array<quint8, kBytes> bytes{};

    // The first kBytes of data; the caller makes sure there are that many.
    static RemoteInputEvent fromBytes(const char *data);
    QByteArray toBytes() const;

    int type() const { return bytes[0]; }
    int subCode() const { return bytes[1]; }
    bool down() const { return bytes[1] != 0; }
    // x, y and the wheel amount in the record type's byte order.
    int x() const;
    int y() const;
    int amount() const;
    // Bytes 4-7, big-endian.
    quint32 value() const;
};

namespace remoteinput {

// Space of the receiver's coordinates.
constexpr int kSourceWidth = 1920;
constexpr int kSourceHeight = 1080;

constexpr quint32 kKeysymF7 = 0xFFC4;        // toggles the on-screen keyboard
constexpr quint32 kKeysymBackSpace = 0xFF08; // never replayed
constexpr int kWheelUnitsPerStep = 120;

// Touch actions (sub-code of a touch record).
enum TouchAction {
    FirstDown = 0,
    FirstUp = 1,
    SecondDown = 2,
    SecondUp = 3,
    FirstMove = 4,
    SecondMove = 5,
};

// What a mouse or pointer record does, in the order the flags are carried
// out: move, left down, left up, right down, right up, middle down, middle
// up, wheel (positive: away from the user).
enum MouseFlag {
    MouseMove = 0x0001,
    MouseLeftDown = 0x0002,
    MouseLeftUp = 0x0004,
    MouseRightDown = 0x0008,
    MouseRightUp = 0x0010,
    MouseMiddleDown = 0x0020,
    MouseMiddleUp = 0x0040,
    MouseWheel = 0x0800,
};
constexpr int kMouseDownFlags = MouseLeftDown | MouseRightDown | MouseMiddleDown;
constexpr int kMouseUpFlags = MouseLeftUp | MouseRightUp | MouseMiddleUp;

struct MouseAction
{
    int flags = 0;
    int wheel = 0; // units, 120 per wheel step
};

// Pointer records (big-endian) and mouse records (little-endian) by button
// code; nothing for a code without meaning.
std::optional<MouseAction> pointerAction(int code, int amount);
std::optional<MouseAction> mouseAction(int code, int amount);

// A point of the 1920 x 1080 space on the target area (the primary screen,
// or the extended monitor): trunc(x * width / 1920 + 0.5) + left, the
// product in single precision, and the same for y.
QPoint mapToTarget(int x, int y, const QRect &target);

// Keysyms of key records that are replayed: Latin-1 characters and the keys
// of the table below. The virtual key and the extended flag are the key's
// name on the receiver's side; on this desktop the keysym itself is pressed.
bool isReplayedKeysym(quint32 keysym);
// The virtual key of a table keysym, 0 for others; and its extended flag.
int keysymToVirtualKey(quint32 keysym);
bool keysymExtended(quint32 keysym);

} // namespace remoteinput
