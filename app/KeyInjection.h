// Key presses the receiver asks for while the PC's desktop is cast.
//
// A code from 4095 (0xFFF) upward is a Windows virtual-key code offset by
// 4095. A lower code carries a scan code: the key pressed is the one whose
// set-1 scan code is (code + 128) modulo 256, so a receiver sends 0x9E for
// the A key (scan code 0x1E). Codes naming no key are logged and dropped.
//
// Any thread may call these; they keep no state of their own.
#pragma once

// What one key code asks for.
struct KeyInjectionTarget
{
    enum class Kind { VirtualKey = 1, ScanCode };
    Kind kind = Kind::VirtualKey;
    int value = 0; // virtual-key code, or set-1 scan code (0..255)
};

// The decoding of a received code: virtual key (low 8 bits of code - 4095)
// or scan code ((code + 128) modulo 256).
KeyInjectionTarget keyInjectionTarget(int code);

void injectKeyDown(int code);
void injectKeyUp(int code);
void injectKey(int code, bool down);
