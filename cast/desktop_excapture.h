// Frame source of the virtual extended monitor: each grab waits for the
// monitor's next picture (see WaitforMonitorImage) and copies it. The size
// is the monitor's at construction; after a mode change the grabber returns
// its last picture until the video sender builds a new one.
//
// Used on the video sender's thread; another thread ends a pending wait only
// through cancelVirtualMonitorWait. The device outlives the grabber.
#pragma once

#include "cast/IScreenGrabber.h"
#include "drivers/VirtualMonitorClient.h"

#include <vector>

class desktop_excapture : public IScreenGrabber
{
public:
    explicit desktop_excapture(MonitorDevice *device);
    ~desktop_excapture() override;

    desktop_excapture(const desktop_excapture &) = delete;
    desktop_excapture &operator=(const desktop_excapture &) = delete;

    unsigned char *grabFrame() override;
    unsigned char *frameBuffer() override;
    int frameSize() override;
    // Stored only: the pictures are passed on as they come.
    void setDrawCursor(bool draw) override;

    // Copies a picture of width x height whose rows lie pitch bytes apart
    // (pitch rounded down to whole pixels) into target (stride width * 4).
    static void copyPicture(const MonitorImage &image, unsigned char *target);

private:
    MonitorDevice *m_device = nullptr;
    std::vector<unsigned char> m_buffer;
    int m_width = 0;
    int m_height = 0;
    bool m_drawCursor = false;
};
