#pragma once

#include "input/leader/ConfigFileText.h"
#include "input/leader/LeaderKeyDetection.h"

#include <QList>
#include <QString>

#include <optional>

namespace tollix::LeaderKeyDetector {

// What one tmux file does to one of the options "prefix" and "prefix2".
struct TmuxSetting
{
    // The key as display text; none when the file clears the option
    // ("none", or prefix2 unset).
    std::optional<QString> key;

    bool operator==(const TmuxSetting &) const = default;
};

// The last setting of each option in one file; none where the file does not
// set it.
struct TmuxSettings
{
    std::optional<TmuxSetting> prefix;
    std::optional<TmuxSetting> prefix2;

    bool operator==(const TmuxSettings &) const = default;
};

// Reads the set / set-option commands of a tmux file, split into words as
// tmux splits a line. Unsetting prefix (-u) restores tmux's own default,
// Ctrl + B.
TmuxSettings tmuxSettings(const QString &text);

// The prefix across tmux files read in order, a later file's setting
// replacing an earlier one's: the prefix when it is a key, joined by " or "
// with prefix2's key when that is another key, else prefix2's key, else the
// first file's path without a key. A prefix no file sets is tmux's default,
// Ctrl + B, once prefix2 names a key.
LeaderKeyFinding tmuxLeader(const QList<ConfigFile> &files);

// The display text of a key in tmux notation ("C-a", "^B", "^Space",
// "M-Space").
std::optional<QString> tmuxKeyLabel(const QString &value);

} // namespace tollix::LeaderKeyDetector
