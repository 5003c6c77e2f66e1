// Input injection through the XTest extension on this thread's own display
// connection, and touch through a uinput multi-touch device when the user
// may create one.
#include "platform/InputInjector.h"
#include "platform/linux/X11ThreadConnection.h"
#include "platform/linux/XcbReply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QString>
#include <QVector>

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

Q_LOGGING_CATEGORY(lcInputInjector, "client.platform.input")

namespace {

// A direct-touch device with two slots (protocol B), its axes spanning the
// desktop, so that the server maps contacts one to one onto root coordinates.
class UinputTouch
{
public:
    // A failed open() has already closed the descriptor and set it to -1, so this runs only for a
    // device that was created.
    ~UinputTouch()
    {
        if (m_fd >= 0) {
            ioctl(m_fd, UI_DEV_DESTROY);
            ::close(m_fd);
        }
    }

    bool open(int width, int height)
    {
        // A user without write access is the ordinary case and passes without a log message.
        if (::access("/dev/uinput", W_OK) != 0)
            return false;
        m_fd = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) {
            qCInfo(lcInputInjector, "no touch device: /dev/uinput: %s", strerror(errno));
            return false;
        }
        // Event types and codes must be declared before the device is created. The && chain stops
        // at the first failure, which keeps that call's errno for the message below.
        bool ok = ioctl(m_fd, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(m_fd, UI_SET_EVBIT, EV_ABS) == 0
                  && ioctl(m_fd, UI_SET_EVBIT, EV_SYN) == 0
                  && ioctl(m_fd, UI_SET_KEYBIT, BTN_TOUCH) == 0
                  && ioctl(m_fd, UI_SET_PROPBIT, INPUT_PROP_DIRECT) == 0;
        // The maxima are inclusive: a width of 1920 gives 0 to 1919, and a slot maximum of 1 gives
        // two slots. The minima stay 0.
        const struct { int code; int max; } axes[] = {
            {ABS_X, width - 1},
            {ABS_Y, height - 1},
            {ABS_MT_SLOT, 1},
            {ABS_MT_TRACKING_ID, 65535},
            {ABS_MT_POSITION_X, width - 1},
            {ABS_MT_POSITION_Y, height - 1},
        };
        for (const auto &axis : axes) {
            ok = ok && ioctl(m_fd, UI_SET_ABSBIT, axis.code) == 0;
            uinput_abs_setup setup{};
            setup.code = quint16(axis.code);
            setup.absinfo.maximum = axis.max;
            ok = ok && ioctl(m_fd, UI_ABS_SETUP, &setup) == 0;
        }
        uinput_setup setup{};
        setup.id.bustype = BUS_VIRTUAL;
        // The structure starts zeroed and the last byte is not written, so the name stays
        // NUL-terminated.
        std::strncpy(setup.name, "vexocast remote touch", UINPUT_MAX_NAME_SIZE - 1);
        ok = ok && ioctl(m_fd, UI_DEV_SETUP, &setup) == 0 && ioctl(m_fd, UI_DEV_CREATE) == 0;
        if (!ok) {
            // Logged before the close, which could overwrite errno.
            qCInfo(lcInputInjector, "no touch device: uinput set-up failed: %s", strerror(errno));
            ::close(m_fd);
            m_fd = -1;
        }
        return ok;
    }

    // contact indexes m_active and must be 0 or 1; the injector checks this before calling.
    bool touch(int contact, InputInjector::TouchPhase phase, QPoint pos)
    {
        // Selects the slot that the following multi-touch events apply to.
        bool ok = sendEvent(EV_ABS, ABS_MT_SLOT, contact);
        if (phase == InputInjector::TouchPhase::Up) {
            // In protocol B a tracking id of -1 ends the contact in the selected slot.
            ok = ok && sendEvent(EV_ABS, ABS_MT_TRACKING_ID, -1);
            m_active[contact] = false;
        } else {
            // A contact gets a new id only when it begins, and also when a Move comes without a
            // Down. The ids start at 1 and wrap inside the declared range: after 65535 comes 0.
            if (!m_active[contact]) {
                ok = ok && sendEvent(EV_ABS, ABS_MT_TRACKING_ID, ++m_trackingId & 0xFFFF);
                m_active[contact] = true;
            }
            ok = ok && sendEvent(EV_ABS, ABS_MT_POSITION_X, pos.x()) && sendEvent(EV_ABS, ABS_MT_POSITION_Y, pos.y());
            // The single-touch axes follow the first contact, for readers that know nothing of
            // slots.
            if (contact == 0)
                ok = ok && sendEvent(EV_ABS, ABS_X, pos.x()) && sendEvent(EV_ABS, ABS_Y, pos.y());
        }
        // Stays 1 until both contacts are lifted.
        ok = ok && sendEvent(EV_KEY, BTN_TOUCH, (m_active[0] || m_active[1]) ? 1 : 0);
        // Readers take the events since the last report as one frame, so slot, id and position
        // take effect together here.
        return ok && sendEvent(EV_SYN, SYN_REPORT, 0);
    }

private:
    bool sendEvent(int type, int code, int value)
    {
        input_event event{};
        event.type = quint16(type);
        event.code = quint16(code);
        event.value = value;
        // A short write counts as a failure, as uinput takes whole events.
        return ::write(m_fd, &event, sizeof event) == ssize_t(sizeof event);
    }

