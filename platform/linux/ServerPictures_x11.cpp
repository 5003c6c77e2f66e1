// Pixmaps of the window's depth on the X server, filled by PutImage (ZPixmap,
// in row bands no longer than the server's request limit) and copied into
// the window by CopyArea through a GC clipped to the caller's region. An
// animation copies them from a thread with a display connection of its own:
// X resources are the server's, any client may draw with them.
#include "platform/ServerPictures.h"

#include "platform/linux/XcbReply.h"

#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QWindow>
#include <QX11Info>

#include <X11/Xlib.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcServerPictures, "client.platform.pictures")

namespace platform {

namespace {

// A band's pixels stay well below the smallest request limit a server may
// have (256 KB without BIG-REQUESTS), whatever the server announces.
constexpr quint32 kMaxBandBytes = 192 * 1024;
constexpr quint32 kPutImageHeaderBytes = 24;

struct WindowFacts
{
    xcb_window_t window = 0;
    quint8 depth = 0;
};

// The window's depth when its visual keeps 8-bit red, green and blue at
// 0xff0000, 0xff00 and 0xff of a 32-bit pixel whose bytes the server orders
// as this machine does: then a QImage::Format_RGB32 line is a ZPixmap line.
bool windowFits(xcb_connection_t *c, xcb_window_t window, WindowFacts *facts)
{
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!geometry || !attributes)
        return false;
    const quint8 depth = geometry->depth;
    if (depth != 24 && depth != 32)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(c);
    const bool serverLsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (serverLsbFirst != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN))
        return false;
    bool pixelsFit = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            pixelsFit = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    if (!pixelsFit)
        return false;
    const xcb_visualid_t visual = attributes->visual;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        if (screen.data->root != geometry->root)
            continue;
        for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth)
                continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                const xcb_visualtype_t *type = v.data;
                if (type->visual_id != visual)
                    continue;
                if (type->_class != XCB_VISUAL_CLASS_TRUE_COLOR || type->bits_per_rgb_value != 8
                    || type->red_mask != 0xff0000 || type->green_mask != 0xff00 || type->blue_mask != 0xff)
                    return false;
                facts->window = window;
                facts->depth = depth;
                return true;
            }
        }
    }
    return false;
}

bool onXcb(QWindow *window)
{
    return window && window->handle() && QGuiApplication::platformName() == QLatin1String("xcb")
        && QX11Info::isPlatformX11() && QX11Info::connection();
}

std::vector<xcb_rectangle_t> clipRectangles(const QRegion &clip)
{
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(size_t(clip.rectCount()));
    for (const QRect &r : clip)
        rectangles.push_back({qint16(r.x()), qint16(r.y()), quint16(r.width()), quint16(r.height())});
    return rectangles;
}

// The display the GUI's connection went to (a -display argument included).
QByteArray guiDisplayName()
{
    Display *display = QX11Info::display();
    const char *name = display ? DisplayString(display) : nullptr;
    return name ? QByteArray(name) : qgetenv("DISPLAY");
}

class X11Animation : public ServerPictures::Animation
{
public:
    struct Frame
    {
        xcb_pixmap_t pixmap = 0;
        quint16 width = 0;
        quint16 height = 0;
        std::chrono::milliseconds delay{0};
    };

    // Takes the connection and the stop descriptor (closed with the
    // animation); start() starts the turns.
    X11Animation(xcb_connection_t *c, int stopFd, xcb_window_t window, std::vector<Frame> frames, QPoint topLeft,
                 const QRegion &clip)
        : m_connection(c)
        , m_stopFd(stopFd)
        , m_window(window)
        , m_frames(std::move(frames))
        , m_topLeft(topLeft)
    {
        const quint32 values[] = {0}; // no GraphicsExpose/NoExpose events
        m_gc = xcb_generate_id(c);
        xcb_create_gc(c, m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, values);
        const std::vector<xcb_rectangle_t> rectangles = clipRectangles(clip);
        xcb_set_clip_rectangles(c, XCB_CLIP_ORDERING_UNSORTED, m_gc, 0, 0, quint32(rectangles.size()),
                                rectangles.data());
        xcb_flush(c);
    }

    // frames[first] has been on the screen since shownAt. False when no
    // thread could be started.
    bool start(size_t first, std::chrono::steady_clock::time_point shownAt)
    {
        m_current = int(first);
        try {
            m_thread = std::thread([this, first, shownAt] { run(first, shownAt); });
        } catch (const std::system_error &error) {
            qCWarning(lcServerPictures) << "no thread for the animation:" << error.what();
            return false;
        }
        return true;
    }

    ~X11Animation() override
    {
        stop();
        xcb_disconnect(m_connection);
        close(m_stopFd);
    }

    int stop() override
    {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            while (write(m_stopFd, &one, sizeof(one)) < 0 && errno == EINTR) {
            }
            m_thread.join();
        }
        return m_current.load();
    }

    int current() const override { return m_current.load(); }
    bool failed() const override { return m_failed.load(); }

