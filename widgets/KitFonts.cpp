/*
 * Gives each Windows family name a list of Noto substitutes, the CJK family first, sans for sans
 * and serif for serif, and logs a single warning if a name is refused.
 */
#include "widgets/KitFonts.h"

#include "app/QsLog.h"
#include "platform/FontAliases.h"

#include <QStringList>

#include <mutex>

void KitFonts::installAliases()
{
    static std::once_flag once;
    // A refused alias is not tried again: the lambda returns normally, which counts as done.
    std::call_once(once, [] {
        const QStringList sans{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans")};
        const QStringList serif{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Serif")};
        const QStringList sansNames{QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                    QStringLiteral("Microsoft YaHei UI")};
        const QStringList serifNames{QStringLiteral("新宋体"), QStringLiteral("NSimSun"),
                                     QStringLiteral("宋体"), QStringLiteral("SimSun")};
        bool ok = true;
        // The call stands left of &&, so a refusal does not keep the remaining names from being
        // tried.
        for (const QString &name : sansNames)
            ok = platform::addFontFamilyAlias(name, sans) && ok;
        for (const QString &name : serifNames)
            ok = platform::addFontFamilyAlias(name, serif) && ok;
        if (!ok) {
            QLOG_WARN() << "KitFonts::installAliases: the font matcher refused an alias";
        }
    });
}

const char *KitFonts::uiFamily()
{
    return "微软雅黑";
}