    int m_fd = -1;
    int m_trackingId = 0;
    bool m_active[2] = {false, false};
};

// Public calls go through open() first, which connects on first use. The display belongs to the
// calling thread, so an injector has to be used and destroyed on one thread.
class XTestInputInjector : public InputInjector
{
public:
    ~XTestInputInjector() override
    {
        // Give the borrowed key back its empty mapping.
        if (m_display && m_spareKeycode) {
            // Two symbols, as many as spareKeyFor() wrote.
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(m_display, m_spareKeycode, 2, none, 1);
            XSync(m_display, False);
        }
    }

    bool isAvailable() override { return open(); }

    bool moveTo(QPoint pos) override
    {
        if (!open())
            return false;
        // Screen -1 means the screen the pointer is on; the coordinates are absolute.
        return flush(XTestFakeMotionEvent(m_display, -1, pos.x(), pos.y(), CurrentTime));
    }

    bool button(int button, bool down) override
    {
        // Left, middle and right. Buttons 4 and 5 are the wheel and go through wheelStep().
        if (!open() || button < 1 || button > 3)
            return false;
        return flush(XTestFakeButtonEvent(m_display, unsigned(button), down, CurrentTime));
    }

    bool wheelStep(bool up) override
    {
        if (!open())
            return false;
        // X has no wheel event: one step is a press and release of button 4 (up) or 5 (down).
        const unsigned button = up ? 4 : 5;
        return flush(XTestFakeButtonEvent(m_display, button, True, CurrentTime)
                     && XTestFakeButtonEvent(m_display, button, False, CurrentTime));
    }

    bool keysym(quint32 keysym, bool down) override
    {
        if (!open())
            return false;
        // Finds a key that has the symbol on any level, or 0 if there is none.
        KeyCode keycode = XKeysymToKeycode(m_display, keysym);
        // A Latin-1 key is pressed as it is, on whatever level it has the
        // symbol. Another key that this layout lacks, or gives only with a
        // modifier (Break on Pause), is pressed on the spare key.
        if (keysym > 0xFF && (keycode == 0 || XkbKeycodeToKeysym(m_display, keycode, 0, 0) != keysym))
            keycode = spareKeyFor(keysym);
        // Reached by a Latin-1 symbol missing from the layout, or when no spare key could be had.
        if (keycode == 0) {
            qCDebug(lcInputInjector, "keysym 0x%x is not in the keymap", keysym);
            return false;
        }
        // A release takes the same path as its press, and the single spare keycode makes both name
        // the same key.
        return flush(XTestFakeKeyEvent(m_display, keycode, down, CurrentTime));
    }

    bool typeCharacter(char32_t character) override
    {
        if (!open())
            return false;
        const KeySym sym = keysymOfCharacter(character);
        if (sym == NoSymbol) {
            qCDebug(lcInputInjector, "no key types U+%04X", unsigned(character));
            return false;
        }
        // Unlike keysym(), no separate Shift press is expected here: "A" sits on the second level
        // of its key, whose first level is "a", so it is typed through the spare key.
        KeyCode keycode = XKeysymToKeycode(m_display, sym);
        // A key that gives the character only with Shift or AltGr would need
        // those held: type such characters through the spare key as well.
        if (keycode == 0 || XkbKeycodeToKeysym(m_display, keycode, 0, 0) != sym)
            keycode = spareKeyFor(sym);
        if (keycode == 0)
            return false;
        // Press and release are queued together, so the character does not repeat.
        return flush(XTestFakeKeyEvent(m_display, keycode, True, CurrentTime)
                     && XTestFakeKeyEvent(m_display, keycode, False, CurrentTime));
    }

