/*
 * Produces one picture of the selected monitors per getFrame call, either in the caller's buffer
 * or left in the capture's own memory for sharedPicture(). A call works out the output rectangle
 * anew, replaces the capture when that rectangle changed, waits on the damage watch unless the
 * capture is fresh, then grabs, blends the pointer in and shares, copies or scales the result. Two
 * flags carry over between calls: m_fresh lets the next call skip the wait, m_shared says that the
 * last picture sits in m_capture.
 */
#include "cast/DesktopDuplicationManager.h"

#include "app/QsLog.h"

#include <algorithm>
#include <cstring>

DesktopDuplicationManager::DesktopDuplicationManager(DuplicationMode mode, MonitorSource monitors)
    : m_mode(mode), m_monitors(std::move(monitors))
{
}

bool DesktopDuplicationManager::init()
{
    // Once made, the watch is kept; a failed create leaves it null, so the next call tries again.
    // getFrame comes through here on each call by way of getOutputRect.
    if (!m_damage)
        m_damage = platform::DamageWatch::create();
    return m_damage != nullptr;
}

QRect DesktopDuplicationManager::selectOutputs(DuplicationMode mode,
                                               const QList<platform::MonitorInfo> &monitors)
{
    // Grows in All mode alone: 1920x1080 at 0,0 and 1280x1024 at 1920,0 unite to 3200x1080 at 0,0.
    // In the other modes it stays null, and NonPrimary returns it so when no monitor matches.
    QRect rect;
    for (const platform::MonitorInfo &monitor : monitors) {
        if (mode == DuplicationMode::All) {
            rect = rect.united(monitor.geometry);
        } else if (monitor.primary == (mode == DuplicationMode::Primary)) {
            return monitor.geometry;
        }
    }
    // A list with no monitor marked primary: its first one stands for it.
    if (mode == DuplicationMode::Primary && rect.isNull() && !monitors.isEmpty())
        return monitors.first().geometry;
    return rect;
}

bool DesktopDuplicationManager::getOutputRect(QRect &rect)
{
    if (!init())
        return false;
    rect = selectOutputs(m_mode, m_monitors ? m_monitors() : QList<platform::MonitorInfo>());
    return true;
}

DesktopDuplicationManager::Status DesktopDuplicationManager::getFrame(unsigned char *target,
                                                                      const QRect &targetRect)
{
    QRect output;
    if (!getOutputRect(output) || output.isEmpty() || !target)
        return Status::Failed;
    if (!m_capture || m_capture->area() != output) {
        // Cleared before the old capture goes, since the shared picture lives in that capture's
        // buffer. If the create fails, sharedPicture() gives null and the next call tries again.
        m_shared = false;
        m_capture = platform::ScreenCapture::create(output);
        if (!m_capture)
            return Status::Failed;
        // Stays set until a grab succeeds, so a refused first grab is repeated without waiting for
        // a repaint that may not come.
        m_fresh = true;
    }

    const int targetWidth = targetRect.width();
    const int targetHeight = targetRect.height();
    // The target stands where targetRect says on the desktop: a monitor
    // inside it is copied at its place there, whatever the desktop's origin
    // (the primary monitor need not start at 0,0); any other is scaled.
    const bool direct = targetRect.contains(output);
    // Used in the direct case, where neither part can be negative: a target starting at -1280,0
    // and a monitor at 0,0 give 1280,0.
    const QPoint offset = output.topLeft() - targetRect.topLeft();

    if (!m_fresh) {
        switch (m_damage->waitForChange(output, kWaitTimeoutMs)) {
        case platform::DamageWatch::Result::Failed:
        case platform::DamageWatch::Result::Cancelled:  // nobody cancels this watch
            return Status::Failed;
        case platform::DamageWatch::Result::Unchanged:
            // A pointer that moved over an unchanged screen needs a new
            // picture only where the pointer is drawn in.
            if (!(m_drawCursor && m_damage->pointerPosition() != m_lastPointer))
                return Status::WaitTimeout;
            break;
        case platform::DamageWatch::Result::Changed:
            break;
        }
    }
    // A refused copy leaves the capture's buffer, and what it holds, as it was.
    if (!m_capture->grab())
        return Status::Failed;
    // A timeout or a refused grab returns before this line, so a picture shared earlier can still
    // be fetched through sharedPicture().
    m_shared = false;
    ++m_grabCount;
    m_fresh = false;

    // The capture knows where its area lies and blends the pointer there.
    if (m_drawCursor) {
        // Read before drawing: a pointer that moves in between then differs at the next unchanged
        // wait and gets a new picture, instead of the move going unnoticed.
        m_lastPointer = m_damage->pointerPosition();
        m_capture->drawCursor();
    }
    if (direct) {
        if (output == targetRect) {
            // Target is not written here although the status is Ok; the caller has to fetch the
            // picture from sharedPicture().
            m_shared = true;
            return Status::Ok;
        }
        const unsigned char *source = m_capture->pixels();
        const size_t rowBytes = static_cast<size_t>(output.width()) * 4;
        // Rows are placed by the target's stride: with a target 3200 wide and offset 1280,0, row y
        // starts at pixel y * 3200 + 1280. Pixels outside the monitor keep what the caller had
        // there.
        for (int y = 0; y < output.height(); ++y)
            std::memcpy(target + (static_cast<size_t>(offset.y() + y) * targetWidth + offset.x()) * 4,
                        source + y * rowBytes, rowBytes);
    } else {
        scaleLetterboxed(m_capture->pixels(), output.width(), output.height(), target, targetWidth,
                         targetHeight);
    }
    return Status::Ok;
}

