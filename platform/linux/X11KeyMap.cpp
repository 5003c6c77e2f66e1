#include "platform/linux/X11KeyMap.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace platform {
namespace x11 {

namespace {

struct VirtualKeySym
{
    int virtualKey;
    quint32 keysym;
};

// Windows virtual keys without a character of their own, and the OEM keys at
// their US-layout meaning.
const VirtualKeySym kVirtualKeys[] = {
    {0x03, XK_Cancel},        // VK_CANCEL
    {0x08, XK_BackSpace},     // VK_BACK
    {0x09, XK_Tab},           // VK_TAB
    {0x0C, XK_Clear},         // VK_CLEAR
    {0x0D, XK_Return},        // VK_RETURN
    {0x10, XK_Shift_L},       // VK_SHIFT
    {0x11, XK_Control_L},     // VK_CONTROL
    {0x12, XK_Alt_L},         // VK_MENU
    {0x13, XK_Pause},         // VK_PAUSE
    {0x14, XK_Caps_Lock},     // VK_CAPITAL
    {0x15, XK_Hangul},        // VK_KANA / VK_HANGUL
    {0x19, XK_Kanji},         // VK_KANJI
    {0x1B, XK_Escape},        // VK_ESCAPE
    {0x1C, XK_Henkan},        // VK_CONVERT
    {0x1D, XK_Muhenkan},      // VK_NONCONVERT
    {0x20, XK_space},         // VK_SPACE
    {0x21, XK_Prior},         // VK_PRIOR
    {0x22, XK_Next},          // VK_NEXT
    {0x23, XK_End},           // VK_END
    {0x24, XK_Home},          // VK_HOME
    {0x25, XK_Left},          // VK_LEFT
    {0x26, XK_Up},            // VK_UP
    {0x27, XK_Right},         // VK_RIGHT
    {0x28, XK_Down},          // VK_DOWN
    {0x29, XK_Select},        // VK_SELECT
    {0x2A, XK_Print},         // VK_PRINT
    {0x2B, XK_Execute},       // VK_EXECUTE
    {0x2C, XK_Print},         // VK_SNAPSHOT
    {0x2D, XK_Insert},        // VK_INSERT
    {0x2E, XK_Delete},        // VK_DELETE
    {0x2F, XK_Help},          // VK_HELP
    {0x5B, XK_Super_L},       // VK_LWIN
    {0x5C, XK_Super_R},       // VK_RWIN
    {0x5D, XK_Menu},          // VK_APPS
    {0x5F, XF86XK_Sleep},     // VK_SLEEP
    {0x6A, XK_KP_Multiply},   // VK_MULTIPLY
    {0x6B, XK_KP_Add},        // VK_ADD
    {0x6C, XK_KP_Separator},  // VK_SEPARATOR
    {0x6D, XK_KP_Subtract},   // VK_SUBTRACT
    {0x6E, XK_KP_Decimal},    // VK_DECIMAL
    {0x6F, XK_KP_Divide},     // VK_DIVIDE
    {0x90, XK_Num_Lock},      // VK_NUMLOCK
    {0x91, XK_Scroll_Lock},   // VK_SCROLL
    {0xA0, XK_Shift_L},       // VK_LSHIFT
    {0xA1, XK_Shift_R},       // VK_RSHIFT
    {0xA2, XK_Control_L},     // VK_LCONTROL
    {0xA3, XK_Control_R},     // VK_RCONTROL
    {0xA4, XK_Alt_L},         // VK_LMENU
    {0xA5, XK_Alt_R},         // VK_RMENU
    {0xA6, XF86XK_Back},      // VK_BROWSER_BACK
    {0xA7, XF86XK_Forward},   // VK_BROWSER_FORWARD
    {0xA8, XF86XK_Refresh},   // VK_BROWSER_REFRESH
    {0xA9, XF86XK_Stop},      // VK_BROWSER_STOP
    {0xAA, XF86XK_Search},    // VK_BROWSER_SEARCH
    {0xAB, XF86XK_Favorites}, // VK_BROWSER_FAVORITES
    {0xAC, XF86XK_HomePage},  // VK_BROWSER_HOME
    {0xAD, XF86XK_AudioMute},         // VK_VOLUME_MUTE
    {0xAE, XF86XK_AudioLowerVolume},  // VK_VOLUME_DOWN
    {0xAF, XF86XK_AudioRaiseVolume},  // VK_VOLUME_UP
    {0xB0, XF86XK_AudioNext},         // VK_MEDIA_NEXT_TRACK
    {0xB1, XF86XK_AudioPrev},         // VK_MEDIA_PREV_TRACK
    {0xB2, XF86XK_AudioStop},         // VK_MEDIA_STOP
    {0xB3, XF86XK_AudioPlay},         // VK_MEDIA_PLAY_PAUSE
    {0xB4, XF86XK_Mail},              // VK_LAUNCH_MAIL
    {0xB5, XF86XK_AudioMedia},        // VK_LAUNCH_MEDIA_SELECT
    {0xB6, XF86XK_MyComputer},        // VK_LAUNCH_APP1
    {0xB7, XF86XK_Calculator},        // VK_LAUNCH_APP2
    {0xBA, XK_semicolon},     // VK_OEM_1
    {0xBB, XK_equal},         // VK_OEM_PLUS
    {0xBC, XK_comma},         // VK_OEM_COMMA
    {0xBD, XK_minus},         // VK_OEM_MINUS
    {0xBE, XK_period},        // VK_OEM_PERIOD
    {0xBF, XK_slash},         // VK_OEM_2
    {0xC0, XK_grave},         // VK_OEM_3
    {0xDB, XK_bracketleft},   // VK_OEM_4
    {0xDC, XK_backslash},     // VK_OEM_5
    {0xDD, XK_bracketright},  // VK_OEM_6
    {0xDE, XK_apostrophe},    // VK_OEM_7
    {0xE2, XK_less},          // VK_OEM_102
};

struct ScanKey
{
    int scanCode;
    int inputKeyCode; // the kernel's KEY_* number
};

// Set-1 make codes beyond the main block (0x01..0x58, where scan code and
// kernel key code agree).
const ScanKey kScanKeys[] = {
    {0x54, 99},  // Alt+SysRq -> KEY_SYSRQ
    {0x59, 117}, // keypad '=' -> KEY_KPEQUAL
    {0x64, 183}, {0x65, 184}, {0x66, 185}, {0x67, 186}, {0x68, 187}, {0x69, 188},
    {0x6A, 189}, {0x6B, 190}, {0x6C, 191}, {0x6D, 192}, {0x6E, 193}, // F13..F23
    {0x70, 93},  // Katakana/Hiragana -> KEY_KATAKANAHIRAGANA
    {0x73, 89},  // Ro -> KEY_RO
    {0x76, 194}, // F24
    {0x79, 92},  // Henkan -> KEY_HENKAN
    {0x7B, 94},  // Muhenkan -> KEY_MUHENKAN
    {0x7D, 124}, // Yen -> KEY_YEN
    {0x7E, 95},  // keypad comma (Brazilian) -> KEY_KPJPCOMMA
};

constexpr int kEvdevKeycodeOffset = 8;

} // namespace

quint32 keysymForVirtualKey(int virtualKey)
{
    if (virtualKey >= 0x30 && virtualKey <= 0x39) // '0'..'9'
        return XK_0 + quint32(virtualKey - 0x30);
    if (virtualKey >= 0x41 && virtualKey <= 0x5A) // 'A'..'Z'
        return XK_a + quint32(virtualKey - 0x41);
    if (virtualKey >= 0x60 && virtualKey <= 0x69) // VK_NUMPAD0..9
        return XK_KP_0 + quint32(virtualKey - 0x60);
    if (virtualKey >= 0x70 && virtualKey <= 0x87) // VK_F1..VK_F24
        return XK_F1 + quint32(virtualKey - 0x70);
    for (const VirtualKeySym &entry : kVirtualKeys) {
        if (entry.virtualKey == virtualKey)
            return entry.keysym;
    }
    return 0; // NoSymbol
}

int keycodeForScanCode(int scanCode)
{
    if (scanCode >= 0x01 && scanCode <= 0x58 && scanCode != 0x54 && scanCode != 0x55)
        return scanCode + kEvdevKeycodeOffset;
    for (const ScanKey &entry : kScanKeys) {
        if (entry.scanCode == scanCode)
            return entry.inputKeyCode + kEvdevKeycodeOffset;
    }
    return 0;
}

} // namespace x11
} // namespace platform
