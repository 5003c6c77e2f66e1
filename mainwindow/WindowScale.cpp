/*
 * Works out the main window's size and scale from the available desktop, places dialogs on it and
 * frees the form's gaps from their design sizes. current() picks forArea() or forLongSide(), and
 * both end in withBaseWidth(), so size and scale always derive from the same base width.
 */
#include "mainwindow/WindowScale.h"

#include "app/ScreenSize.h"
#include "widgets/ScreenScale.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace {

// Multiplies before dividing to keep integer precision: 860 gives scale 1.0 and a window of 880 x
// (630 + 150 + 20) = 880 x 800. shrink keeps its default of 1.0.
MainWindowMetrics withBaseWidth(int baseWidth)
{
    MainWindowMetrics m;
    m.baseWidth = baseWidth;
    m.scale = double(baseWidth) / MainWindowMetrics::kDesignWidth;
    m.windowSize = QSize(baseWidth + 20, baseWidth * 630 / MainWindowMetrics::kDesignWidth
                                             + MainWindowMetrics::kBottomBandHeight + 20);
    return m;
}

// Below this the window's texts would no longer be readable; a smaller
// area gets a window that does not fit.
constexpr int kSmallestBaseWidth = 320;

} // namespace

MainWindowMetrics MainWindowMetrics::forLongSide(int longSide)
{
    // A long side of 1920 gives 844 and is lifted to 860; 2560 gives 1126.
    return withBaseWidth(std::max(int(longSide * 0.44), kDesignWidth));
}

MainWindowMetrics MainWindowMetrics::forArea(const QSize &available)
{
    const MainWindowMetrics rule = forLongSide(std::max(available.width(), available.height()));
    if (available.isEmpty())
        return rule;
    // Width d + 20; height d x 630 / 860 + the band + 20.
    const int widest = available.width() - 20;
    // Solves the height formula for the width. For 960 x 540 the rule says 860, the width allows
    // 940 and the height (540 - 170) x 860 / 630 = 505, so 505 wins and shrink becomes about 0.59.
    const int tallest = (available.height() - kBottomBandHeight - 20) * kDesignWidth / 630;
    const int fitting = std::max(std::min({rule.baseWidth, widest, tallest}), kSmallestBaseWidth);
    MainWindowMetrics m = withBaseWidth(fitting);
    m.shrink = std::min(1.0, double(fitting) / rule.baseWidth);
    return m;
}

MainWindowMetrics MainWindowMetrics::current()
{
    const QRect area = primaryAvailableArea();
    // Without a usable area only the long side's rule can apply, with no fitting.
    if (area.isEmpty())
        return forLongSide(getDesktopLongSide());
    return forArea(area.size());
}

QPoint MainWindowMetrics::dialogPosition(const QRect &window, const QSize &dialog, double scale)
{
    const int x = window.x() + (window.width() - dialog.width()) / 2;
    // Only the band is scaled here. A 400 x 200 dialog on an 880 x 800 window at the origin, scale
    // 1, lands at (240, 225).
    const int y = window.y() + int((window.height() - kBottomBandHeight * scale - dialog.height()) * 0.5);
    return QPoint(x, y);
}

float kitScaleFactor()
{
    return screenScaleFactor();
}

void letStretchFactorsShare(QWidget *root)
{
    // A lambda cannot name itself, so it receives itself as an argument in order to descend into
    // nested layouts.
    const auto relax = [](QLayout *layout, auto &self) -> void {
        if (!layout)
            return;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (QSpacerItem *gap = item->spacerItem()) {
                const QSizePolicy policy = gap->sizePolicy();
                gap->changeSize(0, 0, policy.horizontalPolicy(), policy.verticalPolicy());
            } else if (item->layout()) {
                self(item->layout(), self);
            }
        }
        // changeSize() does not tell the layout, so without this the cached sizes would stay in
        // use.
        layout->invalidate();
    };
    relax(root->layout(), relax);
    // The walk above does not enter widgets, so layouts owned by child widgets are reached here.
    for (QWidget *child : root->findChildren<QWidget *>())
        relax(child->layout(), relax);
}
