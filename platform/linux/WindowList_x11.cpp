/*
 * Lists the top-level windows with their properties, and fetches icons and pictures of single
 * windows. Ids come from the window manager's stacking list or, without one, from the root's
 * children; readRecord then fills a record for each through the small property readers, which
 * share a cache of atoms. Windows can disappear between any two requests, so a missing reply gives
 * an empty value or leaves the window out and does not end the listing. Pictures go through
 * WindowCapture and not through this connection.
 */
#include "platform/WindowList.h"

#include "platform/WindowCapture.h"
#include "platform/linux/XcbAtom.h"
#include "platform/linux/XcbReply.h"

#include <QFile>
#include <QHash>

#include <xcb/xcb.h>

#include <cstring>

namespace platform {

namespace {

// Icons larger than this are not read (a bad _NET_WM_ICON must not make us
// allocate without bound).
constexpr quint32 kMaxIconSide = 1024;
// The smallest icon whose shorter side reaches this is preferred; smaller ones are used only when
// no icon does.
constexpr int kMinIconSide = 16;
// _NET_WM_ICON is read up to this many 32-bit values (all sizes together).
constexpr quint32 kMaxIconWords = 4 * 1024 * 1024;

// Owns the connection passed to the constructor and closes it at the end. Even read-like calls
// fill m_atoms without a lock, so an object belongs to one thread at a time.
class X11WindowList : public WindowList
{
public:
    explicit X11WindowList(xcb_connection_t *c, xcb_window_t root) : m_c(c), m_root(root) {}
    ~X11WindowList() override { xcb_disconnect(m_c); }

    quintptr desktopWindow() const override { return m_root; }

    QVector<WindowRecord> topLevelWindows() override
    {
        QVector<xcb_window_t> ids = stackingClients();
        // Empty when no window manager keeps the list. The root's children then stand in, and
        // these can include frames, popups and unmapped windows.
        if (ids.isEmpty())
            ids = rootChildren();
        QVector<WindowRecord> records;
        records.reserve(ids.size());
        // Both sources run from bottom to top, so walking backwards puts the frontmost window
        // first. Windows that vanished are skipped, so there may be fewer records than ids.
        for (int i = ids.size() - 1; i >= 0; --i) {
            WindowRecord r;
            if (readRecord(ids.at(i), r))
                records.append(r);
        }
        return records;
    }

    QImage icon(quintptr window) override
    {
        // The modern property is tried first, as it can offer several sizes with alpha; the older
        // WM_HINTS pixmap is the fallback.
        QImage image = netWmIcon(xcb_window_t(window));
        if (image.isNull())
            image = hintPixmapIcon(xcb_window_t(window));
        return image;
    }

    QImage picture(quintptr window) override
    {
        // The grab is served by the display server from the window's own
        // picture, so a hung application cannot stall it.
        std::unique_ptr<WindowCapture> capture = WindowCapture::create(window);
        if (!capture || !capture->grab())
            return QImage();
        // The deep copy has pixels of its own, so it stays valid when capture is destroyed on
        // return.
        return capture->view().copy();
    }

    bool exists(quintptr window) override
    {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, xcb_window_t(window)), nullptr));
        return a != nullptr;
    }

