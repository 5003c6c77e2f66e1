// A plain X window made and drawn with core requests only (no toolkit, no
// RENDER), on a connection of the test's own, as an xterm or a Tk window
// draws: the server stores its pixels with the fourth byte 0. It is filled
// with one colour again and again while the test's event loop runs, as such
// a program repaints after an exposure.
#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

#include <memory>

typedef struct _XDisplay Display;

class CoreDrawnWindow : public QObject
{
public:
    enum Management {
        Managed,
        // Override-redirect: no window manager adds properties to it (some
        // write a _NET_WM_ICON of their own on the windows they manage).
        Unmanaged,
    };

    // Opens $DISPLAY and shows a top-level window of the given place, colour
    // (0xRRGGBB, the screen being TrueColor of depth 24) and title; check
    // isReady() before use.
    CoreDrawnWindow(const QRect &place, unsigned long rgb, const QByteArray &title,
                    Management management = Managed);
    ~CoreDrawnWindow() override;

    bool isReady() const { return m_window != 0; }
    quintptr id() const { return m_window; }

    // Gives the window a WM_HINTS icon: a pixmap of the screen's depth in
    // the colour, with a mask that is set in the left half only.
    void setHintIcon(int side, unsigned long rgb);

private:
    void fill();

    struct Closer
    {
        void operator()(Display *display) const;
    };
    std::unique_ptr<Display, Closer> m_display;
    unsigned long m_window = 0;
    unsigned long m_rgb = 0;
    QSize m_size;
    QTimer m_repaint;
};
