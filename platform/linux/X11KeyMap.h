// Translation of the receiver's key codes into X11 terms.
//
// Virtual keys become keysyms and are looked up in the server's keymap, so
// they follow the user's layout the way Windows virtual keys do. Scan codes
// name key positions: with the evdev keymap every X server on Linux uses, an
// X keycode is the kernel's input key code plus 8, and for the main block of
// set 1 (0x01 Escape .. 0x58 F12) the kernel key code equals the scan code.
// The few set-1 codes above that block which have a kernel key (F13-F24 and
// the Japanese and Brazilian keys) come from a table; keys that need the 0xE0
// prefix cannot be named by one byte and arrive as virtual keys instead.
#pragma once

#include <QtGlobal>

namespace platform {
namespace x11 {

// The X keysym for a Windows virtual-key code; 0 (NoSymbol) when none fits.
// Letters give the lower-case keysym, as an unshifted key press does.
quint32 keysymForVirtualKey(int virtualKey);

// The X keycode (evdev keymap) of a set-1 make code; 0 when none.
int keycodeForScanCode(int scanCode);

} // namespace x11
} // namespace platform
