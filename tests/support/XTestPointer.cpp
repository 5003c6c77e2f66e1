/*
 * Moves and clicks the pointer through XTest on its own display connection; isReady must be true
 * first, as the display is not tested again.
 */
#include "tests/support/XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XTestPointer::XTestPointer() : m_display(XOpenDisplay(nullptr))
{
    int event, error, major, minor;
    m_hasXTest = m_display && XTestQueryExtension(m_display.get(), &event, &error, &major, &minor);
}

XTestPointer::~XTestPointer() = default;

void XTestPointer::Closer::operator()(Display *display) const
{
    XCloseDisplay(display);
}

bool XTestPointer::isReady() const
{
    return m_hasXTest;
}

void XTestPointer::moveTo(const QPoint &global)
{
    XTestFakeMotionEvent(m_display.get(), -1, global.x(), global.y(), CurrentTime);
    // Waits until the server has processed the move, so a caller's next step finds the pointer in
    // place.
    XSync(m_display.get(), False);
}

void XTestPointer::click(const QPoint &global, unsigned int button)
{
    moveTo(global);
    XTestFakeButtonEvent(m_display.get(), button, True, CurrentTime);
    XTestFakeButtonEvent(m_display.get(), button, False, CurrentTime);
    XSync(m_display.get(), False);
}
