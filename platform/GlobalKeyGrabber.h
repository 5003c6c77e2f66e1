// System-wide key combinations: reserving one for this program whichever
// window has the keyboard focus, and recognising its presses among the native
// events the toolkit hands to a native event filter.
#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QtGlobal>

#include <memory>

namespace platform {

// One combination in the system's own terms: a key code and modifier bits.
struct NativeHotKey
{
    quint32 key = 0;       // 0: no key
    quint32 modifiers = 0;

    bool operator==(const NativeHotKey &o) const { return key == o.key && modifiers == o.modifiers; }
    bool operator!=(const NativeHotKey &o) const { return !(*this == o); }
};

inline uint qHash(const NativeHotKey &k, uint seed = 0)
{
    return ::qHash((quint64(k.key) << 32) | k.modifiers, seed);
}

// GUI thread only: grabs, releases and event decoding all use the toolkit's
// connection to the display.
class GlobalKeyGrabber
{
public:
    virtual ~GlobalKeyGrabber() = default;

    // False for the stand-in used where the display has no global grabs.
    virtual bool isAvailable() const = 0;

    // The native key of a toolkit key (a Qt::Key without modifier bits); 0
    // for keys outside the table or missing from the keyboard map.
    virtual quint32 nativeKey(int qtKey) const = 0;
    // The native bits of Shift, Control, Alt and Meta; others are dropped.
    virtual quint32 nativeModifiers(int qtModifiers) const = 0;

    // Reserves the combination. False when the key is 0 or another program
    // holds the combination already.
    virtual bool grab(const NativeHotKey &hotKey) = 0;
    virtual bool ungrab(const NativeHotKey &hotKey) = 0;

    // For a native event filter: true and the combination when the event is
    // the press of a grabbed key. Lock keys (Caps Lock, Num Lock) are ignored.
    virtual bool decodeKeyPress(const QByteArray &eventType, void *message,
                                NativeHotKey *pressed) const = 0;
};

// The grabber for the toolkit's current display; a stand-in that reports
// itself unavailable when the platform has no global key grabs.
std::unique_ptr<GlobalKeyGrabber> createGlobalKeyGrabber();

} // namespace platform
