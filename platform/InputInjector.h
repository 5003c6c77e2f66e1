// Synthesised pointer, wheel, key and touch input on the user's desktop, as
// if made with the PC's own devices. Positions are desktop (root window)
// coordinates.
//
// Threads: an injector is used from the thread that made it (the remote-input
// thread); it owns its own connection to the display.
#pragma once

#include <QPoint>

#include <memory>

namespace platform {

class InputInjector
{
public:
    enum class TouchPhase { Down = 1, Move, Up };

    virtual ~InputInjector() = default;

    // Whether input can reach the desktop at all.
    virtual bool isAvailable() = 0;

    virtual bool moveTo(QPoint pos) = 0;
    // Buttons 1 (left), 2 (middle), 3 (right).
    virtual bool button(int button, bool down) = 0;
    // One wheel step: up (away from the user) or down.
    virtual bool wheelStep(bool up) = 0;
    // A key by its X keysym, pressed or released through the keyboard
    // mapping, without modifiers of its own: a Latin-1 keysym on the key that
    // has it on any level, another one on a key that gives it unmodified or
    // else on a spare key mapped to it. False when no key can give it.
    virtual bool keysym(quint32 keysym, bool down) = 0;
    // Types one character (press and release), also one that no key of the
    // current layout gives.
    virtual bool typeCharacter(char32_t character) = 0;
    // One touch contact (0 or 1). Without a touch device contact 0 drives
    // the pointer with button 1 and contact 1 is ignored.
    virtual bool touch(int contact, TouchPhase phase, QPoint pos) = 0;
};

// The injector of this desktop (XTest; touch through a uinput multi-touch
// device where /dev/uinput can be opened for writing).
std::unique_ptr<InputInjector> createInputInjector();

// The on-screen keyboard's top-level window: whether one whose class or name
// holds programName's file name (without regard to case) is listed by the window manager
// (_NET_CLIENT_LIST), and asking it to close (_NET_CLOSE_WINDOW). close...
// returns false when there is none.
bool isOnScreenKeyboardShown(const QString &programName);
bool closeOnScreenKeyboard(const QString &programName);
// Whether a process of this user with that executable name runs.
bool isProcessRunning(const QString &programName);

} // namespace platform
