/*
 * Copies what CommandInfo read into the window's request, translating its integer mode into the
 * Mode enum.
 */
#include "mainwindow/CommandLineRequest.h"

#include "mainwindow/CommandInfo.h"

CommandLineRequest CommandLineRequest::parse(const QStringList &tokens)
{
    const CommandInfo info = CommandInfo::fromArguments(tokens);
    CommandLineRequest request;
    request.ip = info.commandIp;
    request.fromShortcut = info.startedByShortcut;
    request.pin = info.commandPin;
    switch (info.commandMode) {
    case quickcast::ShareScreen:
        request.mode = Mode::ShareScreen;
        break;
    case quickcast::TvMirror:
        request.mode = Mode::TvMirror;
        break;
    case quickcast::ShareExtendScreen:
        request.mode = Mode::ShareExtendScreen;
        break;
    // Without a mode word in the tokens, the request keeps its initial Mode::None.
    default:
        break;
    }
    return request;
}
