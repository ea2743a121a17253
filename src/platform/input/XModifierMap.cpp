#include "platform/input/KeyModifiers.h"

#include "platform/input/XModifierMap.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace tollix::platform::x11 {

namespace {

bool isAltKeysym(KeySym keysym)
{
    return keysym == XK_Alt_L || keysym == XK_Alt_R || keysym == XK_Meta_L || keysym == XK_Meta_R;
}

bool isSuperKeysym(KeySym keysym)
{
    return keysym == XK_Super_L || keysym == XK_Super_R || keysym == XK_Hyper_L ||
           keysym == XK_Hyper_R;
}

} // namespace

XModifierMap XModifierMap::read(Display *display)
{
    XModifierMap map;
    XModifierKeymap *keymap = XGetModifierMapping(display);
    if (!keymap)
        return map;
    bool altFound = false;
    bool superFound = false;
    for (int index = 0; index < 8; ++index) {
        const unsigned int mask = 1u << index;
        for (int k = 0; k < keymap->max_keypermod; ++k) {
            const KeyCode keycode = keymap->modifiermap[index * keymap->max_keypermod + k];
            if (keycode == 0)
                continue;
            map.keycodeMasks[keycode] |= mask;
            // Shift, Lock and Control keep their fixed bits.
            if (index < Mod1MapIndex)
                continue;
            const KeySym keysym = XkbKeycodeToKeysym(display, keycode, 0, 0);
            if (isAltKeysym(keysym) && !altFound) {
                map.altMask = mask;
                altFound = true;
            } else if (isSuperKeysym(keysym) && !superFound) {
                map.superMask = mask;
                superFound = true;
            } else if (keysym == XK_Num_Lock) {
                map.numLockMask = mask;
            } else if (keysym == XK_Scroll_Lock) {
                map.scrollLockMask = mask;
            }
        }
    }
    XFreeModifiermap(keymap);
    return map;
}

unsigned int XModifierMap::toX(quint32 keyModifiers) const
{
    unsigned int state = 0;
    if (keyModifiers & KeyModifiers::ctrl)
        state |= ControlMask;
    if (keyModifiers & KeyModifiers::shift)
        state |= ShiftMask;
    if (keyModifiers & KeyModifiers::alt)
        state |= altMask;
    if (keyModifiers & KeyModifiers::super)
        state |= superMask;
    return state;
}

quint32 XModifierMap::fromX(unsigned int state) const
{
    quint32 modifiers = 0;
    if (state & ControlMask)
        modifiers |= KeyModifiers::ctrl;
    if (state & ShiftMask)
        modifiers |= KeyModifiers::shift;
    if (state & altMask)
        modifiers |= KeyModifiers::alt;
    if (state & superMask)
        modifiers |= KeyModifiers::super;
    return modifiers;
}

} // namespace tollix::platform::x11
