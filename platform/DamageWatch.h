// Tells whether an area of the desktop changed, from the display server's
// own reports of what it repainted, so that an unchanged screen need not be
// copied again.
//
// One object serves one thread (the video sender's): it holds a display
// connection of its own and no locks; only cancel() may come from another.
#pragma once

#include <QPoint>
#include <QRect>

#include <memory>

namespace platform {

class DamageWatch
{
public:
    enum class Result {
        Changed,    // something inside the area was repainted
        Unchanged,  // nothing inside the area within the time-out
        Failed,     // the display connection broke or refused; make a new watch
        Cancelled,  // cancel() was called
    };

    virtual ~DamageWatch() = default;

    // Waits up to timeoutMs (< 0: without end) for a repaint that touches area (desktop
    // coordinates). Reports gathered since the last call count at once; all
    // reports up to the return are consumed.
    virtual Result waitForChange(const QRect &area, int timeoutMs) = 0;
    // Ends the pending waitForChange (or, when none is pending, the next
    // one) with Cancelled. Callable from any thread; takes no lock.
    virtual void cancel() = 0;
    // The pointer position on the desktop; a null point when unknown.
    virtual QPoint pointerPosition() = 0;

    // Null when no display can be reached or it offers no damage reports.
    static std::unique_ptr<DamageWatch> create();
};

// Whether the display offers what a damage-driven capture needs: shared
// memory pictures (MIT-SHM), damage reports (DAMAGE) and the pointer image
// (XFIXES).
bool damageCaptureSupported();

} // namespace platform