    bool touch(int contact, TouchPhase phase, QPoint pos) override
    {
        // Two contacts at most, matching the two slots of the touch device.
        if (!open() || contact < 0 || contact > 1)
            return false;
        // Tried once only; after a failure the pointer stands in for touch from then on.
        if (!m_touchTried)
            openTouch();
        if (m_touch)
            return m_touch->touch(contact, phase, pos);
        if (contact != 0)
            return true; // one pointer: the second contact has no counterpart
        // Down moves the pointer and then presses, Move only moves, and Up releases where the last
        // move left the pointer, ignoring pos.
        bool ok = true;
        if (phase != TouchPhase::Up)
            ok = XTestFakeMotionEvent(m_display, -1, pos.x(), pos.y(), CurrentTime);
        if (phase != TouchPhase::Move)
            ok = ok && XTestFakeButtonEvent(m_display, 1, phase == TouchPhase::Down, CurrentTime);
        return flush(ok);
    }

private:
    static KeySym keysymOfCharacter(char32_t c)
    {
        // Control characters are the keys that make them; others have none.
        switch (c) {
        case 0x08: return XK_BackSpace;
        case 0x09: return XK_Tab;
        // Line feed and carriage return both type Return, so a CR LF pair presses it twice.
        case 0x0A:
        case 0x0D: return XK_Return;
        case 0x1B: return XK_Escape;
        default: break;
        }
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0x10FFFF)
            return NoSymbol;
        // In the Latin-1 range the key symbol equals the code point: U+00E9 is 0xE9.
        if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF))
            return KeySym(c);
        // Other characters use X's Unicode symbols: U+20AC becomes 0x010020AC.
        return KeySym(0x01000000 | c);
    }

    bool open()
    {
        if (m_display)
            return true;
        if (m_openFailed)
            return false;
        // Set before the attempt, so that each early return leaves it set: later calls fail at
        // once and the warning is logged a single time.
        m_openFailed = true;
        Display *display = x11::threadDisplay();
        if (!display) {
            qCWarning(lcInputInjector, "input injection unavailable: cannot open display \"%s\"",
                      XDisplayName(nullptr));
            return false;
        }
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
            qCWarning(lcInputInjector, "input injection unavailable: the X server has no XTest extension");
            return false;
        }
        // Stored only after the extension was found, so a set m_display also means that XTest can
        // be used.
        m_display = display;
        m_openFailed = false;
        return true;
    }

    // The touch device is made on the first touch, so that a cast without
    // touches adds no input device to the system.
    void openTouch()
    {
        // Set before the attempt, so a failure is not repeated for each touch event.
        m_touchTried = true;
        auto touch = std::make_unique<UinputTouch>();
        const Screen *screen = DefaultScreenOfDisplay(m_display);
        // The axis ranges are fixed for the life of the device by the size given here.
        if (touch->open(WidthOfScreen(screen), HeightOfScreen(screen))) {
            m_touch = std::move(touch);
            qCInfo(lcInputInjector, "touch through a uinput multi-touch device");
        } else {
            qCInfo(lcInputInjector, "no touch device: the first touch contact drives the pointer");
        }
    }

    // A keycode without symbols, mapped to the character's keysym on both
    // levels. The mapping stays until the next character that needs it (or
    // until the injector ends), so a client that reads the mapping late
    // still sees the right symbol.
    KeyCode spareKeyFor(KeySym sym)
    {
        int minKeycode = 0, maxKeycode = 0, perKeycode = 0;
        XDisplayKeycodes(m_display, &minKeycode, &maxKeycode);
        // The search runs until it succeeds once; the key found is then kept, and only its symbol
        // changes.
        if (!m_spareKeycode) {
            KeySym *map = XGetKeyboardMapping(m_display, KeyCode(minKeycode), maxKeycode - minKeycode + 1,
                                              &perKeycode);
            if (!map)
                return 0;
            // Searches from the highest keycode down. The table holds perKeycode symbols for each
            // code: with a first code of 8 and 7 symbols each, code 10 has entries 14 to 20.
            for (int code = maxKeycode; code >= minKeycode && !m_spareKeycode; --code) {
                bool empty = true;
                for (int i = 0; i < perKeycode && empty; ++i)
                    empty = map[(code - minKeycode) * perKeycode + i] == NoSymbol;
                if (empty)
                    m_spareKeycode = KeyCode(code);
            }
            XFree(map);
            if (!m_spareKeycode) {
                qCWarning(lcInputInjector, "no spare key for keysym 0x%lx", (unsigned long)sym);
                return 0;
            }
        }
        // A change of the mapping is announced to all clients, so it is skipped when the key
        // already carries the symbol.
        if (m_spareSym != sym) {
            // The same symbol with and without Shift, so a held Shift does not alter the
            // character.
            KeySym syms[2] = {sym, sym};
            XChangeKeyboardMapping(m_display, m_spareKeycode, 2, syms, 1);
            // Waits until the server has handled the new mapping, before the caller sends the key
            // press.
            XSync(m_display, False);
            m_spareSym = sym;
        }
        return m_spareKeycode;
    }

    bool flush(bool sent)
    {
        // Flushes even when sent is false, so events queued before the failure do not linger. The
        // argument is evaluated first, so the events are in the buffer by now.
        XFlush(m_display);
        return sent;
    }

    Display *m_display = nullptr; // this thread's connection, closed with the thread
    bool m_openFailed = false;
    std::unique_ptr<UinputTouch> m_touch;
    bool m_touchTried = false;
    // 0 means none chosen yet; X keycodes start at 8.
    KeyCode m_spareKeycode = 0;
    KeySym m_spareSym = NoSymbol;
};

