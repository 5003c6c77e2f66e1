// Pointer moves and clicks on the test's X server, made through XTest on a
// connection of the test's own, as a mouse would make them.
#pragma once

#include <QPoint>

#include <memory>

typedef struct _XDisplay Display;

class XTestPointer
{
public:
    // Opens $DISPLAY; check isReady() before use.
    XTestPointer();
    ~XTestPointer();

    // The display is open and has the XTest extension.
    bool isReady() const;

    // Moves the pointer to a point of the screen.
    void moveTo(const QPoint &global);
    // Moves the pointer to the point, then presses and releases the button
    // there (1 left, 2 middle, 3 right).
    void click(const QPoint &global, unsigned int button = 1);

private:
    struct Closer
    {
        void operator()(Display *display) const;
    };
    std::unique_ptr<Display, Closer> m_display;
    bool m_hasXTest = false;
};
