// Synthesised key presses and releases on the user's desktop, as if typed on
// the PC's own keyboard. The codes are the ones the receiver sends: Windows
// virtual-key codes and PC/AT scan codes of set 1.
#pragma once

#include <memory>

namespace platform {

class KeyInjector
{
public:
    virtual ~KeyInjector() = default;

    // Whether key events can reach the desktop at all. The first call may
    // open the connection to the display.
    virtual bool isAvailable() = 0;

    // A Windows virtual-key code (VK_*, 0x01..0xFE). False when the key has
    // no counterpart on this desktop or nothing could be sent.
    virtual bool sendVirtualKey(int virtualKey, bool down) = 0;

    // A make code of scan code set 1 (0x01..0x7F, without the 0xE0 prefix).
    // 0x80 and above are break codes, not keys: false.
    virtual bool sendScanCode(int scanCode, bool down) = 0;
};

// Any thread may call the returned injector; it serialises its calls and
// owns its own connection to the display.
std::unique_ptr<KeyInjector> createKeyInjector();

} // namespace platform
