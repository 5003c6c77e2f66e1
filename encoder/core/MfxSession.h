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

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

// The text printMfxStatus writes for a status, filled with the source unit
// and line.
std::string mfxStatusText(mfxStatus status, const char *unit, int line);
// Writes that text to the log, as one line.
void printMfxStatus(mfxStatus status, const char *unit, int line);
#define MFX_PRINT(status) printMfxStatus((status), __FILE__, __LINE__)

// The graphics adapter a hardware implementation runs on: hardware, 2, 3 and
// 4 are adapters 0 to 3, anything else adapter 0.
int adapterOfImplementation(mfxIMPL implementation);
// The DRM render nodes ("renderD*" under drmSysDir, e.g. /sys/class/drm) in
// the order to try them for an adapter: the adapter-th Intel node (vendor
// 0x8086) first, then the rest by name. Empty when there is no render node.
QStringList renderNodesForAdapter(int adapter, const QString &drmSysDir);

// A VA display on a DRM render node; closes it and the node when destroyed.
class VaDisplay
{
public:
    ~VaDisplay();
    // The first node of renderNodesForAdapter that initialises; null when
    // none gives a working VA display.
    static std::unique_ptr<VaDisplay> open(int adapter);
    void *handle() const { return m_display; }

private:
    VaDisplay() = default;
    int m_fd = -1;
    void *m_display = nullptr;
};

// MFXInit with a hardware implementation through VA-API (API version 1.0
// requested) and, as the session's device, a VA display opened on the
// adapter the implementation chose. The display must outlive the session.
mfxStatus initializeMfxSession(MFXVideoSession &session, std::unique_ptr<VaDisplay> *display,
                               mfxIMPL *implementation, mfxVersion *version);
