/*
 * Turns the desktop's top-level windows into changes of the picker's state and an ordered list of
 * events. collectWindows() sorts what it sees into listed and notListed, and remembered windows
 * that vanished into gone, carrying pictures as QImage because it runs off the GUI thread.
 * pruneScan() then drops the gone ones, and listScan() stores the listed ones and drops the
 * notListed. Each event holds a copy of the window's state at that moment, so events must be sent
 * in the order returned.
 */
#include "picker/WindowScan.h"

#include "app/QsLog.h"

#include <QElapsedTimer>

namespace windowscan {

bool isExcludedClass(const QString &windowClass)
{
    // The match is exact and case-sensitive: "Plank" is excluded, "plank" is not.
    static const QSet<QString> excluded = {
        QStringLiteral("Xfce4-panel"), QStringLiteral("Xfdesktop"), QStringLiteral("Plank"),
        QStringLiteral("Docky"),       QStringLiteral("Tint2"),     QStringLiteral("Polybar"),
        QStringLiteral("Conky"),       QStringLiteral("Lxpanel"),   QStringLiteral("Desktop_window"),
    };
    return excluded.contains(windowClass);
}

bool isToolWindow(const platform::WindowRecord &record)
{
    using platform::WindowKind;
    if (record.overrideRedirect)
        return true;
    switch (record.kind) {
    case WindowKind::Normal:
    case WindowKind::Dialog:
        return false;
    // Any kind other than Normal and Dialog counts as a tool window, including kinds added to the
    // enum later.
    default:
        return true;
    }
}

bool isListedWindow(const platform::WindowRecord &record, WindowHandle desktop, const QSet<WindowHandle> &neverListed)
{
    return record.id != 0 && record.id != desktop && !neverListed.contains(record.id) && !record.hasOwner
           && (record.mapped || record.minimised) && !record.hasParent && !isExcludedClass(record.windowClass)
           && !isToolWindow(record) && record.kind != platform::WindowKind::Desktop;
}

ScanResult collectWindows(platform::WindowList &list, const ScanRequest &request)
{
    ScanResult result;
    result.displayReached = true;
    const WindowHandle desktop = list.desktopWindow();
    QElapsedTimer pictureTime;
    pictureTime.start();
    QSet<WindowHandle> seen;
    for (const platform::WindowRecord &r : list.topLevelWindows()) {
        // Noted before the listing test, so a remembered window that is merely unlisted now ends
        // in notListed and not in gone.
        seen.insert(r.id);
        const bool listed = isListedWindow(r, desktop, request.neverListed);
        // The process's root check is only for this trace, so it is made
        // only when the trace is written.
        if (QsLogging::enabled(QsLogging::DebugLevel)) {
            QLOG_DEBUG() << "StartMirror scan: window" << r.id << "title:" << r.title << "class:" << r.windowClass
                         << "kind:" << int(r.kind) << "override:" << r.overrideRedirect << "owner:" << r.hasOwner
                         << "mapped:" << r.mapped << "minimised:" << r.minimised << "root process:"
                         << platform::processRunsAsRoot(r.pid) << "listed:" << listed;
        }
        if (!listed) {
            result.notListed.insert(r.id);
            continue;
        }
        ScannedWindow w;
        w.record = r;
        // Remembered windows keep their stored icon, so fetching it again would be wasted work.
        if (!request.remembered.contains(r.id))
            w.icon = list.icon(r.id);
        // The budget is tested before each picture and does not interrupt one: with 3000 ms, a
        // picture begun at 2999 may run over, and from 3000 on windows are listed without one.
        if (pictureTime.elapsed() < request.pictureBudgetMs)
            w.picture = list.picture(r.id);
        result.listed.append(w);
    }
    for (WindowHandle id : request.remembered) {
        // Absence from the top-level list is not enough, so the window itself is asked for. One
        // that still exists is in neither set and stays remembered.
        if (!seen.contains(id) && !list.exists(id))
            result.gone.insert(id);
    }
    return result;
}

namespace {

ScanEvent event(ScanEvent::Kind kind)
{
    ScanEvent e;
    e.kind = kind;
    return e;
}

void uncheckAll(ScanState &state, QVector<ScanEvent> &events)
{
    for (auto it = state.windowMap.begin(); it != state.windowMap.end(); ++it) {
        if (!it->checked)
            continue;
        it->checked = false;
        ScanEvent e = event(ScanEvent::UpdateWinItem);
        e.info = *it;
        events.append(e);
    }
}

} // namespace

QVector<ScanEvent> pruneScan(ScanState &state, const ScanResult &result)
{
    QVector<ScanEvent> events;
    bool anyChecked = false;
    // Read before the gone windows are removed, so a ticked window that has just closed still
    // holds back the tool signals.
    for (const WindowInfo &info : qAsConst(state.windowMap))
        anyChecked = anyChecked || info.checked;
    if (!anyChecked) {
        for (auto it = state.toolChecked.constBegin(); it != state.toolChecked.constEnd(); ++it) {
            if (it.value()) {
                ScanEvent e = event(ScanEvent::StartMirrorTool);
                e.tool = it.key();
                events.append(e);
            }
        }
    }
    for (WindowHandle id : result.gone)
        state.windowMap.remove(id);
    return events;
}

QVector<ScanEvent> listScan(ScanState &state, const ScanResult &result, const QPixmap &fallbackIcon)
{
    QVector<ScanEvent> events;
    events.append(event(ScanEvent::UpdateWindowList));

    int index = 1;
    for (const ScannedWindow &w : result.listed) {
        const WindowHandle id = w.record.id;
        WindowInfo info;
        const auto known = state.windowMap.constFind(id);
        if (known == state.windowMap.constEnd()) {
            info.hwnd = id;
            info.title = w.record.title;
            info.icon = w.icon.isNull() ? fallbackIcon : QPixmap::fromImage(w.icon);
        } else {
            // A copy, so its check survives when uncheckAll() clears the map's entries below.
            info = known.value();
        }
        info.index = index++;
        // Converted here because pixmaps belong to the GUI thread. A skipped picture gives a null
        // pixmap, which replaces the earlier one.
        info.screenshot = QPixmap::fromImage(w.picture);
        info.visible = false;
        // Clears a tick given earlier in this loop. With the window tool on, new window B at index
        // 1 is ticked first; when remembered, ticked A follows at index 2, B gets an UpdateWinItem
        // without its tick and A is selected last.
        if (info.checked)
            uncheckAll(state, events);
        if (info.checked || (info.index == 1 && state.currentTool == MirrorAppWindow)) {
            info.checked = true;
            ScanEvent e = event(ScanEvent::SelectedWindowChange);
            e.window = id;
            events.append(e);
        }
        state.windowMap.insert(id, info);
        ScanEvent add = event(ScanEvent::AddWinItem);
        add.info = info;
        events.append(add);
    }
    for (WindowHandle id : result.notListed)
        state.windowMap.remove(id);

    // A sole window is ticked even if the loop did not do so. As its tile may already have been
    // added, the list is emptied again first, or the window would show twice. Here the selection
    // follows the tile, while in the loop it precedes it.
    if (state.windowMap.size() == 1 && state.currentTool == MirrorAppWindow) {
        WindowInfo &only = state.windowMap.first();
        only.checked = true;
        events.append(event(ScanEvent::UpdateWindowList));
        ScanEvent add = event(ScanEvent::AddWinItem);
        add.info = only;
        events.append(add);
        ScanEvent select = event(ScanEvent::SelectedWindowChange);
        select.window = only.hwnd;
        events.append(select);
    }
    return events;
}

} // namespace windowscan
