// A list of the desktop's visible application windows, each row with the
// window's icon and title: a snapshot taken at construction, without a
// refresh. Carried for a window-picking list; nothing in the client creates
// it yet.
//
// GUI thread only.
#pragma once

#include "picker/WindowInfo.h"

#include <QListWidget>
#include <QVector>

#include <memory>

namespace platform {
class WindowList;
}

class AppListView : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kFontPixelSize = 15;

    // Lists the windows of `source`, or of the display when none is given.
    explicit AppListView(QWidget *parent = nullptr, std::unique_ptr<platform::WindowList> source = nullptr);
    ~AppListView() override;

    // The listed windows, in stacking order from the top, without duplicates.
    const QVector<WindowHandle> &windows() const { return m_windows; }

private:
    QVector<WindowHandle> m_windows;
};
