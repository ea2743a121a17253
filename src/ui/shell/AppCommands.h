#pragma once

#include "input/RecordingState.h"
#include "model/HotKeyCombo.h"

#include <QKeySequence>
#include <QList>
#include <QString>

namespace tollix {

// The application's menu-bar commands (on the Bugs window's menu bar), with
// their titles and enabled states for a moment of the model.
struct AppCommand
{
    enum class Id {
        checkForUpdates,
        settings,
        markBug,
        setup,
        find,
        startOrStopRecording,
        separator,
    };

    Id id = Id::separator;
    // "Tollix" (the application menu) or "File".
    QString menu;
    // As written; a menu shows it through menuText().
    QString title;
    QKeySequence shortcut;
    bool enabled = true;

    bool operator==(const AppCommand &) const = default;

    // The commands in menu order. Without an updater, "Check for Updates…"
    // is disabled.
    static QList<AppCommand> commands(RecordingState state, const HotKeyCombo &hotKey,
                                      bool canCheckForUpdates);
    // "Setup & Permissions…", here and in the tray menu.
    static QString setupTitle();
    // "Mark Bug  (Ctrl+Alt+B)", two spaces before the parenthesis.
    static QString markBugTitle(const HotKeyCombo &hotKey);
};

} // namespace tollix
