// The font families that the kit's sheets and forms name ("微软雅黑",
// "新宋体") are Windows fonts; this maps them to the installed Noto CJK
// families, so text keeps a matching look and its Chinese glyphs.
#pragma once

class KitFonts
{
public:
    // Installs the aliases once per process; later calls do nothing. Called
    // by the kit widgets that name those families, and best called by the
    // program right after the application object exists.
    static void installAliases();

    // The family used for the kit's sans-serif UI font ("微软雅黑").
    static const char *uiFamily();
};
