/*
 * Builds values for desktop entry files in two layers. execLine() first quotes each argument by
 * the Exec rules, joins them with blanks, then passes the whole line through escapeValue(), which
 * applies the escapes every string value needs. The order matters, because a reader undoes the
 * string escapes first and splits the arguments afterwards.
 */
#include "platform/linux/DesktopEntryText.h"

namespace platform {
namespace desktopentry {

namespace {

// Characters that make an argument need quotes under the rules for "Exec".
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

QString quoteArgument(const QString &argument)
{
    QString quoted;
    // An empty argument would vanish between the blanks, so it is written as "".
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
    // The four backslash-escaped characters are all in kReserved, so without quotes only percent
    // signs need work: 50% becomes 50%%.
    if (!needsQuotes) {
        QString plain = argument;
        return plain.replace(QLatin1String("%"), QLatin1String("%%"));
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString escapeValue(const QString &value)
{
    QString out;
    // The position matters only for a blank: the first one becomes \s, later ones stay as they
    // are.
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (i == 0 && c == QLatin1Char(' '))
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

QString execLine(const QString &program, const QStringList &arguments)
{
    QStringList parts{quoteArgument(program)};
    for (const QString &argument : arguments)
        parts << quoteArgument(argument);
    // Backslashes added by the quoting are doubled here: the argument a"b is quoted as "a\"b" and
    // ends up as "a\\"b".
    return escapeValue(parts.join(QLatin1Char(' ')));
}

} // namespace desktopentry
} // namespace platform
