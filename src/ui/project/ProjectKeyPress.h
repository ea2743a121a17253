#pragma once

#include <QString>
#include <Qt>

namespace tollix {

// One key press as the project window's rules read it: the Qt key, the
// modifiers held and the text it types (with Shift applied: "G").
struct ProjectKeyPress
{
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;

    // Ctrl, Alt or Super held: such presses belong to the window's own keys,
    // never to a list's letters. Shift and the keypad do not count.
    bool hasCommandModifier() const
    {
        return modifiers.testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    }
};

} // namespace tollix
