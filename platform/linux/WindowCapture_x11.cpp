// One window's picture on X11: Composite redirection of its top-level frame
// and a pixmap named for it, read through XcbPictureReader.
#include "platform/WindowCapture.h"

#include "platform/linux/XcbDisplay.h"
#include "platform/linux/XcbPictureReader.h"
#include "platform/linux/XcbReply.h"

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

template <typename T>
using Reply = XcbReply<T>;

// Climbs from a window to the ancestor that is a direct child of the root, which is the window
// manager's frame if there is one and otherwise the window itself. Each level costs a round trip.
// Returns 0 when the window is 0, a query fails or the depth limit is reached.
xcb_window_t frameOf(xcb_connection_t *c, xcb_window_t window)
{
    // Bounded: a tree deeper than this is no window manager's.
    for (int depth = 0; depth < 64 && window; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == tree->root || tree->parent == 0)
            return window;
        window = tree->parent;
    }
    return 0;
}

// Size with borders (the pixmap the server names covers them) and depth.
bool frameGeometry(xcb_connection_t *c, xcb_window_t frame, QSize &size, int &depth)
{
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr));
    if (!geometry)
        return false;
    // The border counts on both sides: 800 by 600 with a border of 2 gives 804 by 604.
    size = QSize(geometry->width + 2 * geometry->border_width,
                 geometry->height + 2 * geometry->border_width);
    depth = geometry->depth;
    return true;
}

// Captures one window over a connection of its own. open() must succeed before grab() or pixels()
// is used; create() hands out no object for which it failed. The picture keeps the size the frame
// had at open(), while grab() follows the frame's present size separately.
class X11WindowCapture : public WindowCapture
{
public:
    ~X11WindowCapture() override
    {
        // The reader was opened on this connection, so it goes first. The steps after it also
        // cover an open() that stopped halfway, since each undoes only what was recorded as done.
        m_reader.reset();
        if (m_connection) {
            releasePixmap();
            if (m_redirected)
                xcb_composite_unredirect_window(m_connection, m_frame,
                                                XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            xcb_disconnect(m_connection);  // flushes the requests above
        }
    }

    bool open(xcb_window_t window)
    {
        int screenNumber = 0;
        // xcb_connect() reports failure through the connection's error state and not as null. The
        // pointer is kept even then, so that the destructor disconnects it.
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return false;
        const xcb_query_extension_reply_t *composite =
            xcb_get_extension_data(m_connection, &xcb_composite_id);
        if (!composite || !composite->present)
            return false;
        // Naming pixmaps came with version 0.2.
        Reply<xcb_composite_query_version_reply_t> version(xcb_composite_query_version_reply(
            m_connection, xcb_composite_query_version(m_connection, 0, 4), nullptr));
        // A server that answers 0.1 is refused; 0.2 and 1.0 both pass.
        if (!version || (version->major_version == 0 && version->minor_version < 2))
            return false;
        const xcb_screen_t *screen = screenOf(m_connection, screenNumber);
        if (!screen)
            return false;

        m_window = window;
        // Redirection and the pixmap both apply to the frame, so the picture includes the window
        // manager's decorations.
        m_frame = frameOf(m_connection, window);
        int depth = 0;
        if (!m_frame || !frameGeometry(m_connection, m_frame, m_size, depth) || m_size.isEmpty())
            return false;
        // The checked request waits for the server's verdict, so m_redirected is set only for a
        // redirection that exists. In automatic mode the server goes on painting the window on the
        // screen.
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_composite_redirect_window_checked(m_connection, m_frame,
                                                                XCB_COMPOSITE_REDIRECT_AUTOMATIC));
        if (error) {
            std::free(error);
            return false;
        }
        m_redirected = true;
        // A depth-24 frame's fourth byte is padding, which core drawing
        // leaves 0: it is made 0xff so the picture reads as opaque. Depth 32
        // is an ARGB visual, whose fourth byte is the alpha.
        m_hasAlpha = depth == 32;
        m_reader = std::make_unique<XcbPictureReader>();
        return m_reader->open(m_connection, screen, m_size, true, depth,
                              m_hasAlpha ? FourthByte::AsStored : FourthByte::Opaque);
    }

