#pragma once

#include <QHash>
#include <QString>
#include <Qt>

namespace tollix {

// The texts that show keyboard shortcuts, in Linux habit: a hot key reads
// as modifierSymbols of its modifier mask immediately followed by keyName of
// its keysym, "Ctrl+Shift+B".
namespace KeyLabels {

// The names of the set modifier bits (HotKeyCombo's mask), each followed by
// "+", in the order Ctrl, Alt, Shift, Super; empty when none is set. Other
// bits are ignored.
QString modifierSymbols(quint32 carbonModifiers);

// The label of a keysym: "B", "F5", "Return", "Keypad 1"; "Key" and the
// decimal code for keysyms without a name.
QString keyName(quint32 keysym);

// The modifier mask of a Qt key event's modifiers: Ctrl, Shift, Alt and
// Meta (the Super key) become 0x100, 0x200, 0x800 and 0x1000; the keypad
// and group-switch flags are dropped.
quint32 carbonModifiers(Qt::KeyboardModifiers modifiers);

// The keys that are recorded as key presses rather than typed text: the
// keysyms of Return, Tab, Space, Backspace, Esc, Delete, the arrows, Home,
// End, PageUp, PageDown, Insert, the keypad's Enter and F1 to F20, with
// their labels.
const QHash<quint32, QString> &specialKeyNames();

} // namespace KeyLabels

} // namespace tollix
