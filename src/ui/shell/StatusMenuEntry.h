#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// One row of the tray menu.
struct StatusMenuEntry
{
    enum class Kind {
        quickWindow,
        latest,
        bugsWindow,
        project,
        stop,
        start,
        fakeStart,
        update,
        settings,
        setup,
        quit,
        separator,
    };

    Kind kind = Kind::separator;
    // Only the quick window's row can be disabled: it needs a recording.
    bool enabled = true;

    bool operator==(const StatusMenuEntry &) const = default;

    // The full menu's rows, top to bottom.
    static QList<StatusMenuEntry> entries(bool isRecording, bool updateReady);
};

// How a row looks.
struct StatusMenuItem
{
    QString title;
    QKeySequence shortcut;
    // A system symbol name; empty for none.
    QString symbol;
    bool enabled = true;
    // The leader-key hint, or why the row is disabled.
    QString toolTip;
    bool hasProjectsSubmenu = false;

    bool operator==(const StatusMenuItem &) const = default;

    // The row of entry, with the leader-key hints for leaderKey (blank for
    // none) and the active project's name (none without projects).
    static StatusMenuItem of(const StatusMenuEntry &entry, const QString &leaderKey,
                             const std::optional<QString> &projectName);
    // The hint of a row whose letter is letter; empty without a leader key.
    static QString hint(const QString &leaderKey, QChar letter);
    // The leader key trimmed of spaces and tabs.
    static QString leaderLabel(const QString &leaderKey);
};

} // namespace tollix
