#include "platform/GlobalKeyGrabber.h"

#include <QGuiApplication>
#include <QHash>
#include <QX11Info>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace platform {

namespace {

// Toolkit keys a global hot key may use, and the X key symbol each stands for.
// The punctuation keys name the keys of the numeric keypad.
quint32 keySymForQtKey(int key)
{
    // Built once, on the first call. Backtab shares the Tab symbol because Shift travels
    // separately as a modifier, and both Return and Enter name the main Return key.
    static const QHash<int, quint32> table = {
        {Qt::Key_Escape, XK_Escape},
        {Qt::Key_Tab, XK_Tab},
        {Qt::Key_Backtab, XK_Tab},
        {Qt::Key_Backspace, XK_BackSpace},
        {Qt::Key_Return, XK_Return},
        {Qt::Key_Enter, XK_Return},
        {Qt::Key_Insert, XK_Insert},
        {Qt::Key_Delete, XK_Delete},
        {Qt::Key_Pause, XK_Pause},
        {Qt::Key_Print, XK_Print},
        {Qt::Key_SysReq, XK_Sys_Req},
        {Qt::Key_Clear, XK_Clear},
        {Qt::Key_Home, XK_Home},
        {Qt::Key_End, XK_End},
        {Qt::Key_Left, XK_Left},
        {Qt::Key_Up, XK_Up},
        {Qt::Key_Right, XK_Right},
        {Qt::Key_Down, XK_Down},
        {Qt::Key_PageUp, XK_Prior},
        {Qt::Key_PageDown, XK_Next},
        {Qt::Key_Space, XK_space},
        {Qt::Key_Asterisk, XK_KP_Multiply},
        {Qt::Key_Plus, XK_KP_Add},
        {Qt::Key_Comma, XK_KP_Separator},
        {Qt::Key_Minus, XK_KP_Subtract},
        {Qt::Key_Slash, XK_KP_Divide},
        {Qt::Key_VolumeDown, XF86XK_AudioLowerVolume},
        {Qt::Key_VolumeMute, XF86XK_AudioMute},
        {Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume},
        {Qt::Key_MediaPlay, XF86XK_AudioPlay},
        {Qt::Key_MediaStop, XF86XK_AudioStop},
        {Qt::Key_MediaPrevious, XF86XK_AudioPrev},
        {Qt::Key_MediaNext, XF86XK_AudioNext},
    };
    // The X symbols of the function keys follow one another: F5 gives XK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return XK_F1 + quint32(key - Qt::Key_F1);
    // Qt's digits and capital letters carry the X symbols' values.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return quint32(key);
    // 0 means that the key cannot be used, and nativeKey() passes it on.
    return table.value(key, 0);
}

// The modifiers a hot key can consist of. Lock states and mouse buttons, which X reports in the
// same field, are left out.
constexpr quint32 kHotKeyModifierMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
// Caps Lock and Num Lock (Mod2 on every common keyboard map) must not stop a
// hot key, so each combination is grabbed with all four of their states.
const quint32 kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                 XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Borrows Qt's connection, so that grabbed presses arrive in Qt's own event stream; the destructor
// frees only the symbol table.
class XcbKeyGrabber : public GlobalKeyGrabber
{
public:
    explicit XcbKeyGrabber(xcb_connection_t *connection, xcb_window_t root)
        : m_connection(connection), m_root(root), m_symbols(xcb_key_symbols_alloc(connection))
    {
    }
    ~XcbKeyGrabber() override
    {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
    }

    bool isAvailable() const override { return m_symbols != nullptr; }

    quint32 nativeKey(int qtKey) const override
    {
        const quint32 sym = keySymForQtKey(qtKey);
        if (sym == 0 || !m_symbols)
            return 0;
        // Gives a list of the keycodes that carry the symbol, allocated for the caller, or null
        // when the keyboard has none.
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, sym);
        if (!codes)
            return 0;
        // Only the first key is used when several carry the symbol.
        const quint32 code = codes[0]; // XCB_NO_SYMBOL (0) ends the list
        std::free(codes);
        return code;
    }

