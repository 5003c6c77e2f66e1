/*
 * Turns any text into one file name component of at most maxBytes UTF-8 bytes. Unwanted characters
 * go first, then the ends are trimmed, and the length is cut last. The result can be empty, for
 * instance for "..", so callers need a fallback name.
 */
#include "platform/SafeFileName.h"

namespace platform {

QString safeFileNameComponent(const QString &text, int maxBytes)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            continue;
        out += (c == QLatin1Char('/') || c == QLatin1Char('\\')) ? QChar(QLatin1Char('_')) : c;
    }
    // A leading dot hides the file (and "." or ".." name a folder).
    int start = 0;
    while (start < out.size() && (out.at(start) == QLatin1Char('.') || out.at(start).isSpace()))
        ++start;
    out = out.mid(start);
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);

    // Cut at a character boundary; a lone surrogate half is never left.
    int bytes = 0;
    int end = 0;
    while (end < out.size()) {
        const bool pair = out.at(end).isHighSurrogate() && end + 1 < out.size() && out.at(end + 1).isLowSurrogate();
        const int units = pair ? 2 : 1;
        // Whole characters are measured in UTF-8: with maxBytes 4, "aéé" takes 1 + 2 bytes, the
        // next 2 would make 5, and "aé" remains.
        const int size = out.midRef(end, units).toUtf8().size();
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += units;
    }
    out.truncate(end);
    // The cut can expose a space again: "ab cd" at 3 bytes is "ab " and becomes "ab".
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

} // namespace platform
