// The desktop's top-level application windows, as the cast-source picker
// lists them: one record per window, in stacking order from the top, with
// the facts the picker's filter needs, and each window's icon and picture.
//
// One object serves one thread: it holds a display connection of its own,
// opened by create() and closed by the destructor, so a scan on a pool
// thread shares nothing with the GUI thread's connection. Window ids are
// native top-level window ids (X11: the client windows the window manager
// lists, or the root's children without one).
#pragma once

#include <QImage>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <memory>

namespace platform {

// The window manager's idea of what a window is (X11: _NET_WM_WINDOW_TYPE).
enum class WindowKind {
    Normal,
    Dialog,
    Utility,
    Toolbar,
    Menu,
    Dock,
    Desktop,
    Splash,
    Notification,
    Popup,  // drop-down and pop-up menus, tool tips, combo lists, drag icons
};

struct WindowRecord
{
    quintptr id = 0;
    QString title;        // X11: _NET_WM_NAME, else WM_NAME
    QString windowClass;  // X11: the class part of WM_CLASS
    WindowKind kind = WindowKind::Normal;
    bool overrideRedirect = false;  // placed by the application, not managed
    bool hasOwner = false;          // a transient window of another (WM_TRANSIENT_FOR)
    bool hasParent = false;         // not a top-level window
    bool mapped = false;            // shown on the screen
    bool minimised = false;         // iconic or hidden by the window manager
    qint64 pid = 0;                 // the owning process, 0 when unknown
};

class WindowList
{
public:
    virtual ~WindowList() = default;

    // The desktop window (X11: the root); 0 without a display.
    virtual quintptr desktopWindow() const = 0;
    // Every top-level window, the topmost first.
    virtual QVector<WindowRecord> topLevelWindows() = 0;
    // The window's own icon: the smallest one of at least 16 px it offers,
    // else its hint pixmap; null when it has none.
    virtual QImage icon(quintptr window) = 0;
    // The window's picture, its frame included, opaque; null when the window
    // is gone or not shown.
    virtual QImage picture(quintptr window) = 0;
    virtual bool exists(quintptr window) = 0;

    // Null when no display can be reached.
    static std::unique_ptr<WindowList> create();
};

// True when the process runs as the super user (its real user id is 0).
// False when it cannot be told.
bool processRunsAsRoot(qint64 pid);

} // namespace platform
