// What the command line (or a later copy's command string) asks for, in the
// shape the window's first flows read; CommandInfo reads the tokens.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLineRequest
{
    enum class Mode { None = 1, ShareScreen, ShareExtendScreen, TvMirror };

    QString ip;          // the IPv4 address found in a token
    Mode mode = Mode::None;
    bool fromShortcut = false;
    QString pin;         // the text after the first ':' of a "pin:" token

    bool hasAddress() const { return !ip.isEmpty(); }

    // Reads each token as CommandInfo::fromArguments does.
    static CommandLineRequest parse(const QStringList &tokens);
};
