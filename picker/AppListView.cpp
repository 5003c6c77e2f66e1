/*
 * Takes one snapshot of the application windows in the constructor. A first pass filters the
 * source's top-level windows with windowscan::isListedWindow(), and a second one fetches the icons
 * of those kept and adds the rows.
 */
#include "picker/AppListView.h"

#include "app/QsLog.h"
#include "picker/WindowScan.h"
#include "platform/WindowList.h"

AppListView::AppListView(QWidget *parent, std::unique_ptr<platform::WindowList> source) : QListWidget(parent)
{
    if (!source)
        source = platform::WindowList::create();
    // The widget then stays a valid list without rows, and windows() is empty.
    if (!source) {
        QLOG_WARN() << "AppListView: no display to list windows on";
        return;
    }
    const WindowHandle desktop = source->desktopWindow();
    QVector<platform::WindowRecord> kept;
    for (const platform::WindowRecord &r : source->topLevelWindows()) {
        // Both vectors grow together, so row n shows the window m_windows[n].
        if (windowscan::isListedWindow(r, desktop, {}) && !m_windows.contains(r.id)) {
            m_windows.append(r.id);
            kept.append(r);
        }
    }
    QFont rowFont = font();
    rowFont.setPixelSize(kFontPixelSize);
    for (const platform::WindowRecord &r : qAsConst(kept)) {
        QLOG_DEBUG() << "title:" << r.id << r.title;
        const QImage image = source->icon(r.id);
        QIcon icon;
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal, QIcon::Off);
        auto *row = new QListWidgetItem(this);
        row->setData(Qt::DecorationRole, icon);
        row->setData(Qt::FontRole, rowFont);
        row->setData(Qt::DisplayRole, r.title);
    }
}

AppListView::~AppListView() = default;