    QSize size() const override { return m_size; }
    unsigned char *pixels() override { return m_reader->pixels(); }
    bool usesSharedMemory() const override { return m_reader->usesSharedMemory(); }
    bool hasAlpha() const override { return m_hasAlpha; }

    // Takes one picture into the reader's pixels. The pixmap is kept between calls and named again
    // only after a resize or a failed read. False need not be final: a hidden window can be
    // captured by a later call once it is mapped again.
    bool grab() override
    {
        // Both geometry queries below write to now; the frame's runs last, so the size used
        // afterwards is the frame's.
        QSize now;
        int depth = 0;
        // The window manager's frame may outlive its window for a moment.
        const bool windowGone =
            m_window != m_frame && !frameGeometry(m_connection, m_window, now, depth);
        if (windowGone || !frameGeometry(m_connection, m_frame, now, depth)) {
            releasePixmap();
            return false;  // gone
        }
        // A resize gives the frame a new pixmap: name it again.
        if (now != m_pixmapSize)
            releasePixmap();
        if (!m_pixmap && !namePixmap(now))
            return false;  // unmapped (minimised, hidden)
        // The read always covers m_size, which a smaller pixmap cannot fill. Opened at 800 by 600,
        // a frame of 1000 by 700 gives its top left 800 by 600, and one of 700 by 600 gives false.
        if (now.width() < m_size.width() || now.height() < m_size.height())
            return false;
        if (m_reader->read(m_pixmap, QRect(QPoint(0, 0), m_size)))
            return true;
        releasePixmap();  // stale: name it afresh next time
        return false;
    }

private:
    bool namePixmap(const QSize &size)
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        xcb_generic_error_t *error = xcb_request_check(
            m_connection,
            xcb_composite_name_window_pixmap_checked(m_connection, m_frame, pixmap));
        if (error) {
            std::free(error);
            return false;
        }
        // Stored only after success, so releasePixmap() never frees an id that names nothing.
        m_pixmap = pixmap;
        m_pixmapSize = size;
        return true;
    }

    // May be called with no pixmap held. The invalid size it leaves equals no real frame size, so
    // the next grab() sees a change.
    void releasePixmap()
    {
        if (m_pixmap)
            xcb_free_pixmap(m_connection, m_pixmap);
        m_pixmap = 0;
        m_pixmapSize = QSize();
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_window_t m_frame = 0;
    QSize m_size;
    bool m_hasAlpha = false;
    bool m_redirected = false;
    xcb_pixmap_t m_pixmap = 0;
    QSize m_pixmapSize;
    std::unique_ptr<XcbPictureReader> m_reader;
};

// Runs f with a short-lived connection of its own.
template <typename F>
auto withConnection(F f, decltype(f(nullptr)) fallback)
{
    // f is called only with a working connection; the null in the signature serves just to find
    // its result type. A failed connection has to be disconnected too.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    auto result = fallback;
    if (!xcb_connection_has_error(c))
        result = f(c);
    xcb_disconnect(c);
    return result;
}

} // namespace

std::unique_ptr<WindowCapture> WindowCapture::create(quintptr windowId)
{
    if (!windowId)
        return nullptr;
    // If open() fails, the destructor undoes the steps that had succeeded.
    auto capture = std::make_unique<X11WindowCapture>();
    if (!capture->open(static_cast<xcb_window_t>(windowId)))
        return nullptr;
    return capture;
}

quintptr topLevelFrame(quintptr windowId)
{
    if (!windowId)
        return 0;
    return withConnection(
        [windowId](xcb_connection_t *c) {
            return quintptr(frameOf(c, static_cast<xcb_window_t>(windowId)));
        },
        quintptr(0));
}

QSize windowFrameSize(quintptr windowId)
{
    if (!windowId)
        return QSize(0, 0);
    return withConnection(
        [windowId](xcb_connection_t *c) {
            const xcb_window_t frame = frameOf(c, static_cast<xcb_window_t>(windowId));
            // The window can vanish between the two requests, so the geometry may fail although a
            // frame was found.
            QSize size(0, 0);
            int depth = 0;
            if (!frame || !frameGeometry(c, frame, size, depth))
                return QSize(0, 0);
            return size;
        },
        QSize(0, 0));
}

} // namespace platform
