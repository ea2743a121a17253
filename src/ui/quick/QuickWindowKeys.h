#pragma once

#include <Qt>

class QKeyEvent;

namespace tollix {

// What a key pressed in the quick capture window does. The note field
// handles Return (send), Shift+Return (new line) and Tab itself.
enum class QuickKeyCommand {
    pass,              // the focused widget gets the key
    toggleDictation,   // Ctrl+Shift+D exactly, or F5 with any modifiers
    microphoneMenu,    // Shift+F10, other modifiers allowed
    paste,             // Ctrl+V exactly: an image pastes into the window
    escape,            // closes the fix-target menu, else dismisses
    sendWhileDictating // Return or Enter with no modifier while dictating
};

struct QuickKeyPress
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool isDictating = false;
    // An input method is composing in the focused field.
    bool composing = false;
};

QuickKeyCommand quickKeyCommand(const QuickKeyPress &press);

} // namespace tollix
