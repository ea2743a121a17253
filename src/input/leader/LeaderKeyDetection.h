#pragma once

#include "input/leader/LeaderKeySource.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// The file whose text decided a tool's leader key, and the key as display
// text ("Ctrl + Space"); either may be missing.
struct LeaderKeyFinding
{
    std::optional<QString> path;
    std::optional<QString> key;

    bool operator==(const LeaderKeyFinding &) const = default;
};

// What the leader-key scan found for one tool.
struct LeaderKeyDetection
{
    LeaderKeySource source = LeaderKeySource::neovim;
    // The tool's candidate files in priority order, whether or not they
    // exist.
    QStringList checkedPaths;
    // The file whose text decided the result; none when no candidate could
    // be read or the tool was passed over.
    std::optional<QString> foundPath;
    std::optional<QString> key;

    bool operator==(const LeaderKeyDetection &) const = default;

    // Whether the key can serve as the application's leader chord. A key
    // the shortcut router cannot match (Esc, a function key alone, a key
    // sequence such as Emacs's "Ctrl + C Space") is shown as detected but
    // never offered for use, so that no dead key is stored.
    bool offersKeyForUse() const;
};

} // namespace tollix
