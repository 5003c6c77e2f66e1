#include "platform/AutoStartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

// Characters that make an argument need quotes under the freedesktop rules for "Exec".
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
constexpr qint64 kMaxEntryBytes = 64 * 1024;

QString quoteArgument(const QString &argument)
{
    QString quoted;
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        if (kReserved.contains(c))
            needsQuotes = true;
        // Inside quotes, these four are escaped with a backslash.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A literal percent sign would start a field code.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    if (!needsQuotes) {
        QString plain = argument;
        return plain.replace(QLatin1String("%"), QLatin1String("%%"));
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The value as a desktop-entry string: backslashes and line ends escaped.
QString escapeValue(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else
            out += c;
    }
    return out;
}

} // namespace

QString autoStartEntryPath(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
           + name + QStringLiteral(".desktop");
}

QString desktopExecLine(const QString &program, const QStringList &arguments)
{
    QStringList parts{quoteArgument(program)};
    for (const QString &argument : arguments)
        parts << quoteArgument(argument);
    return escapeValue(parts.join(QLatin1Char(' ')));
}

bool isAutoStartEntryEnabled(const QString &name)
{
    QFile file(autoStartEntryPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inEntry = false;
    bool hasExec = false;
    bool switchedOff = false;
    for (const QByteArray &raw : file.read(kMaxEntryBytes).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "Exec")
            hasExec = !value.isEmpty();
        else if (key == "Hidden" && value == "true")
            switchedOff = true;
        else if (key == "X-GNOME-Autostart-enabled" && value == "false")
            switchedOff = true;
    }
    return hasExec && !switchedOff;
}

bool writeAutoStartEntry(const QString &name, const QString &program, const QStringList &arguments)
{
    const QString path = autoStartEntryPath(name);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + escapeValue(name)
                         + QStringLiteral("\nExec=") + desktopExecLine(program, arguments)
                         + QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

bool removeAutoStartEntry(const QString &name)
{
    const QString path = autoStartEntryPath(name);
    return !QFile::exists(path) || QFile::remove(path);
}

} // namespace platform