private:
    void run(size_t index, std::chrono::steady_clock::time_point shownAt)
    {
        pthread_setname_np(pthread_self(), "ServerTurns");
        using Clock = std::chrono::steady_clock;
        Clock::time_point due = shownAt + m_frames[index].delay;
        size_t sinceCheck = 0;
        // One system call a wait: the stop descriptor, with the turn's
        // time as the time-out.
        while (waitUntil(due)) {
            index = (index + 1) % m_frames.size();
            const Frame &frame = m_frames[index];
            xcb_copy_area(m_connection, frame.pixmap, m_window, m_gc, 0, 0, qint16(m_topLeft.x()),
                          qint16(m_topLeft.y()), frame.width, frame.height);
            xcb_flush(m_connection);
            m_current.store(int(index));
            // Keeps to the movie's clock; after a stall (a suspended
            // machine, a starved thread) it goes on from now instead of
            // catching up with a burst of turns.
            due += frame.delay;
            const Clock::time_point now = Clock::now();
            if (due < now)
                due = now + frame.delay;
            // Errors come back as events; reading them once a cycle keeps
            // the connection's buffer small and tells a vanished window.
            if (++sinceCheck >= m_frames.size()) {
                sinceCheck = 0;
                if (refused()) {
                    m_failed = true;
                    break;
                }
            }
        }
        // Every copy sent is drawn before stop() returns: a reply comes
        // after everything the connection asked before it.
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // False when stop() asked (or the wait failed).
    bool waitUntil(std::chrono::steady_clock::time_point due)
    {
        pollfd stop = {m_stopFd, POLLIN, 0};
        for (;;) {
            const auto left = std::max(due - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration(0));
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            const timespec timeout = {time_t(seconds.count()),
                                      long(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
            const int ready = ppoll(&stop, 1, &timeout, nullptr);
            if (ready == 0)
                return true;
            if (ready > 0 || errno != EINTR)
                return false;
        }
    }

    bool refused()
    {
        bool error = xcb_connection_has_error(m_connection) != 0;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if (event->response_type == 0)
                error = true;
            free(event);
        }
        return error;
    }

    xcb_connection_t *const m_connection;
    const int m_stopFd;
    const xcb_window_t m_window;
    const std::vector<Frame> m_frames;
    const QPoint m_topLeft;
    xcb_gcontext_t m_gc = 0;
    std::atomic<int> m_current{0};
    std::atomic<bool> m_failed{false};
    std::thread m_thread;
};

class X11ServerPictures : public ServerPictures
{
public:
    X11ServerPictures(xcb_connection_t *c, QWindow *window, const WindowFacts &facts)
        : m_connection(c)
        , m_qwindow(window)
        , m_window(facts.window)
        , m_depth(facts.depth)
    {
        // No GraphicsExpose/NoExpose event for every copy.
        const quint32 values[] = {0};
        m_uploadGc = xcb_generate_id(c);
        xcb_create_gc(c, m_uploadGc, m_window, XCB_GC_GRAPHICS_EXPOSURES, values);
        m_copyGc = xcb_generate_id(c);
        xcb_create_gc(c, m_copyGc, m_window, XCB_GC_GRAPHICS_EXPOSURES, values);
    }

    ~X11ServerPictures() override
    {
        // The pixmaps belong to the GUI's connection, which the application
        // closes (freeing them with it) when it goes first.
        if (!QGuiApplication::instance() || QX11Info::connection() != m_connection)
            return;
        for (const Picture &picture : m_pictures)
            if (picture.pixmap)
                xcb_free_pixmap(m_connection, picture.pixmap);
        xcb_free_gc(m_connection, m_uploadGc);
        xcb_free_gc(m_connection, m_copyGc);
        xcb_flush(m_connection);
    }

    bool upload(int key, const QImage &source) override
    {
        if (key < 0)
            return false;
        drop(key);
        if (source.isNull() || source.hasAlphaChannel())
            return false;
        const QImage image = source.format() == QImage::Format_RGB32 ? source
                                                                     : source.convertToFormat(QImage::Format_RGB32);
        const int width = image.width();
        const int height = image.height();
        if (width > 0x7fff || height > 0x7fff)
            return false;
        const quint32 lineBytes = quint32(width) * 4;
        const quint32 limitBytes = std::min<quint64>(kMaxBandBytes, quint64(xcb_get_maximum_request_length(m_connection)) * 4);
        if (limitBytes <= kPutImageHeaderBytes + lineBytes)
            return false;
        const int bandRows = int((limitBytes - kPutImageHeaderBytes) / lineBytes);

        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        const xcb_void_cookie_t created =
            xcb_create_pixmap_checked(m_connection, m_depth, pixmap, m_window, quint16(width), quint16(height));
        xcb_void_cookie_t last = created;
        std::vector<uchar> band;
        for (int y = 0; y < height; y += bandRows) {
            const int rows = std::min(bandRows, height - y);
            band.resize(size_t(lineBytes) * rows);
            for (int r = 0; r < rows; ++r)
                std::copy_n(image.constScanLine(y + r), lineBytes, band.data() + size_t(r) * lineBytes);
            last = xcb_put_image_checked(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, m_uploadGc, quint16(width),
                                         quint16(rows), 0, qint16(y), 0, m_depth, quint32(band.size()), band.data());
        }
        // One round trip for the whole upload: the last request's answer
        // comes after the first's.
        XcbReply<xcb_generic_error_t> putError(xcb_request_check(m_connection, last));
        XcbReply<xcb_generic_error_t> createError(
            last.sequence == created.sequence ? nullptr : xcb_request_check(m_connection, created));
        if (putError || createError) {
            const xcb_generic_error_t *error = createError ? createError.get() : putError.get();
            qCWarning(lcServerPictures) << "the X server refused a" << width << "x" << height
                                        << "picture of depth" << m_depth << ": error" << error->error_code;
            if (!createError)
                xcb_free_pixmap(m_connection, pixmap);
            return false;
        }
        if (size_t(key) >= m_pictures.size())
            m_pictures.resize(size_t(key) + 1);
        m_pictures[size_t(key)] = Picture{pixmap, quint16(width), quint16(height)};
        return true;
    }

    bool contains(int key) const override
    {
        return key >= 0 && size_t(key) < m_pictures.size() && m_pictures[size_t(key)].pixmap;
    }

    bool show(int key, QPoint topLeft, const QRegion &clip) override
    {
        if (!contains(key) || !m_qwindow || !m_qwindow->handle() || m_qwindow->winId() != m_window)
            return false;
        const Picture &picture = m_pictures[size_t(key)];
        const std::vector<xcb_rectangle_t> rectangles = clipRectangles(clip);
        if (rectangles.empty())
            return true;
        xcb_set_clip_rectangles(m_connection, XCB_CLIP_ORDERING_UNSORTED, m_copyGc, 0, 0,
                                quint32(rectangles.size()), rectangles.data());
        xcb_copy_area(m_connection, picture.pixmap, m_window, m_copyGc, 0, 0, qint16(topLeft.x()), qint16(topLeft.y()),
                      picture.width, picture.height);
        xcb_flush(m_connection);
        return true;
    }

    std::unique_ptr<Animation> animate(const std::vector<Turn> &turns, size_t first,
                                       std::chrono::steady_clock::time_point shownAt, QPoint topLeft,
                                       const QRegion &clip) override
    {
        if (turns.empty() || first >= turns.size() || clip.isEmpty() || !m_qwindow || !m_qwindow->handle()
            || m_qwindow->winId() != m_window)
            return nullptr;
        std::vector<X11Animation::Frame> frames;
        frames.reserve(turns.size());
        for (const Turn &turn : turns) {
            if (!contains(turn.key) || turn.delayMs <= 0)
                return nullptr;
            const Picture &picture = m_pictures[size_t(turn.key)];
            frames.push_back({picture.pixmap, picture.width, picture.height, std::chrono::milliseconds(turn.delayMs)});
        }
        // The pictures must exist before the other connection names them.
        xcb_flush(m_connection);
        xcb_connection_t *c = xcb_connect(guiDisplayName().constData(), nullptr);
        if (!c || xcb_connection_has_error(c)) {
            if (c)
                xcb_disconnect(c);
            qCWarning(lcServerPictures) << "no second connection to the display: the animation turns through the GUI";
            return nullptr;
        }
        const int stopFd = eventfd(0, EFD_CLOEXEC);
        if (stopFd < 0) {
            xcb_disconnect(c);
            return nullptr;
        }
        auto animation = std::make_unique<X11Animation>(c, stopFd, m_window, std::move(frames), topLeft, clip);
        if (!animation->start(first, shownAt))
            return nullptr;
        return animation;
    }

private:
    struct Picture
    {
        xcb_pixmap_t pixmap = 0;
        quint16 width = 0;
        quint16 height = 0;
    };

    void drop(int key)
    {
        if (!contains(key))
            return;
        xcb_free_pixmap(m_connection, m_pictures[size_t(key)].pixmap);
        m_pictures[size_t(key)] = Picture();
    }

    xcb_connection_t *const m_connection;
    const QPointer<QWindow> m_qwindow;
    const xcb_window_t m_window;
    const quint8 m_depth;
    xcb_gcontext_t m_uploadGc = 0;
    xcb_gcontext_t m_copyGc = 0;
    std::vector<Picture> m_pictures; // by key; pixmap 0: none
};

} // namespace

std::unique_ptr<ServerPictures> ServerPictures::create(QWindow *window)
{
    if (!onXcb(window))
        return nullptr;
    xcb_connection_t *c = QX11Info::connection();
    WindowFacts facts;
    if (!windowFits(c, xcb_window_t(window->winId()), &facts))
        return nullptr;
    return std::make_unique<X11ServerPictures>(c, window, facts);
}

bool ServerPictures::available(QWindow *window)
{
    WindowFacts facts;
    return onXcb(window) && windowFits(QX11Info::connection(), xcb_window_t(window->winId()), &facts);
}

} // namespace platform
