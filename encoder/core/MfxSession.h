// The hardware encoder's Media SDK session on VA-API: the VA display opened
// on a DRM render node (/dev/dri/renderD*), the session initialised with a
// hardware implementation through VA-API and bound to that display, and the
// status texts every Media SDK failure is printed with.
//
// Frames stay in system memory: the SDK copies them to the GPU itself, so no
// frame allocator of our own is needed.
//
// Threads: one session is used from one thread (the video sender's).
#pragma once

#include <mfx/mfxvideo++.h>

#include <memory>
#include <string>

// The text printMfxStatus writes for a status, filled with the source unit
// and line.
std::string mfxStatusText(mfxStatus status, const char *unit, int line);
// Writes that text to standard output.
void printMfxStatus(mfxStatus status, const char *unit, int line);
#define MFX_PRINT(status) printMfxStatus((status), __FILE__, __LINE__)

// A VA display on the first DRM render node that initialises; closes it and
// the node when destroyed.
class VaDisplay
{
public:
    ~VaDisplay();
    // Null when no render node gives a working VA display.
    static std::unique_ptr<VaDisplay> open();
    void *handle() const { return m_display; }

private:
    VaDisplay() = default;
    int m_fd = -1;
    void *m_display = nullptr;
};

// MFXInit with a hardware implementation through VA-API (API version 1.0
// requested) and the VA display as the session's device. The display must
// outlive the session.
mfxStatus initializeMfxSession(MFXVideoSession &session, const VaDisplay &display, mfxIMPL *implementation,
                               mfxVersion *version);
