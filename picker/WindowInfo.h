// The values the cast-source picker passes between its window scan, its
// window tiles and the main window: what the next cast shows (MirrorTool)
// and one listed application window (WindowInfo). Both travel through
// queued signals, so they and the native window id are meta types.
#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>
#include <QtGlobal>

// A native top-level window id (X11: a Window); 0 is no window.
using WindowHandle = quintptr;

// What the next cast shows.
enum MirrorTool : int {
    MirrorWholeScreen = 0,
    MirrorExtendedScreen = 1,
    MirrorAppWindow = 2,
};

struct WindowInfo
{
    QString title;       // the window's title when a scan first listed it
    QPixmap icon;        // its small icon
    WindowHandle hwnd = 0;
    QPixmap screenshot;  // its picture from the latest scan
    int index = 0;       // 1-based place in the latest scan, topmost first
    bool checked = false;  // the selected window
    bool visible = false;  // the tile's own view: shown and not minimised
};

Q_DECLARE_METATYPE(MirrorTool)
Q_DECLARE_METATYPE(WindowInfo)

// Registers "MirrorTool", "WindowInfo" and the window id (as "WindowHandle"
// and "HWND"). Any thread, any number of times.
void registerMirrorTypes();