private:
    // Interning a name costs a round trip, so every result is kept for the life of the object.
    // kindOf() alone may look up its whole table for each window.
    xcb_atom_t atom(const char *name)
    {
        const auto found = m_atoms.constFind(QByteArray(name));
        if (found != m_atoms.constEnd())
            return found.value();
        const xcb_atom_t a = x11::internAtom(m_c, name);
        m_atoms.insert(QByteArray(name), a);
        return a;
    }

    // Reads a property from its start, up to the given number of 32-bit units; a longer value is
    // cut there and is no error. Null means the atom does not exist or the request failed, for
    // example because the window is gone.
    XcbReply<xcb_get_property_reply_t> property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, quint32 words)
    {
        if (prop == XCB_ATOM_NONE)
            return nullptr;
        return XcbReply<xcb_get_property_reply_t>(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, prop, type, 0, words), nullptr));
    }

    QVector<quint32> cardinals(xcb_window_t w, const char *name, xcb_atom_t type, quint32 words = 1024)
    {
        QVector<quint32> values;
        auto r = property(w, atom(name), type, words);
        // A missing property, or one of another type, comes back with format 0 or without a value,
        // so this test and the length below turn it into an empty list.
        if (!r || r->format != 32)
            return values;
        // xcb packs format-32 values as 4 bytes each, also on 64-bit systems, hence the division.
        const int count = xcb_get_property_value_length(r.get()) / 4;
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(r.get()));
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(data[i]);
        return values;
    }

    QByteArray bytes(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
    {
        // 4096 units are 16384 bytes; a longer text is cut there.
        auto r = property(w, prop, type, 4096);
        if (!r || r->format != 8)
            return QByteArray();
        return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())),
                          xcb_get_property_value_length(r.get()));
    }

    QVector<xcb_window_t> stackingClients()
    {
        QVector<xcb_window_t> ids;
        for (quint32 id : cardinals(m_root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, 65536))
            ids.append(id);
        return ids;
    }

    QVector<xcb_window_t> rootChildren()
    {
        QVector<xcb_window_t> ids;
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr));
        if (!tree)
            return ids;
        // children points into the reply held by tree, so the ids are copied out before tree is
        // released.
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            ids.append(children[i]);
        return ids;
    }

    // Types the table does not know are passed over: a window that names an unknown type and then
    // a dialog is a Dialog. A window without a known type counts as Normal.
    WindowKind kindOf(xcb_window_t w)
    {
        static const struct { const char *atomName; WindowKind kind; } table[] = {
            {"_NET_WM_WINDOW_TYPE_DESKTOP", WindowKind::Desktop},
            {"_NET_WM_WINDOW_TYPE_DOCK", WindowKind::Dock},
            {"_NET_WM_WINDOW_TYPE_TOOLBAR", WindowKind::Toolbar},
            {"_NET_WM_WINDOW_TYPE_MENU", WindowKind::Menu},
            {"_NET_WM_WINDOW_TYPE_UTILITY", WindowKind::Utility},
            {"_NET_WM_WINDOW_TYPE_SPLASH", WindowKind::Splash},
            {"_NET_WM_WINDOW_TYPE_DIALOG", WindowKind::Dialog},
            {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_POPUP_MENU", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_TOOLTIP", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_NOTIFICATION", WindowKind::Notification},
            {"_NET_WM_WINDOW_TYPE_COMBO", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_DND", WindowKind::Popup},
            {"_NET_WM_WINDOW_TYPE_NORMAL", WindowKind::Normal},
        };
        // The first type the window names that we know wins (the list is in
        // order of preference).
        for (quint32 type : cardinals(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32)) {
            for (const auto &entry : table) {
                if (atom(entry.atomName) == type)
                    return entry.kind;
            }
        }
        return WindowKind::Normal;
    }

    // Reads the state list anew at each call, as the window manager can change it at any time.
    bool hasNetState(xcb_window_t w, const char *stateName)
    {
        const xcb_atom_t wanted = atom(stateName);
        for (quint32 state : cardinals(w, "_NET_WM_STATE", XCB_ATOM_ATOM, 64)) {
            if (state == wanted)
                return true;
        }
        return false;
    }

    QString titleOf(xcb_window_t w)
    {
        const QByteArray net = bytes(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        if (!net.isEmpty())
            return QString::fromUtf8(net);
        // WM_NAME is Latin-1 (STRING) or compound text; most writers put
        // UTF-8 or plain ASCII there, so it is read as UTF-8.
        return QString::fromUtf8(bytes(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY));
    }

    QString classOf(xcb_window_t w)
    {
        // WM_CLASS holds two NUL-ended strings: instance, then class.
        const QByteArray raw = bytes(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        // "xterm", NUL, "XTerm", NUL splits into "xterm", "XTerm" and an empty part, so the class
        // is at index 1. A value without a NUL gives one part and thus no class.
        const QList<QByteArray> parts = raw.split('\0');
        return parts.size() >= 2 ? QString::fromLatin1(parts.at(1)) : QString();
    }

    // Fills r and returns true if the window exists. The attributes are asked for first as the
    // test of that; if the window goes away later, the remaining properties just read as empty and
    // the record is still used.
    bool readRecord(xcb_window_t w, WindowRecord &r)
    {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, w), nullptr));
        if (!a)
            return false;  // gone meanwhile
        r.id = w;
        r.overrideRedirect = a->override_redirect;
        // Viewable requires all ancestors to be mapped as well, so a mapped window inside an
        // unmapped frame gives false.
        r.mapped = a->map_state == XCB_MAP_STATE_VIEWABLE;
        const QVector<quint32> wmState = cardinals(w, "WM_STATE", atom("WM_STATE"), 2);
        // In WM_STATE the value 3 is the ICCCM's IconicState. Either sign is enough, as window
        // managers differ in which they set.
        r.minimised = (!wmState.isEmpty() && wmState.first() == 3) || hasNetState(w, "_NET_WM_STATE_HIDDEN");
        const QVector<quint32> owner = cardinals(w, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, 1);
        // A hint that names no window, or the root, ties the window to no particular other window
        // and is not counted as an owner.
        r.hasOwner = !owner.isEmpty() && owner.first() != 0 && owner.first() != m_root;
        r.kind = kindOf(w);
        r.title = titleOf(w);
        r.windowClass = classOf(w);
        const QVector<quint32> pid = cardinals(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1);
        // 0 stands for a window that does not state its process; processRunsAsRoot() answers false
        // for it.
        r.pid = pid.isEmpty() ? 0 : pid.first();
        return true;
    }

    // Walks the sizes stored in the property and picks the smallest whose shorter side is at least
    // kMinIconSide, or else the largest. Sides of 8, 48 and 32 give 32; sides of 8 and 12 give 12.
    QImage netWmIcon(xcb_window_t w)
    {
        // Width, height, then width * height ARGB values, for each size.
        const QVector<quint32> data = cardinals(w, "_NET_WM_ICON", XCB_ATOM_CARDINAL, kMaxIconWords);
        int best = -1;
        quint32 bestSide = 0;
        int largest = -1;
        quint32 largestSide = 0;
        for (int at = 0; at + 2 <= data.size();) {
            const quint32 width = data.at(at);
            const quint32 height = data.at(at + 1);
            // A bad header ends the walk, since its size is what tells where the next one starts;
            // icons found before it stay usable. An icon cut off by the read limit ends up here
            // too. The sum is 64-bit so that it cannot wrap.
            if (width == 0 || height == 0 || width > kMaxIconSide || height > kMaxIconSide
                || quint64(at) + 2 + quint64(width) * height > quint64(data.size()))
                break;
            const quint32 side = qMin(width, height);
            if (side >= quint32(kMinIconSide) && (best < 0 || side < bestSide)) {
                best = at;
                bestSide = side;
            }
            if (largest < 0 || side > largestSide) {
                largest = at;
                largestSide = side;
            }
            // Skips the two header values and the pixels: a 32 by 32 icon takes 1026 values.
            at += 2 + int(width * height);
        }
        const int chosen = best >= 0 ? best : largest;
        if (chosen < 0)
            return QImage();
        const int width = int(data.at(chosen));
        const int height = int(data.at(chosen + 1));
        QImage image(width, height, QImage::Format_ARGB32);
        // Pixels follow the header row by row: with chosen 0 and a width of 16, pixel (3, 2) is
        // value 2 + 2 * 16 + 3 = 37.
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = data.at(chosen + 2 + y * width + x);
        }
        return image;
    }

    // Builds the icon from the pixmap named in WM_HINTS and cuts it out with the mask, if there is
    // one. Depths other than 1, 24 and 32 give a null image.
    QImage hintPixmapIcon(xcb_window_t w)
    {
        // WM_HINTS: flags, input, initial_state, icon_pixmap, icon_window,
        // icon_x, icon_y, icon_mask, window_group.
        const QVector<quint32> hints = cardinals(w, "WM_HINTS", XCB_ATOM_WM_HINTS, 9);
        constexpr quint32 kIconPixmapHint = 1u << 2;
        constexpr quint32 kIconMaskHint = 1u << 5;
        // The flag says whether the pixmap field was filled in at all; the size test comes first
        // because at(3) needs four values.
        if (hints.size() < 4 || !(hints.at(0) & kIconPixmapHint) || hints.at(3) == 0)
            return QImage();
        const xcb_pixmap_t pixmap = hints.at(3);
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, pixmap), nullptr));
        // The pixmap belongs to another client and may be gone or oversized, so its size is
        // checked before anything is allocated for it.
        if (!g || g->width == 0 || g->height == 0 || g->width > kMaxIconSide || g->height > kMaxIconSide)
            return QImage();
        const QSize size(g->width, g->height);
        QImage image;
        if (g->depth == 1) {
            // A bitmap icon: set bits are the foreground.
            image = QImage(size, QImage::Format_ARGB32);
            image.fill(Qt::white);
            const QVector<bool> bits = bitmap(pixmap, size);
            // i counts pixels row by row: with a width of 32, i = 35 is x 3, y 1.
            for (int i = 0; i < bits.size(); ++i) {
                if (bits.at(i))
                    image.setPixel(i % size.width(), i / size.width(), qRgb(0, 0, 0));
            }
        } else if (g->depth == 24 || g->depth == 32) {
            XcbReply<xcb_get_image_reply_t> img(xcb_get_image_reply(
                m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, g->width, g->height, ~0u),
                nullptr));
            // The QImage below reads the reply's data directly at 4 bytes per pixel, so a shorter
            // reply has to be refused: 48 by 48 needs 9216 bytes.
            if (!img || xcb_get_image_data_length(img.get()) < int(g->width) * g->height * 4)
                return QImage();
            // Depth 24: the fourth byte is padding (0 where core requests
            // drew), so the icon is read as opaque. Depth 32: premultiplied ARGB.
            image = QImage(xcb_get_image_data(img.get()), g->width, g->height, g->width * 4,
                           g->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
                        .convertToFormat(QImage::Format_ARGB32);
            if (g->depth == 24) {
                for (int y = 0; y < image.height(); ++y) {
                    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                    for (int x = 0; x < image.width(); ++x)
                        line[x] |= 0xff000000u;
                }
            }
        } else {
            return QImage();
        }
        // The mask, a bitmap of the icon's size: clear bits are transparent.
        if (hints.size() >= 8 && (hints.at(0) & kIconMaskHint) && hints.at(7) != 0) {
            // An unreadable mask, or one of another size, comes back empty; the loop then does
            // nothing and the icon stays unmasked.
            const QVector<bool> mask = bitmap(hints.at(7), size);
            for (int i = 0; i < mask.size(); ++i) {
                if (!mask.at(i))
                    image.setPixel(i % size.width(), i / size.width(), 0);
            }
        }
        return image;
    }

    // The bits of a depth-1 pixmap, row by row; empty when it is not one of
    // that size or cannot be read.
    QVector<bool> bitmap(xcb_pixmap_t pixmap, const QSize &size)
    {
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, pixmap), nullptr));
        // With the size checked here, callers can turn an index into x and y using their own
        // width.
        if (!g || g->depth != 1 || g->width != size.width() || g->height != size.height())
            return {};
        const xcb_setup_t *setup = xcb_get_setup(m_c);
        // The server pads each row to a unit it announces per depth; 32 bits is used if depth 1 is
        // not listed.
        int pad = 32;
        for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
            if (f.data->depth == 1 && f.data->bits_per_pixel == 1)
                pad = f.data->scanline_pad;
        }
        const bool lsbFirst = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
        XcbReply<xcb_get_image_reply_t> img(xcb_get_image_reply(
            m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, g->width, g->height, ~0u), nullptr));
        // Bytes per row, rounded up to the padding unit: with a unit of 32, a width of 20 gives 4
        // bytes and a width of 33 gives 8.
        const int stride = (size.width() + pad - 1) / pad * pad / 8;
        if (!img || xcb_get_image_data_length(img.get()) < stride * size.height())
            return {};
        const uint8_t *data = xcb_get_image_data(img.get());
        QVector<bool> bits(size.width() * size.height());
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Pixel x = 10 lies in byte 1 of its row: bit 2 counted from the low end if the
                // server stores the lowest bit first, otherwise bit 5.
                const uint8_t byte = data[y * stride + x / 8];
                bits[y * size.width() + x] = (byte >> (lsbFirst ? x % 8 : 7 - x % 8)) & 1;
            }
        }
        return bits;
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root;
    // Filled by atom(); the ids stay valid as long as the X server runs.
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

} // namespace

std::unique_ptr<WindowList> WindowList::create()
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (!c)
        return nullptr;
    // A failed connection is still an allocated object and has to be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen that the display name selected. If the server has fewer screens, rem
    // reaches 0 and no list is made.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    // From here on the list owns the connection and closes it.
    return std::make_unique<X11WindowList>(c, it.data->root);
}

// Tells from the process's status text whether it belongs to user 0. False also covers a process
// that is gone or whose status cannot be read, so it does not prove another user.
bool processRunsAsRoot(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // /proc files report no size, so atEnd() cannot be trusted: read it whole.
    const QList<QByteArray> lines = status.read(64 * 1024).split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("Uid:")) {
            // The line holds several ids separated by tabs, the real user id first. After the
            // label is cut and the tabs are folded, "Uid: 0 0 0 0" gives "0" as the first field.
            const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
            return !fields.isEmpty() && fields.first() == "0";
        }
    }
    return false;
}

} // namespace platform
