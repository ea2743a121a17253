#pragma once

// Private to platform/input; include after every Qt header (Xlib macros).

#include <QtGlobal>

#include <array>

#include <X11/Xlib.h>

namespace tollix::platform::x11 {

// Which X modifier bits the server's modifier mapping gives to Alt, Super,
// Num Lock and Scroll Lock, and which bit each key code sets.
struct XModifierMap
{
    unsigned int altMask = Mod1Mask;
    unsigned int superMask = Mod4Mask;
    unsigned int numLockMask = 0;
    unsigned int scrollLockMask = 0;
    std::array<unsigned int, 256> keycodeMasks{};

    static XModifierMap read(Display *display);

    // KeyModifiers bits to X modifier bits, and back; other bits are dropped.
    unsigned int toX(quint32 keyModifiers) const;
    quint32 fromX(unsigned int state) const;
    // The lock modifiers whose state a global hot key must not depend on.
    unsigned int lockMasks() const { return LockMask | numLockMask | scrollLockMask; }
};

} // namespace tollix::platform::x11
