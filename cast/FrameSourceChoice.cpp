/*
 * Picks and builds the grabber that feeds the video sender. makeFrameSource collects the live
 * facts, chooseFrameSource decides from those alone, and the switch builds the matching class. The
 * one state kept here is dxgiFallbackFlag: giveUpDuplication sets it, nothing clears it, and later
 * choices then pass over duplication.
 */
#include "cast/FrameSourceChoice.h"

#include "app/QsLog.h"
#include "cast/CastSettings.h"
#include "cast/VirtualMonitor.h"
#include "cast/desktop_dccapture.h"
#include "cast/desktop_excapture.h"
#include "cast/desktop_dxgicapture.h"
#include "cast/desktop_pwcapture.h"

#include <atomic>

namespace {

std::atomic<bool> dxgiFallbackFlag{false};

} // namespace

void giveUpDuplication()
{
    dxgiFallbackFlag = true;
}

FrameSourceKind chooseFrameSource(const FrameSourceFacts &facts)
{
    // Has to come before the virtualMonitorMade test, since both can hold at once and the screen
    // copy must win. It also comes before the isDesktop test, so it applies to a single window
    // too.
    if (facts.virtualMonitorPrimary && facts.extendEnabled)
        return FrameSourceKind::ScreenCopy;
    if (facts.virtualMonitorMade)
        return FrameSourceKind::ExtendedMonitor;
    if (!facts.isDesktop)
        return FrameSourceKind::OneWindow;
    return facts.duplicationAvailable && !facts.duplicationGivenUp ? FrameSourceKind::Duplication
                                                                   : FrameSourceKind::ScreenCopy;
}

std::unique_ptr<IScreenGrabber> makeFrameSource(quintptr window)
{
    FrameSourceFacts facts;
    facts.isDesktop = window == 0 || WId(window) == desktop_dccapture::desktopWindow();
    facts.extendEnabled = isExtendScreenEnabled();
    facts.virtualMonitorPrimary = isVirtualMonitorPrimary();
    facts.virtualMonitorMade = virtualMonitorDevice.load() != nullptr;
    // The short circuit spares a single-window cast the availability check.
    facts.duplicationAvailable = facts.isDesktop && isDxgiAvailable();
    facts.duplicationGivenUp = dxgiFallbackFlag.load();
    switch (chooseFrameSource(facts)) {
    case FrameSourceKind::Duplication:
        QLOG_INFO() << "Use caputue dx";
        return std::make_unique<desktop_dxgicapture>(WId(window));
    case FrameSourceKind::ExtendedMonitor:
        QLOG_INFO() << "Use capture idd";
        return std::make_unique<desktop_excapture>(virtualMonitorDevice.load());
    case FrameSourceKind::OneWindow:
        return std::make_unique<desktop_pwcapture>(WId(window));
    case FrameSourceKind::ScreenCopy:
        if (facts.isDesktop) {
            QLOG_INFO() << "Use caputue dc";
        }
        // Leaves the switch for the shared return below, which serves a window as well as the
        // whole screen.
        break;
    }
    return std::make_unique<desktop_dccapture>(WId(window));
}
