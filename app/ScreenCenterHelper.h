// Where a box of a given size sits centred on the primary screen, offset to
// the screen that holds a widget.
#pragma once

class QWidget;

class ScreenCenterHelper
{
public:
    struct Position
    {
        int x = 0;            // top-left of the centred box
        int y = 0;
        int widgetX = 0;      // the widget's own position
        int widgetY = 0;
        int screenNumber = -1; // index of the widget's screen; -1 without a widget
    };

    explicit ScreenCenterHelper(QWidget *widget = nullptr) : m_widget(widget) {}

    // Half the primary screen's size minus half the box (halves truncated),
    // plus the top-left of the widget's screen.
    Position centeredPosition(int width, int height) const;

private:
    QWidget *m_widget;
};
