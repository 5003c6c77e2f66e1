#include "platform/linux/XcbDisplay.h"

#include "platform/linux/XcbReply.h"

#include <xcb/randr.h>

namespace platform {

xcb_screen_t *screenOf(xcb_connection_t *c, int screenNumber)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data : nullptr;
}

QString atomName(xcb_connection_t *c, xcb_atom_t atom)
{
    XcbReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply)
        return QString();
    return QString::fromUtf8(xcb_get_atom_name_name(reply.get()),
                             xcb_get_atom_name_name_length(reply.get()));
}

QList<MonitorInfo> randrMonitors(xcb_connection_t *c, xcb_window_t root)
{
    QList<MonitorInfo> list;
    XcbReply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 0), nullptr));
    if (!reply)
        return list;
    int standIn = -1;  // the first monitor the server made for its outputs
    xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(reply.get());
    for (; it.rem; xcb_randr_monitor_info_next(&it)) {
        MonitorInfo info;
        info.name = atomName(c, it.data->name);
        info.geometry = QRect(it.data->x, it.data->y, it.data->width, it.data->height);
        info.primary = it.data->primary;
        info.outputs = it.data->nOutput;
        if (info.primary) {
            list.prepend(info);
            standIn = -2;
        } else {
            if (standIn == -1 && it.data->automatic)
                standIn = list.size();
            list.append(info);
        }
    }
    // No output is marked primary (common without a desktop that sets one).
    // The server lists monitors set by clients ahead of its own, so the
    // first one listed may be a virtual monitor: the first of the server's
    // own stands for the primary one instead.
    if (standIn != -2 && !list.isEmpty()) {
        MonitorInfo primary = list.takeAt(standIn >= 0 ? standIn : 0);
        primary.primary = true;
        list.prepend(primary);
    }
    return list;
}

} // namespace platform
