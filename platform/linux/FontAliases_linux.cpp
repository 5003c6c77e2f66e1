#include "platform/FontAliases.h"

#include <fontconfig/fontconfig.h>

namespace platform {

namespace {

QByteArray xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

bool addFontFamilyAlias(const QString &family, const QStringList &preferred)
{
    if (family.isEmpty() || preferred.isEmpty())
        return false;
    if (!FcInit())
        return false;
    // A fontconfig rule of the same kind as the distribution's alias files;
    // "binding same" makes the substitute as strong as the family asked for.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                     "<fontconfig>\n  <alias binding=\"same\">\n    <family>";
    xml += xmlEscaped(family);
    xml += "</family>\n    <prefer>\n";
    for (const QString &name : preferred)
        xml += "      <family>" + xmlEscaped(name) + "</family>\n";
    xml += "    </prefer>\n  </alias>\n</fontconfig>\n";
    FcConfig *config = FcConfigGetCurrent();
    if (!config)
        return false;
    return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(xml.constData()),
                                          FcTrue)
           == FcTrue;
}

} // namespace platform
