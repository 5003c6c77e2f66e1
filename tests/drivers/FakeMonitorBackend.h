// A display for the virtual-monitor client that lives in memory: a monitor
// list, a desktop size with its limit, scripted repaint reports and
// pictures of a known pattern. Installed with install(), removed with the
// object.
#pragma once

#include "drivers/VirtualMonitorClient.h"

#include <QList>
#include <QRect>

#include <condition_variable>
#include <memory>
#include <mutex>

struct FakeDisplay
{
    std::mutex mutex;
    std::condition_variable changed;
    QList<platform::MonitorInfo> monitors;  // primary first
    QSize desktop{1920, 1080};
    QSize maximum{8192, 8192};
    bool hideNewMonitors = false;  // SetMonitor succeeds but nothing is listed
    QSize pictureShrink{0, 0};     // pictures come this much smaller than asked
    int repaints = 0;              // pending repaint reports
    int waiting = 0;               // waits blocked now
    int captures = 0;              // pictures made
};

class FakeMonitorBackend
{
public:
    FakeMonitorBackend();
    ~FakeMonitorBackend();

    std::shared_ptr<FakeDisplay> display() const { return m_display; }
    // Reports a repaint to the waits.
    void repaint();
    // Blocks until a wait is pending.
    void waitUntilWaiting();

    // The pixel value of the pattern at a place of the desktop.
    static quint32 patternAt(int x, int y) { return quint32(x) * 65536u + quint32(y); }

private:
    std::shared_ptr<FakeDisplay> m_display;
};