    quint32 nativeModifiers(int qtModifiers) const override
    {
        // Ctrl+Alt, for example, gives 0x04 | 0x08 = 0x0C.
        quint32 bits = 0;
        if (qtModifiers & Qt::ShiftModifier)
            bits |= XCB_MOD_MASK_SHIFT;
        if (qtModifiers & Qt::ControlModifier)
            bits |= XCB_MOD_MASK_CONTROL;
        if (qtModifiers & Qt::AltModifier)
            bits |= XCB_MOD_MASK_1;
        if (qtModifiers & Qt::MetaModifier)
            bits |= XCB_MOD_MASK_4;
        return bits;
    }

    bool grab(const NativeHotKey &hotKey) override
    {
        // Keycodes are one byte wide, and 0 means "any key" to the server: grabbing it would take
        // the whole keyboard.
        if (hotKey.key == 0 || hotKey.key > 255)
            return false;
        int grabbed = 0;
        for (const quint32 lock : kLockVariants) {
            // Asynchronous modes keep keyboard and pointer events flowing while the grab is
            // active. The checked form lets a refusal be seen at once.
            xcb_void_cookie_t cookie = xcb_grab_key_checked(
                m_connection, 1, m_root, uint16_t(hotKey.modifiers | lock),
                xcb_keycode_t(hotKey.key), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                // BadAccess: another client holds the combination.
                std::free(error);
                // All or nothing: if the third state is refused, grabbed is 2 and the grabs for
                // the first two entries of kLockVariants are given back.
                for (int i = 0; i < grabbed; ++i)
                    xcb_ungrab_key(m_connection, xcb_keycode_t(hotKey.key), m_root,
                                   uint16_t(hotKey.modifiers | kLockVariants[i]));
                xcb_flush(m_connection);
                return false;
            }
            ++grabbed;
        }
        return true;
    }

    bool ungrab(const NativeHotKey &hotKey) override
    {
        // Here 0 would release the combination on all keys at once.
        if (hotKey.key == 0 || hotKey.key > 255)
            return false;
        // An error does not stop the loop, so the remaining lock states are still released.
        bool ok = true;
        for (const quint32 lock : kLockVariants) {
            xcb_void_cookie_t cookie = xcb_ungrab_key_checked(
                m_connection, xcb_keycode_t(hotKey.key), m_root, uint16_t(hotKey.modifiers | lock));
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                std::free(error);
                ok = false;
            }
        }
        return ok;
    }

    bool decodeKeyPress(const QByteArray &eventType, void *message,
                        NativeHotKey *pressed) const override
    {
        // Qt's xcb platform passes this type name to native event filters; the message is cast
        // only after the name matched.
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent by another client and is not part of the type.
        if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
            return false;
        const auto *press = static_cast<const xcb_key_press_event_t *>(message);
        // Grabbed keys are reported on the root window; ordinary typing into this program's
        // windows carries another window here.
        if (press->event != m_root)
            return false;
        pressed->key = press->detail;
        // Ctrl with Num Lock on arrives as 0x14 and becomes 0x04, the value nativeModifiers()
        // gives for Ctrl alone.
        pressed->modifiers = press->state & kHotKeyModifierMask;
        return true;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_key_symbols_t *m_symbols;
};

// Its key 0 and its false results are the same answers the X11 version gives for a key it cannot
// use.
class UnavailableKeyGrabber : public GlobalKeyGrabber
{
public:
    bool isAvailable() const override { return false; }
    quint32 nativeKey(int) const override { return 0; }
    quint32 nativeModifiers(int) const override { return 0; }
    bool grab(const NativeHotKey &) override { return false; }
    bool ungrab(const NativeHotKey &) override { return false; }
    bool decodeKeyPress(const QByteArray &, void *, NativeHotKey *) const override { return false; }
};

} // namespace

std::unique_ptr<GlobalKeyGrabber> createGlobalKeyGrabber()
{
    // Both tests come before the connection is asked for, since on other platforms there is no X
    // connection or root window to grab on.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && QX11Info::isPlatformX11()) {
        if (xcb_connection_t *c = QX11Info::connection())
            return std::make_unique<XcbKeyGrabber>(c, xcb_window_t(QX11Info::appRootWindow()));
    }
    return std::make_unique<UnavailableKeyGrabber>();
}

} // namespace platform
