// The value types of the annotation board's input: one stroke event of a
// drawing source, and the pen a source draws with. Both are meta types so
// they can travel through queued connections.
#pragma once

#include <QColor>
#include <QMetaType>
#include <QPoint>

// One input event of a drawing source, in canvas coordinates.
struct DrawEvent
{
    enum Type {
        PenPress = 0,
        PenRelease = 1,
        PenMove = 2,
        EraserPress = 3,
        EraserRelease = 4,
        EraserMove = 5,
    };

    int type = PenPress;
    QPoint pos;
};

// The pen of one drawing source: colour (alpha included) and width in pixels.
struct DrawPen
{
    QColor color;
    int width = 0;
};

Q_DECLARE_METATYPE(DrawEvent)
Q_DECLARE_METATYPE(DrawPen)

// Registers both types with the meta-object system; safe to call repeatedly.
void registerDrawTypes();
