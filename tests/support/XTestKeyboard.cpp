/*
 * Presses and releases keys through XTest on its own display connection. Check isReady first: key
 * uses the display without testing it.
 */
#include "tests/support/XTestKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XTestKeyboard::XTestKeyboard() : m_display(XOpenDisplay(nullptr))
{
    int event, error, major, minor;
    m_hasXTest = m_display && XTestQueryExtension(m_display.get(), &event, &error, &major, &minor);
}

XTestKeyboard::~XTestKeyboard() = default;

void XTestKeyboard::Closer::operator()(Display *display) const
{
    XCloseDisplay(display);
}

bool XTestKeyboard::isReady() const
{
    return m_hasXTest;
}

Display *XTestKeyboard::display() const
{
    return m_display.get();
}

bool XTestKeyboard::key(quint32 keySym, bool down)
{
    // The key code carries no modifiers: for a symbol that needs Shift, the caller presses Shift
    // as well.
    const KeyCode code = XKeysymToKeycode(m_display.get(), keySym);
    if (code == 0) {
        m_error = QStringLiteral("no key for symbol 0x%1").arg(keySym, 0, 16);
        return false;
    }
    XTestFakeKeyEvent(m_display.get(), code, down ? True : False, CurrentTime);
    XSync(m_display.get(), False);
    return true;
}

bool XTestKeyboard::press(const QList<quint32> &keySyms)
{
    bool ok = true;
    // key comes before && so that a failed key does not stop the ones after it.
    for (quint32 sym : keySyms)
        ok = key(sym, true) && ok;
    for (int i = keySyms.size() - 1; i >= 0; --i)
        ok = key(keySyms.at(i), false) && ok;
    return ok;
}
