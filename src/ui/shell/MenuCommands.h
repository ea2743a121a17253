#pragma once

#include <QKeySequence>
#include <QString>

namespace tollix {

// The commands that more than one menu offers, each with its one label and
// its one key: the tray's menu and the Bugs window's menu bar take both
// from here, so a command reads and answers the same wherever it is chosen.
struct MenuCommands
{
    enum class Id {
        openQuickWindow,
        openLatest,
        // Starts with the active project's source (the tray).
        startRecording,
        // Opens the window that chooses what to record first (the Bugs
        // window, which has the room to ask).
        chooseAndStartRecording,
        stopRecording,
        startFakeRecording,
        restartToUpdate,
        settings,
        setup,
        quit,
        checkForUpdates,
        find,
    };

    // As written, before escaping for a menu.
    static QString label(Id id);
    // Empty for a command without a key.
    static QKeySequence shortcut(Id id);
};

} // namespace tollix
