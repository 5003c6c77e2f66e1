/*
 * Puts an in-memory display behind the virtual-monitor client. The constructor hands three
 * factories to virtualmonitor::setBackend, and the control, damage and capture objects they make
 * work from one FakeDisplay, which a test can also reach to script or inspect it. Its mutex guards
 * the state these objects share, and its one condition variable carries both repaint reports and
 * the news that a wait has begun. Pictures are computed from desktop coordinates, so a pixel's
 * value tells where it was taken.
 */
#include "FakeMonitorBackend.h"

#include <vector>

namespace {

class FakeControl : public platform::MonitorControl
{
public:
    explicit FakeControl(std::shared_ptr<FakeDisplay> d) : m_d(std::move(d)) {}
    QList<platform::MonitorInfo> monitors() override
    {
        std::lock_guard<std::mutex> lock(m_d->mutex);
        return m_d->monitors;
    }
    QSize desktopSize() override
    {
        std::lock_guard<std::mutex> lock(m_d->mutex);
        return m_d->desktop;
    }
    QSize maximumDesktopSize() override
    {
        std::lock_guard<std::mutex> lock(m_d->mutex);
        return m_d->maximum;
    }
    bool setDesktopSize(const QSize &size) override
    {
        std::lock_guard<std::mutex> lock(m_d->mutex);
        // The limit itself is allowed. With a maximum of 1920x1080, a request for 3840x1080 is
        // refused and the desktop keeps its old size.
        if (size.width() > m_d->maximum.width() || size.height() > m_d->maximum.height())
            return false;
        m_d->desktop = size;
        return true;
    }
    bool setMonitor(const QString &name, const QRect &geometry) override
    {
        std::lock_guard<std::mutex> lock(m_d->mutex);
        if (m_d->hideNewMonitors)
            return true;
        // A known name is changed in place, so a name is not listed twice; a new one goes to the
        // end, which keeps the primary monitor first.
        for (platform::MonitorInfo &m : m_d->monitors) {
            if (m.name == name) {
                m.geometry = geometry;
                return true;
            }
        }
        m_d->monitors.append(platform::MonitorInfo{name, geometry, false});
        return true;
    }
    bool removeMonitor(const QString &name) override
    {
        std::lock_guard<std::mutex> lock(m_d->mutex);
        for (int i = 0; i < m_d->monitors.size(); ++i) {
            if (m_d->monitors.at(i).name == name) {
                m_d->monitors.removeAt(i);
                return true;
            }
        }
        return false;
    }

private:
    std::shared_ptr<FakeDisplay> m_d;
};

class FakeDamage : public platform::DamageWatch
{
public:
    explicit FakeDamage(std::shared_ptr<FakeDisplay> d) : m_d(std::move(d)) {}
    Result waitForChange(const QRect &, int) override
    {
        std::unique_lock<std::mutex> lock(m_d->mutex);
        // Raised under the mutex that the wait below releases, so a thread that sees waiting above
        // 0 knows this one is blocked or about to test its condition. The notify is for
        // waitUntilWaiting().
        ++m_d->waiting;
        m_d->changed.notify_all();
        // The time-out argument is ignored: this ends on a repaint or a cancel. One that came
        // before the call counts too, and then there is no blocking.
        m_d->changed.wait(lock, [this] { return m_d->repaints > 0 || m_cancelled; });
        --m_d->waiting;
        // A cancel wins over a pending repaint, which stays counted for the next wait. Clearing
        // the flag makes one cancel end one wait.
        if (m_cancelled) {
            m_cancelled = false;
            return Result::Cancelled;
        }
        --m_d->repaints;
        return Result::Changed;
    }
    void cancel() override
    {
        std::lock_guard<std::mutex> lock(m_d->mutex);
        m_cancelled = true;
        // Waits and waitUntilWaiting() share this condition variable, so waking a single thread
        // could pick the wrong one.
        m_d->changed.notify_all();
    }
    QPoint pointerPosition() override { return QPoint(); }

private:
    std::shared_ptr<FakeDisplay> m_d;
    bool m_cancelled = false;
};

class FakeCapture : public platform::ScreenCapture
{
public:
    explicit FakeCapture(const QRect &area)
        : m_area(area), m_pixels(static_cast<size_t>(area.width()) * area.height())
    {
    }
    QRect area() const override { return m_area; }
    unsigned char *pixels() override { return reinterpret_cast<unsigned char *>(m_pixels.data()); }
    bool grab() override
    {
        for (int y = 0; y < m_area.height(); ++y) {
            for (int x = 0; x < m_area.width(); ++x)
                m_pixels[static_cast<size_t>(y) * m_area.width() + x] =
                    FakeMonitorBackend::patternAt(m_area.x() + x, m_area.y() + y);
        }
        return true;
    }
    bool drawCursor() override { return false; }
    bool usesSharedMemory() const override { return false; }

private:
    QRect m_area;
    std::vector<quint32> m_pixels;
};

} // namespace

FakeMonitorBackend::FakeMonitorBackend() : m_display(std::make_shared<FakeDisplay>())
{
    m_display->monitors.append(
        platform::MonitorInfo{QStringLiteral("primary"), QRect(0, 0, 1920, 1080), true});
    // The factories hold the display itself, not this object, so what they make can outlive the
    // backend object.
    auto d = m_display;
    virtualmonitor::Backend backend;
    backend.control = [d] { return std::make_unique<FakeControl>(d); };
    backend.damage = [d] { return std::make_unique<FakeDamage>(d); };
    backend.capture = [d](const QRect &area) {
        QSize shrink(0, 0);
        {
            // Counts capture objects made, not grabs, which lets a test tell a reused picture from
            // a new one.
            std::lock_guard<std::mutex> lock(d->mutex);
            shrink = d->pictureShrink;
            ++d->captures;
        }
        // The corner stays and the size shrinks: 1920x1080 with a shrink of (0, 1) gives
        // 1920x1079.
        return std::make_unique<FakeCapture>(QRect(area.topLeft(), area.size() - shrink));
    };
    virtualmonitor::setBackend(backend);
}

FakeMonitorBackend::~FakeMonitorBackend()
{
    virtualmonitor::setBackend(virtualmonitor::Backend());
}

void FakeMonitorBackend::repaint()
{
    std::lock_guard<std::mutex> lock(m_display->mutex);
    ++m_display->repaints;
    m_display->changed.notify_all();
}

void FakeMonitorBackend::waitUntilWaiting()
{
    std::unique_lock<std::mutex> lock(m_display->mutex);
    m_display->changed.wait(lock, [this] { return m_display->waiting > 0; });
}
