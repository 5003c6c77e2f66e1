// The desktop-duplication capture: copies the chosen monitor only when the
// display server reports a repaint inside it (or the pointer moved), and
// says so when nothing changed within the wait, so the caller can reuse its
// previous picture. On X11 the pictures come through shared memory (MIT-SHM),
// the repaint reports from DAMAGE on the root window, the pointer from XFIXES.
//
// Used on one thread only (the video sender's); no locks.
#pragma once

#include "platform/DamageWatch.h"
#include "platform/DisplayLayout.h"
#include "platform/ScreenCapture.h"

#include <QList>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

// Which monitors are duplicated.
enum class DuplicationMode {
    Primary = 1,     // the primary monitor
    NonPrimary = 2,  // the first monitor that is not the primary one (the extended screen)
    All = 3,         // every monitor
};

class DesktopDuplicationManager
{
public:
    enum class Status {
        Ok,
        WaitTimeout,  // nothing new within the wait: the target is left as it was
        Failed,       // the display broke or refused: throw the manager away
    };
    using MonitorSource = std::function<QList<platform::MonitorInfo>()>;

    // How long one getFrame waits for a repaint, in milliseconds.
    static constexpr int kWaitTimeoutMs = 200;

    explicit DesktopDuplicationManager(DuplicationMode mode,
                                       MonitorSource monitors = platform::monitors);

    void setMode(DuplicationMode mode) { m_mode = mode; }
    void setDrawCursor(bool draw) { m_drawCursor = draw; }

    // Opens the damage watch once; false while the display cannot be reached.
    bool init();
    // The union of the selected monitors (empty when none); false when init
    // fails.
    bool getOutputRect(QRect &rect);
    // Fills target (targetRect's size, stride width * 4; targetRect is the
    // target's place on the desktop). A monitor whose rectangle lies within
    // the target's is copied straight to its place in it; any other is
    // scaled to fit, keeping its aspect ratio, centred. The pointer is drawn
    // in either way (unless switched off). A monitor that is exactly the
    // target is not copied at all: sharedPicture() then holds it.
    Status getFrame(unsigned char *target, const QRect &targetRect);
    // The picture of the last getFrame when it was handed out without a
    // copy (valid until the next getFrame or the manager's end) and is of
    // the given size; else null. The monitors may change between the caller's
    // look and the manager's, so the caller says what size it expects.
    unsigned char *sharedPicture(const QSize &size) const;

    // How many pictures were read from the display (for tests and benches).
    int grabCount() const { return m_grabCount; }

    // Nearest-neighbour scaling of a source picture into a target of another
    // size, keeping the aspect ratio: centred, the uncovered bands black.
    // Both buffers are 32 bits per pixel with stride width * 4.
    static void scaleLetterboxed(const unsigned char *source, int sourceWidth, int sourceHeight,
                                 unsigned char *target, int targetWidth, int targetHeight);
    // The union of the monitors that the mode selects.
    static QRect selectOutputs(DuplicationMode mode, const QList<platform::MonitorInfo> &monitors);

private:
    DuplicationMode m_mode;
    MonitorSource m_monitors;
    bool m_drawCursor = true;
    std::unique_ptr<platform::DamageWatch> m_damage;
    std::unique_ptr<platform::ScreenCapture> m_capture;  // of the last output rectangle
    bool m_fresh = true;   // the first look at an area always copies it
    QPoint m_lastPointer;  // where the pointer was at the last copy
    int m_grabCount = 0;
    bool m_shared = false;  // the last picture stayed in m_capture
};