// Top-level windows the window manager lists. Through XCB, so that a window
// that vanishes meanwhile gives an error reply, not a process exit.
QVector<xcb_window_t> clientWindows(xcb_connection_t *connection, xcb_window_t root)
{
    QVector<xcb_window_t> windows;
    const xcb_atom_t list = x11::atom("_NET_CLIENT_LIST");
    // No such atom gives an empty list, which callers treat as no window found.
    if (list == XCB_ATOM_NONE)
        return windows;
    // The length counts 32-bit units, so up to 4096 windows are read.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, list, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    // A property that is not set has format 0 and is turned away here as well.
    if (!reply || reply->format != 32)
        return windows;
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes are 3 window ids.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_window_t));
    for (int i = 0; i < count; ++i)
        windows.append(ids[i]);
    return windows;
}

// WM_CLASS holds the instance and the class name, each ended by a NUL.
bool classMatches(xcb_connection_t *connection, xcb_window_t window, const QString &programName)
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply)
        return false;
    // Copied with its explicit length, because the value contains NUL bytes.
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    for (const QByteArray &name : value.split('\0')) {
        // A match anywhere in either name is enough, whatever the case. The empty piece after the
        // last NUL is passed over.
        if (!name.isEmpty() && QString::fromLocal8Bit(name).contains(programName, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

xcb_window_t findKeyboardWindow(const QString &programName)
{
    xcb_connection_t *connection = x11::threadConnection();
    const QString name = QFileInfo(programName).fileName();
    // An empty name must stop here: every class name contains the empty string, so the first
    // window listed would match.
    if (!connection || name.isEmpty())
        return XCB_WINDOW_NONE;
    for (xcb_window_t window : clientWindows(connection, x11::threadRoot())) {
        if (classMatches(connection, window, name))
            return window;
    }
    return XCB_WINDOW_NONE;
}

} // namespace

std::unique_ptr<InputInjector> createInputInjector()
{
    // No display is opened yet; isAvailable() or the first injected event does that.
    return std::make_unique<XTestInputInjector>();
}

bool isOnScreenKeyboardShown(const QString &programName)
{
    return findKeyboardWindow(programName) != XCB_WINDOW_NONE;
}

bool closeOnScreenKeyboard(const QString &programName)
{
    const xcb_window_t window = findKeyboardWindow(programName);
    if (window == XCB_WINDOW_NONE)
        return false;
    // The same per-thread connection the search used; it cannot be null here, since a window was
    // found through it.
    xcb_connection_t *connection = x11::threadConnection();
    // Zeroed, so the unused data fields go out as 0. X events are 32 bytes long, and
    // xcb_send_event() reads that many.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x11::atom("_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2; // source: a pager or other direct user action
    // Goes to the root window with these masks so that the window manager receives it; the window
    // named in the event is the one to close.
    xcb_send_event(connection, 0, x11::threadRoot(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
    // True means that the request was sent; the window may still be there for a while.
    return true;
}

bool isProcessRunning(const QString &programName)
{
    const uid_t uid = getuid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        // Only the process folders in /proc have numeric names.
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        // A process may end after the listing was read; it is then skipped.
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        // The kernel ends comm with a newline, which trimmed() removes. A longer program name is
        // cut to match: "a-very-long-program" is compared as "a-very-long-pro".
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        // The owner of the process folder is the user it runs as, so another user's process of the
        // same name does not count.
        struct stat info {};
        // comm holds at most 15 characters of the executable's name.
        if (name.compare(QFileInfo(programName).fileName().left(15), Qt::CaseInsensitive) == 0
            && ::stat(QFile::encodeName(QStringLiteral("/proc/") + pid).constData(), &info) == 0
            && info.st_uid == uid)
            return true;
    }
    return false;
}

} // namespace platform
