// Values of freedesktop desktop entries (".desktop" files), written as the
// Desktop Entry format asks, so outside text cannot add keys or commands.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {
namespace desktopentry {

// A string value: backslash, line ends and tabs escaped, a leading blank
// written as "\s" (readers would drop it otherwise).
QString escapeValue(const QString &value);

// The Exec value for a command line: each argument quoted where it needs
// quotes, "%" doubled so it starts no field code, then escaped as a string.
QString execLine(const QString &program, const QStringList &arguments);

} // namespace desktopentry
} // namespace platform
