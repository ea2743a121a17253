#pragma once

#include <QList>
#include <QString>
#include <Qt>
#include <optional>

namespace tollix {

// The project window's own keys, in one table that the key handling, the
// sidebar's keybinding footer, the hints and the shortcuts page all read.
// The focus keys take Alt: Ctrl+N and Ctrl+L belong to the shortcut router
// and desktops lock the screen with Super+L.
class ProjectWindowShortcuts
{
public:
    enum class Command { search, focusSidebar, focusContent };

    struct Binding
    {
        Command command;
        Qt::KeyboardModifiers modifiers;
        int key; // Qt::Key
        // "Ctrl+K", "Alt+H".
        QString label() const;
    };

    // Every binding; a command may have more than one (Alt+H and Alt+N).
    static const QList<Binding> &bindings();
    // The command of a press whose modifiers are exactly the binding's.
    static std::optional<Command> command(int key, Qt::KeyboardModifiers modifiers);
    // The command's keys for a hint: "Alt+H or Alt+N"; search also names
    // its slash: "Ctrl+K or /".
    static QString label(Command command);

    struct Hint
    {
        QString label;
        QString keys;
        bool operator==(const Hint &) const = default;
    };
    // The sidebar's keybinding footer, in order.
    static QList<Hint> sidebarHints();

    ProjectWindowShortcuts() = delete;
};

} // namespace tollix
