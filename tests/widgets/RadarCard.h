// The searching radar's animation and a card with a drawn (not flat)
// background to show it on, counting its paint events: what the animated
// label tests share.
#pragma once

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

// The animation's resources live in the static resource library (the macro
// may not stand in a namespace).
inline void registerRadarResources()
{
    Q_INIT_RESOURCE(res);
}

namespace radartest {

inline const char *radarMovie()
{
    return ":/res/ui/main_finding.gif";
}

class Card : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(250, 250, 255));
        gradient.setColorAt(1, QColor(200, 220, 240));
        painter.fillRect(rect(), gradient);
    }
};

} // namespace radartest
