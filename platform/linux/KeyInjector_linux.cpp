// Key injection through the XTest extension on a display connection of our
// own, so the remote-input thread never touches the GUI thread's connection.
#include "platform/KeyInjector.h"
#include "platform/linux/X11KeyMap.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace platform {

Q_LOGGING_CATEGORY(lcKeyInjector, "client.platform.keys")

namespace {

struct DisplayCloser
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};

// Opens the display on first use and then sends each key as one press or release. Methods ending
// in Locked expect m_mutex to be held by the caller, since it guards the connection, the failure
// flag and the keycode range.
class XTestKeyInjector : public KeyInjector
{
public:
    bool isAvailable() override
    {
        QMutexLocker lock(&m_mutex);
        return openLocked();
    }

    bool sendVirtualKey(int virtualKey, bool down) override
    {
        // Needs no lock: the display is not touched until a keysym is known.
        const quint32 keysym = x11::keysymForVirtualKey(virtualKey);
        if (keysym == NoSymbol) {
            qCDebug(lcKeyInjector, "no keysym for virtual key 0x%02x", virtualKey);
            return false;
        }
        QMutexLocker lock(&m_mutex);
        if (!openLocked())
            return false;
        // Only the key is looked up, not the modifiers that would produce the keysym, so Shift and
        // the like have to be sent as keys of their own.
        const KeyCode keycode = XKeysymToKeycode(m_display.get(), keysym);
        if (keycode == 0) {
            qCDebug(lcKeyInjector, "keysym 0x%x of virtual key 0x%02x is not in the keymap", keysym,
                    virtualKey);
            return false;
        }
        return sendLocked(keycode, down);
    }

    bool sendScanCode(int scanCode, bool down) override
    {
        // Gives a keycode directly, so unlike sendVirtualKey() this path does not consult the
        // server's keymap.
        const int keycode = x11::keycodeForScanCode(scanCode);
        if (keycode == 0) {
            qCDebug(lcKeyInjector, "no key for scan code 0x%02x", scanCode);
            return false;
        }
        QMutexLocker lock(&m_mutex);
        if (!openLocked())
            return false;
        return sendLocked(keycode, down);
    }

private:
    bool openLocked()
    {
        if (m_display)
            return true;
        if (m_openFailed)
            return false;
        // Set before trying and cleared only at the end, so both early returns below leave it set.
        m_openFailed = true; // one attempt: the display of a process does not change
        std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
        if (!display) {
            qCWarning(lcKeyInjector, "key injection unavailable: cannot open display \"%s\"",
                      XDisplayName(nullptr));
            return false;
        }
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor)) {
            qCWarning(lcKeyInjector, "key injection unavailable: the X server has no XTest extension");
            return false;
        }
        XDisplayKeycodes(display.get(), &m_minKeycode, &m_maxKeycode);
        // Stored only once XTest is confirmed; until then the local pointer closes the connection
        // on return.
        m_display = std::move(display);
        m_openFailed = false;
        return true;
    }

    bool sendLocked(int keycode, bool down)
    {
        // A keycode out of range would draw an X error, and Xlib's default error handler ends the
        // process.
        if (keycode < m_minKeycode || keycode > m_maxKeycode) {
            qCDebug(lcKeyInjector, "keycode %d outside the server's range %d..%d", keycode,
                    m_minKeycode, m_maxKeycode);
            return false;
        }
        const bool sent = XTestFakeKeyEvent(m_display.get(), unsigned(keycode), down ? True : False,
                                            CurrentTime) != 0;
        // The event is only queued until now; without the flush it could sit in Xlib's buffer. A
        // true result therefore means the request was queued, not that a window received the key.
        XFlush(m_display.get());
        return sent;
    }

    QMutex m_mutex;
    std::unique_ptr<Display, DisplayCloser> m_display;
    bool m_openFailed = false;
    int m_minKeycode = 8;
    int m_maxKeycode = 255;
};

} // namespace

std::unique_ptr<KeyInjector> createKeyInjector()
{
    return std::make_unique<XTestKeyInjector>();
}

} // namespace platform
