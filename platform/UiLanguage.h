// The user's interface language as a 16-bit language identifier (primary
// language in the low 10 bits, sub-language above), the numbering the
// translation table is keyed on.
#pragma once

#include <QString>

namespace platform {

quint16 userDefaultUiLanguage();

// Maps a locale name such as "pt_BR" or "zh_TW" onto a language identifier;
// 0 when unknown.
quint16 languageIdForLocaleName(const QString &localeName);

} // namespace platform
