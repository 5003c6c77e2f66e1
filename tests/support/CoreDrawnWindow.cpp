/*
 * Creates and maps one window over a private display connection, paints it once, then repaints it
 * from a timer every 100 ms, which needs a running event loop. The window's id doubles as the sign
 * of success: it stays 0 when the display can't be opened, and setHintIcon relies on it being set.
 */
#include "tests/support/CoreDrawnWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

CoreDrawnWindow::CoreDrawnWindow(const QRect &place, unsigned long rgb, const QByteArray &title,
                                 Management management)
    : m_display(XOpenDisplay(nullptr)), m_rgb(rgb), m_size(place.size())
{
    // Leaving here also keeps the timer stopped, so fill never runs on a null connection.
    if (!m_display)
        return;
    Display *d = m_display.get();
    m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), place.x(), place.y(), unsigned(place.width()),
                                   unsigned(place.height()), 0, 0, rgb);
    XStoreName(d, m_window, title.constData());
    XSizeHints hints = {};
    // The US flags mark place and size as the user's choice, which window managers tend to respect
    // over their own placement.
    hints.flags = USPosition | USSize;
    hints.x = place.x();
    hints.y = place.y();
    hints.width = place.width();
    hints.height = place.height();
    XSetWMNormalHints(d, m_window, &hints);
    // The flag must be set before mapping, because that is when a window manager steps in.
    if (management == Unmanaged) {
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        XChangeWindowAttributes(d, m_window, CWOverrideRedirect, &attributes);
    }
    XMapWindow(d, m_window);
    fill();
    m_repaint.setInterval(100);
    connect(&m_repaint, &QTimer::timeout, this, &CoreDrawnWindow::fill);
    m_repaint.start();
}

CoreDrawnWindow::~CoreDrawnWindow()
{
    if (m_window) {
        XDestroyWindow(m_display.get(), m_window);
        XSync(m_display.get(), False);
    }
}

void CoreDrawnWindow::Closer::operator()(Display *display) const
{
    XCloseDisplay(display);
}

void CoreDrawnWindow::fill()
{
    Display *d = m_display.get();
    GC gc = XCreateGC(d, m_window, 0, nullptr);
    XSetForeground(d, gc, m_rgb);
    XFillRectangle(d, m_window, gc, 0, 0, unsigned(m_size.width()), unsigned(m_size.height()));
    XFreeGC(d, gc);
    XSync(d, False);
}

void CoreDrawnWindow::setHintIcon(int side, unsigned long rgb)
{
    Display *d = m_display.get();
    const Window root = DefaultRootWindow(d);
    const Pixmap icon = XCreatePixmap(d, root, unsigned(side), unsigned(side), unsigned(DefaultDepth(d, DefaultScreen(d))));
    GC gc = XCreateGC(d, icon, 0, nullptr);
    XSetForeground(d, gc, rgb);
    XFillRectangle(d, icon, gc, 0, 0, unsigned(side), unsigned(side));
    XFreeGC(d, gc);
    const Pixmap mask = XCreatePixmap(d, root, unsigned(side), unsigned(side), 1);
    GC bits = XCreateGC(d, mask, 0, nullptr);
    XSetForeground(d, bits, 0);
    XFillRectangle(d, mask, bits, 0, 0, unsigned(side), unsigned(side));
    XSetForeground(d, bits, 1);
    // For side 32, columns 0 to 15 become 1 and 16 to 31 stay 0.
    XFillRectangle(d, mask, bits, 0, 0, unsigned(side / 2), unsigned(side));
    XFreeGC(d, bits);
    XWMHints hints = {};
    hints.flags = IconPixmapHint | IconMaskHint;
    // Both pixmaps stay allocated because the hints carry only their ids.
    hints.icon_pixmap = icon;
    hints.icon_mask = mask;
    XSetWMHints(d, m_window, &hints);
    XSync(d, False);
}
