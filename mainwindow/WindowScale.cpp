#include "mainwindow/WindowScale.h"

#include "app/ScreenSize.h"
#include "widgets/ScreenScale.h"

#include <QLayout>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

MainWindowMetrics MainWindowMetrics::forLongSide(int longSide)
{
    MainWindowMetrics m;
    m.baseWidth = std::max(int(longSide * 0.44), kDesignWidth);
    m.scale = double(m.baseWidth) / kDesignWidth;
    m.windowSize = QSize(m.baseWidth + 20, m.baseWidth * 630 / kDesignWidth + kBottomBandHeight + 20);
    return m;
}

MainWindowMetrics MainWindowMetrics::current()
{
    return forLongSide(getDesktopLongSide());
}

QPoint MainWindowMetrics::dialogPosition(const QRect &window, const QSize &dialog, double scale)
{
    const int x = window.x() + (window.width() - dialog.width()) / 2;
    const int y = window.y() + int((window.height() - kBottomBandHeight * scale - dialog.height()) * 0.5);
    return QPoint(x, y);
}

float kitScaleFactor()
{
    return screenScaleFactor();
}

void letStretchFactorsShare(QWidget *root)
{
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
        layout->invalidate();
    };
    relax(root->layout(), relax);
    for (QWidget *child : root->findChildren<QWidget *>())
        relax(child->layout(), relax);
}
