#include "mainwindow/WindowScale.h"

#include "app/ScreenSize.h"
#include "widgets/ScreenScale.h"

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

float kitScaleFactor()
{
    return screenScaleFactor();
}
