/*
 * Maps a locale name to a 16-bit language identifier and picks the name to map from the system's
 * settings. languageIdForLocaleName cuts the name down to language and country, looks the pair up
 * in one table and then falls back to the language alone in a second. The result 0 means that
 * neither table knew the name.
 */
#include "platform/UiLanguage.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

namespace platform {

quint16 languageIdForLocaleName(const QString &localeName)
{
    // Language identifiers of the locales the catalogue table tells apart,
    // with the country where it matters.
    static const QHash<QString, quint16> exact = {
        {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404}, {"zh_CN", 0x0804},
        {"zh_SG", 0x1004}, {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09},
        {"en_CA", 0x1009}, {"en_NZ", 0x1409}, {"en_IE", 0x1809}, {"en_IN", 0x4009},
        {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"es_ES", 0x0C0A}, {"es_MX", 0x080A},
        {"es_GT", 0x100A}, {"es_CR", 0x140A}, {"es_PA", 0x180A}, {"es_DO", 0x1C0A},
        {"es_VE", 0x200A}, {"es_CO", 0x240A}, {"es_PE", 0x280A}, {"es_AR", 0x2C0A},
        {"es_EC", 0x300A}, {"es_CL", 0x340A}, {"es_UY", 0x380A}, {"es_PY", 0x3C0A},
        {"es_BO", 0x400A}, {"es_SV", 0x440A}, {"es_HN", 0x480A}, {"es_NI", 0x4C0A},
        {"es_PR", 0x500A}, {"es_US", 0x540A}, {"es_419", 0x580A},
    };
    // The usual identifier of a language named without a country.
    static const QHash<QString, quint16> byLanguage = {
        {"zh", 0x0804}, {"en", 0x0409}, {"ja", 0x0411}, {"pl", 0x0415}, {"pt", 0x0416},
        {"ru", 0x0419}, {"id", 0x0421}, {"vi", 0x042A}, {"es", 0x0C0A}, {"ar", 0x0401},
        {"de", 0x0407}, {"fr", 0x040C}, {"it", 0x0410}, {"ko", 0x0412}, {"nl", 0x0413},
        {"tr", 0x041F}, {"th", 0x041E},
    };

    QString name = localeName;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // Cutting at the dot drops the encoding and whatever follows it; the cut at '@' is for names
    // without an encoding, such as "de_DE@euro".
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const int at = name.indexOf(QLatin1Char('@'));
    if (at >= 0)
        name.truncate(at);
    // Script subtags ("zh_Hant_TW") carry nothing the table needs.
    QStringList parts = name.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (parts.size() == 3)
        parts.removeAt(1);
    // An empty name, or one of separators only, leaves no parts, and parts[0] below needs one.
    if (parts.isEmpty())
        return 0;
    parts[0] = parts[0].toLower();
    if (parts.size() >= 2) {
        const QString key = parts[0] + QLatin1Char('_') + parts[1].toUpper();
        if (exact.contains(key))
            return exact.value(key);
        // "zh_Hant" without a country keeps its script as the second part. Without this case it
        // would fall through to plain "zh" and get 0x0804, the value of zh_CN.
        if (parts[0] == QLatin1String("zh") && parts[1] == QLatin1String("Hant"))
            return 0x0404;
    }
    // A country missing from the first table still gets its language: "de_AT" gives 0x0407.
    return byLanguage.value(parts[0], 0);
}

quint16 userDefaultUiLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    const QString name = languages.isEmpty() ? QLocale::system().name() : languages.first();
    return languageIdForLocaleName(name);
}

} // namespace platform
