// Damage reports of the X server on the root window (DAMAGE extension,
// delta rectangles: one report per newly repainted rectangle, cleared after
// each look so that the server keeps no growing region).
#include "platform/DamageWatch.h"

#include "platform/linux/XcbDisplay.h"
#include "platform/linux/XcbReply.h"

#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace platform {

namespace {

// XcbReply owns the reply structure, which the xcb reply calls hand over for the caller to free.
template <typename T>
using Reply = XcbReply<T>;

bool extensionPresent(xcb_connection_t *c, xcb_extension_t *ext)
{
    // The extension data belongs to the connection's cache, so it is read here and not freed.
    const xcb_query_extension_reply_t *reply = xcb_get_extension_data(c, ext);
    return reply && reply->present;
}

// Damage needs the client to have told its XFixes version first.
bool negotiateDamage(xcb_connection_t *c)
{
    // Presence is checked before any extension request goes out: xcb shuts the whole connection
    // down when a request names an extension the server lacks.
    if (!extensionPresent(c, &xcb_xfixes_id) || !extensionPresent(c, &xcb_damage_id))
        return false;
    Reply<xcb_xfixes_query_version_reply_t> fixes(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    Reply<xcb_damage_query_version_reply_t> damage(
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    return fixes && damage;
}

// open() must succeed before the other calls. cancel() touches only the eventfd, so it can wake a
// waitForChange() that is blocked in another thread.
class X11DamageWatch : public DamageWatch
{
public:
    // Also cleans up after an open() that stopped half way: each member still holds its initial
    // value until its resource exists, and the damage object goes before the connection it lives
    // on.
    ~X11DamageWatch() override
    {
        if (m_cancelFd >= 0)
            close(m_cancelFd);
        if (m_connection) {
            if (m_damage)
                xcb_damage_destroy(m_connection, m_damage);
            xcb_disconnect(m_connection);
        }
    }

    bool open()
    {
        // Non-blocking, so that reading the counter cannot stall the waiting thread.
        m_cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_cancelFd < 0)
            return false;
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        // xcb_connect() does not return null on failure. It gives a connection in an error state,
        // which still has to be disconnected; the destructor does that.
        if (xcb_connection_has_error(m_connection) || !negotiateDamage(m_connection))
            return false;
        const xcb_screen_t *screen = screenOf(m_connection, screenNumber);
        if (!screen)
            return false;
        m_root = screen->root;
        // The server assigns event numbers when it loads extensions, so a damage event is
        // recognised by this base plus XCB_DAMAGE_NOTIFY.
        m_damageEvent = xcb_get_extension_data(m_connection, &xcb_damage_id)->first_event;
        m_damage = xcb_generate_id(m_connection);
        // The checked form brings an error back here. Unchecked, it would turn up later as an
        // event of type 0 and make the first wait fail.
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_damage_create_checked(m_connection, m_damage, m_root,
                                                    XCB_DAMAGE_REPORT_LEVEL_DELTA_RECTANGLES));
        if (error) {
            std::free(error);
            // The server made no object for this id, so the destructor must not destroy it.
            m_damage = 0;
            return false;
        }
        return true;
    }

    Result waitForChange(const QRect &area, int timeoutMs) override
    {
        using Clock = std::chrono::steady_clock;
        // Fixed once, so that wake-ups for repaints outside the area do not lengthen the wait. A
        // negative timeout waits without limit and leaves this value unused.
        const Clock::time_point deadline =
            Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        bool changed = false;
        for (;;) {
            bool reported = false;
            // The queue is emptied before poll(): xcb may already have read events into its own
            // buffer, for example while fetching a pointer reply, and the socket would then not
            // wake poll() for them.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                // The top bit only marks events made by SendEvent; the lower seven bits are the
                // type.
                const int type = event->response_type & 0x7f;
                if (type == 0) {
                    std::free(event);
                    return Result::Failed;  // an error on our own requests
                }
                if (type == m_damageEvent + XCB_DAMAGE_NOTIFY) {
                    const auto *notify = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                    // Set for repaints outside the area too, since their damage has to be cleared
                    // as well.
                    reported = true;
                    const QRect rect(notify->area.x, notify->area.y, notify->area.width,
                                     notify->area.height);
                    if (rect.intersects(area))
                        changed = true;
                }
                std::free(event);
            }
            if (xcb_connection_has_error(m_connection))
                return Result::Failed;
            if (reported) {
                // Clear the region: later repaints of the same place are
                // reported again.
                xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
                // poll() sends nothing by itself, so the request must leave xcb's output buffer
                // before the thread sleeps.
                xcb_flush(m_connection);
            }
            // Tested before the time left, so a timeout of 0 still reports a change that was
            // already queued.
            if (changed)
                return Result::Changed;
            long long left = -1;  // forever
            if (timeoutMs >= 0) {
                // Fractions of a millisecond are cut off: with 0.4 ms left this gives 0 and the
                // wait ends as Unchanged.
                left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                           .count();
                if (left <= 0)
                    return Result::Unchanged;
            }
            pollfd fds[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0},
                             {m_cancelFd, POLLIN, 0}};
            // A signal is no failure: the loop goes round again and works out the remaining time
            // afresh.
            if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR)
                return Result::Failed;
            if (fds[1].revents & POLLIN) {
                eventfd_t count = 0;
                // Reading sets the counter back to 0, so several cancels before this point end one
                // wait, not several.
                eventfd_read(m_cancelFd, &count);
                return Result::Cancelled;
            }
        }
    }

    // The count stays in the eventfd until a wait reads it, so a cancel made just before poll() is
    // not lost.
    void cancel() override { eventfd_write(m_cancelFd, 1); }

    QPoint pointerPosition() override
    {
        // Waits for a round trip to the server. Without a reply the result is the point (0, 0).
        Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(
            m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
        if (!reply)
            return QPoint();
        return QPoint(reply->root_x, reply->root_y);
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_damage_damage_t m_damage = 0;
    int m_damageEvent = 0;
    int m_cancelFd = -1;
};

} // namespace

// Null when any step of open() failed; the watch's destructor then releases what had been opened.
std::unique_ptr<DamageWatch> DamageWatch::create()
{
    auto watch = std::make_unique<X11DamageWatch>();
    if (!watch->open())
        return nullptr;
    return watch;
}

bool damageCaptureSupported()
{
    // A connection of its own, closed before returning, so the test needs no watch. It is
    // disconnected in the error case too, as xcb still allocated it.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    bool supported = false;
    if (!xcb_connection_has_error(c)) {
        supported = extensionPresent(c, &xcb_shm_id) && extensionPresent(c, &xcb_damage_id)
            && extensionPresent(c, &xcb_xfixes_id);
    }
    xcb_disconnect(c);
    return supported;
}

} // namespace platform
