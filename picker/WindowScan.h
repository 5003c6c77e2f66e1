// The cast-source picker's window scan, in two halves.
//
// collectWindows() runs on a pool thread: over its own window-list
// connection it reads which top-level windows are listed, with their
// titles, icons and pictures, and which remembered windows still exist. It
// touches nothing of the picker.
//
// mergeScan() runs on the GUI thread with the collected result: it updates
// the picker's memory of windows and tells, in order, what the picker is to
// signal (empty the list, add a tile, select a window, ...). Both halves are
// plain functions so their rules can be tested without a display.
#pragma once

#include "picker/WindowInfo.h"
#include "platform/WindowList.h"

#include <QImage>
#include <QMap>
#include <QSet>
#include <QVector>

namespace windowscan {

// WM_CLASS classes of desktop furniture that is never offered: panels,
// docks and desktop windows of shells that do not mark them as such.
bool isExcludedClass(const QString &windowClass);
// Tool-like windows: utility, tool bars, menus, docks, desktops, splash
// screens, notifications, pop-ups, and windows the manager does not manage.
bool isToolWindow(const platform::WindowRecord &record);

// Whether a scan lists the window: a shown or minimised, unowned top-level
// application window that is neither the desktop nor one of neverListed.
// Its title is not looked at: a window without one is listed.
bool isListedWindow(const platform::WindowRecord &record, WindowHandle desktop,
                    const QSet<WindowHandle> &neverListed);

struct ScanRequest
{
    QSet<WindowHandle> neverListed;  // the main window and the picker
    QSet<WindowHandle> remembered;   // the picker's windows when the scan began
    int pictureBudgetMs = 3000;      // pictures are skipped once it is spent
};

struct ScannedWindow
{
    platform::WindowRecord record;
    QImage icon;     // null: none of its own
    QImage picture;  // null: none taken
};

struct ScanResult
{
    bool displayReached = false;
    QVector<ScannedWindow> listed;       // topmost first
    QSet<WindowHandle> notListed;        // top-level windows seen but not listed
    QSet<WindowHandle> gone;             // remembered windows that no longer exist
};

// The pool half. Writes one DEBUG line per top-level window.
ScanResult collectWindows(platform::WindowList &list, const ScanRequest &request);

// What the picker signals, in this order, after a merge.
struct ScanEvent
{
    enum Kind {
        StartMirrorTool,       // tool
        UpdateWindowList,      // empty the list
        UpdateWinItem,         // info: a remembered window changed
        SelectedWindowChange,  // window
        AddWinItem,            // info: a tile for a listed window
    };
    Kind kind;
    int tool = 0;
    WindowHandle window = 0;
    WindowInfo info;
};

struct ScanState
{
    QMap<WindowHandle, WindowInfo> windowMap;
    int currentTool = MirrorWholeScreen;
    QMap<int, bool> toolChecked;  // the tool tiles' checked flags, by key
};

// The GUI half, in two steps. pruneScan() forgets the windows that no
// longer exist and returns the tool signals: when no remembered window was
// checked, one StartMirrorTool for each checked tool tile. Those signals
// may come back into the picker (the main window answers them with
// MirrorToolChanged), so they go out before listScan() reads the state.
// listScan() lists the scanned windows and returns the rest, starting with
// UpdateWindowList. Newly listed windows take their title and icon from the
// scan (fallbackIcon when they have none); remembered ones keep theirs and
// their check; every listed window takes the new picture.
QVector<ScanEvent> pruneScan(ScanState &state, const ScanResult &result);
QVector<ScanEvent> listScan(ScanState &state, const ScanResult &result, const QPixmap &fallbackIcon);

} // namespace windowscan
