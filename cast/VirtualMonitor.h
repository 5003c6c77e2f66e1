// The process-wide virtual monitor of the extended-screen cast and its
// display mode (see drivers/VirtualMonitorClient.h for the monitor itself).
//
// createVirtualMonitor and destroyVirtualMonitor come from the thread that
// owns the cast (one at a time); cancelVirtualMonitorWait from any thread.
// The device must outlive every grabber on it: cancel, let the video thread
// end, then destroy.
#pragma once

#include "drivers/VirtualMonitorClient.h"

#include <QSize>

#include <atomic>

// The created monitor; null when none exists.
extern std::atomic<MonitorDevice *> virtualMonitorDevice;

// Creates and plugs in the monitor: 0, or -1 (nothing is left behind).
int createVirtualMonitor();
// Cancels a pending wait, removes the monitor, clears the handle: 0.
int destroyVirtualMonitor();
// Ends a pending picture wait on the monitor: 0.
int cancelVirtualMonitorWait();

// At start-up: the monitor of this client's name that a run ended without
// removing it (a crash, a kill) left behind is removed, and the desktop,
// grown for it, shrinks back to the monitors that remain, on each side the
// monitor reached the desktop's edge. Only a monitor that no output shows
// counts, as the client makes it: one on a real output that a user named so
// stays. Nothing happens while this process has a monitor of its own. True
// when a leftover was removed.
bool removeLeftoverVirtualMonitor();

// Gives the virtual monitor the size: 0 (also when the display refused,
// which is logged), or -1 when there is no virtual monitor.
int SetMonitorResolution(int width, int height);
// The mode of the table nearest to the size, below (portrait: 1080 x 1920);
// nothing is set for a size below the smallest mode. 0.
int setNearestMonitorResolution(int width, int height);
// The mode setNearestMonitorResolution picks; an empty size for none.
QSize nearestMonitorMode(int width, int height);