unsigned char *DesktopDuplicationManager::sharedPicture(const QSize &size) const
{
    if (!m_shared || !m_capture || m_capture->area().size() != size)
        return nullptr;
    return m_capture->pixels();
}

void DesktopDuplicationManager::scaleLetterboxed(const unsigned char *source, int sourceWidth,
                                                 int sourceHeight, unsigned char *target,
                                                 int targetWidth, int targetHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return;
    // The scaled size, in integers so that a 1:1 copy stays exact.
    int width = targetWidth;
    int height = targetHeight;
    // Compares the aspect ratios by cross-multiplying, in 64 bits so that large sizes do not
    // overflow. For 1920x1080 into 1024x768, 1474560 >= 1105920: the full width is kept, the
    // height becomes 1080 * 1024 / 1920 = 576 and top is 96.
    if (qint64(sourceWidth) * targetHeight >= qint64(sourceHeight) * targetWidth)
        height = std::max(1, static_cast<int>(qint64(sourceHeight) * targetWidth / sourceWidth));
    else
        width = std::max(1, static_cast<int>(qint64(sourceWidth) * targetHeight / sourceHeight));
    const int left = (targetWidth - width) / 2;
    const int top = (targetHeight - height) / 2;

    const size_t targetStride = static_cast<size_t>(targetWidth) * 4;
    const size_t sourceStride = static_cast<size_t>(sourceWidth) * 4;
    // The source column for each target column, worked out once for all rows. As x stays below
    // width, the result stays below sourceWidth: x = 1023 of 1024 reads column 1918 of 1920.
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<size_t>(x)] = static_cast<int>(qint64(x) * sourceWidth / width);
    for (int y = 0; y < targetHeight; ++y) {
        unsigned char *row = target + y * targetStride;
        if (y < top || y >= top + height) {
            std::memset(row, 0, targetStride);
            continue;
        }
        std::memset(row, 0, static_cast<size_t>(left) * 4);
        std::memset(row + static_cast<size_t>(left + width) * 4, 0,
                    static_cast<size_t>(targetWidth - left - width) * 4);
        const unsigned char *sourceRow =
            source + static_cast<size_t>(qint64(y - top) * sourceHeight / height) * sourceStride;
        const auto *in = reinterpret_cast<const quint32 *>(sourceRow);
        auto *out = reinterpret_cast<quint32 *>(row) + left;
        if (width == sourceWidth) {
            std::memcpy(out, in, sourceStride);
        } else {
            for (int x = 0; x < width; ++x)
                out[x] = in[columns[static_cast<size_t>(x)]];
        }
    }
}
