// Font family aliases: a family that the forms and sheets name but the system
// lacks (a Windows UI font) is matched to an installed equivalent.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// From now on, a request for `family` in this process is matched to the first
// installed family of `preferred`, ahead of the usual fall-backs. True when
// the rule was taken. Call before the first widget that uses the family is
// polished; any thread, but not concurrently with font matching.
bool addFontFamilyAlias(const QString &family, const QStringList &preferred);

} // namespace platform
