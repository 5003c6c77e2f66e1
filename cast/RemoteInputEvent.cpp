/*
 * Decodes input records of fixed size and translates their codes into mouse actions, target
 * positions and virtual keys. A RemoteInputEvent keeps the raw bytes and reads its fields from
 * them on demand, so fromBytes and toBytes give back the same record. The remoteinput functions
 * only compute a result from their arguments, with one constant key table behind the keysym
 * lookups.
 */
#include "cast/RemoteInputEvent.h"

#include <QtEndian>

#include <cstring>
#include <map>

RemoteInputEvent RemoteInputEvent::fromBytes(const char *data)
{
    // The caller must have kBytes readable bytes at data; no length is passed or checked.
    RemoteInputEvent event;
    std::memcpy(event.bytes.data(), data, kBytes);
    return event;
}

QByteArray RemoteInputEvent::toBytes() const
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), kBytes);
}

namespace {

int field(const RemoteInputEvent &event, int offset)
{
    // Mouse records carry their 16-bit fields low byte first, the other types high byte first: the
    // bytes 01 02 read as 513 in the former and 258 in the latter.
    if (event.type() == RemoteInputEvent::Mouse)
        return qFromLittleEndian<quint16>(event.bytes.data() + offset);
    return qFromBigEndian<quint16>(event.bytes.data() + offset);
}

struct KeyEntry
{
    quint8 virtualKey;
    bool extended;
};

const std::map<quint32, KeyEntry> &keyTable()
{
    // Built at the first call, which C++ makes safe between threads, and only read afterwards.
    static const std::map<quint32, KeyEntry> table = [] {
        // Two keysyms may share a virtual key and differ only in the extended flag: 0xFF0D and
        // 0xFF8D both give 13, the second extended.
        std::map<quint32, KeyEntry> t = {
            {0xFF08, {8, false}},    {0xFF09, {9, false}},    {0xFF89, {9, false}},
            {0xFF0B, {12, false}},   {0xFF9D, {12, false}},   {0xFF0D, {13, false}},
            {0xFF8D, {13, true}},    {0xFF13, {19, false}},   {0xFF1B, {27, false}},
            {0xFFFF, {46, true}},    {0xFF9F, {46, false}},   {0xFF21, {25, false}},
            {0xFF2E, {21, false}},   {0xFF55, {33, true}},    {0xFF56, {34, true}},
            {0xFF57, {35, true}},    {0xFF9A, {33, false}},   {0xFF9B, {34, false}},
            {0xFF9C, {35, false}},   {0xFF63, {45, true}},    {0xFF9E, {45, false}},
            {0xFFEB, {91, false}},   {0xFF60, {41, false}},   {0xFF61, {44, false}},
            {0xFF62, {43, false}},   {0xFF6A, {47, false}},   {0xFF6B, {3, true}},
            {0xFF80, {32, false}},   {0xFFAA, {106, false}},  {0xFFAB, {107, false}},
            {0xFFAC, {108, false}},  {0xFFAD, {109, false}},  {0xFFAE, {110, false}},
            {0xFFAF, {111, true}},   {0xFFE1, {16, false}},   {0xFFE2, {161, false}},
            {0xFFE3, {17, false}},   {0xFFE4, {17, true}},    {0xFFE9, {18, false}},
            {0xFFEA, {165, true}},
        };
        // Runs from 0xFF50 as 36 to 0xFF54 as 40; the keypad's five get the same codes without the
        // extended flag.
        for (quint32 i = 0; i < 5; ++i) {
            t[0xFF50 + i] = {quint8(36 + i), true};  // Home, Left, Up, Right, Down
            t[0xFF95 + i] = {quint8(36 + i), false}; // the keypad's
        }
        for (quint32 i = 0; i < 4; ++i)
            t[0xFF91 + i] = {quint8(112 + i), false}; // KP_F1-KP_F4
        for (quint32 i = 0; i < 10; ++i)
            t[0xFFB0 + i] = {quint8(96 + i), false}; // KP_0-KP_9
        for (quint32 i = 0; i < 24; ++i)
            t[0xFFBE + i] = {quint8(112 + i), false}; // F1-F24
        return t;
    }();
    return table;
}

} // namespace

