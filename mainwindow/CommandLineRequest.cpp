#include "mainwindow/CommandLineRequest.h"

#include "app/Startup.h"

CommandLineRequest CommandLineRequest::parse(const QStringList &tokens)
{
    CommandLineRequest request;
    for (const QString &token : tokens) {
        const QString lower = token.toLower();
        if (isAddressToken(token))
            request.ip = token;
        if (lower == QLatin1String("tvmirror"))
            request.mode = Mode::TvMirror;
        else if (lower == QLatin1String("shareextendscreen"))
            request.mode = Mode::ShareExtendScreen;
        else if (lower == QLatin1String("sharescreen"))
            request.mode = Mode::ShareScreen;
        else if (lower == QLatin1String("shortcut"))
            request.fromShortcut = true;
        else if (lower.startsWith(QLatin1String("pin:")))
            request.pin = token.mid(token.indexOf(QLatin1Char(':')) + 1);
    }
    return request;
}
