// File names that come from outside (a receiver's name, an offered file):
// reduced to one harmless component of a file name.
#pragma once

#include <QString>

namespace platform {

// Longest component this makes, in UTF-8 bytes; leaves room for a suffix
// within the usual 255-byte limit of a file name.
constexpr int kMaxSafeFileNameBytes = 200;

// One component of a file name made from text: control characters (NUL
// included) are dropped, both path separators ("/" and "\") become "_",
// leading dots and blanks and trailing blanks are removed, and the result is
// cut to maxBytes of UTF-8 without splitting a character. Empty when nothing
// usable is left.
QString safeFileNameComponent(const QString &text, int maxBytes = kMaxSafeFileNameBytes);

} // namespace platform