int RemoteInputEvent::x() const { return field(*this, 2); }
int RemoteInputEvent::y() const { return field(*this, 4); }
int RemoteInputEvent::amount() const { return field(*this, 6); }
// Covers bytes 4 to 7, the same ones that y() and amount() read, and is high byte first for every
// type. Bytes 00 00 FF 0D give 0xFF0D.
quint32 RemoteInputEvent::value() const { return qFromBigEndian<quint32>(bytes.data() + 4); }

namespace remoteinput {

// Several flags in one action stand for a whole gesture, such as down and up together for a click.
// Wheel steps are scaled by 25: amount 3 gives 75 for code 8 and -75 for code 16. An unlisted code
// gives no action.
std::optional<MouseAction> pointerAction(int code, int amount)
{
    switch (code) {
    case 0: return MouseAction{MouseMove | MouseLeftUp, 0};
    case 1: return MouseAction{MouseLeftDown, 0}; // pressed where the pointer is
    case 2: return MouseAction{MouseMiddleDown | MouseMiddleUp, 0};
    case 3: return MouseAction{MouseMove, 0};
    case 4: return MouseAction{MouseRightDown | MouseRightUp, 0};
    case 5: return MouseAction{MouseLeftDown | MouseLeftUp, 0};
    case 8: return MouseAction{MouseWheel, 25 * amount};
    case 16: return MouseAction{MouseWheel, -25 * amount};
    default: return std::nullopt;
    }
}

// The codes differ from pointerAction's, so the two cannot stand in for each other: code 1
// releases the left button here and presses it there. Each action here also moves the pointer, and
// the wheel amount is taken unscaled.
std::optional<MouseAction> mouseAction(int code, int amount)
{
    switch (code) {
    case 0: return MouseAction{MouseMove | MouseLeftDown, 0};
    case 1: return MouseAction{MouseMove | MouseLeftUp, 0};
    case 2: return MouseAction{MouseMove, 0};
    case 3: return MouseAction{MouseMove | MouseWheel, -amount};
    case 4: return MouseAction{MouseMove | MouseRightDown, 0};
    case 8: return MouseAction{MouseMove | MouseRightUp, 0};
    case 16: return MouseAction{MouseMove | MouseWheel, amount};
    default: return std::nullopt;
    }
}

QPoint mapToTarget(int x, int y, const QRect &target)
{
    const float fx = float(x) * float(target.width()) / float(kSourceWidth);
    const float fy = float(y) * float(target.height()) / float(kSourceHeight);
    // The target's corner is added after rounding, because int() cuts towards zero and would round
    // negative positions the wrong way. With left at -1920, an fx of 10.3 gives 10 - 1920 = -1910;
    // adding the corner first would give -1909.
    return QPoint(int(fx + 0.5f) + target.left(), int(fy + 0.5f) + target.top());
}

bool isReplayedKeysym(quint32 keysym)
{
    // These two ranges have no table entries, so they are accepted here while keysymToVirtualKey
    // returns 0 for them, as for 0x41.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return true;
    return keyTable().count(keysym) != 0;
}

int keysymToVirtualKey(quint32 keysym)
{
    // A result of 0 means that the table has no such key, not that the keysym is refused;
    // isReplayedKeysym answers that.
    const auto it = keyTable().find(keysym);
    return it == keyTable().end() ? 0 : it->second.virtualKey;
}

bool keysymExtended(quint32 keysym)
{
    // False stands for an unlisted keysym as well as for a listed key without the flag.
    const auto it = keyTable().find(keysym);
    return it != keyTable().end() && it->second.extended;
}

} // namespace remoteinput
