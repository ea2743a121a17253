#pragma once

#include <QString>

#include <optional>

namespace tollix::LeaderKeyDetector {

// The key that plays a leader's part in a zellij configuration (KDL): the
// key that enters tmux mode, or, when zellij starts locked, the key that
// unlocks it. Only node names, plain arguments and child blocks are read;
// properties are dropped, and a file nested deeper than the reader follows
// is read as far as that.
std::optional<QString> zellijLeader(const QString &text);

// The display text of a key in zellij notation: modifier words, white
// space, the key ("Ctrl b", "Alt Shift Left").
std::optional<QString> zellijKeyLabel(const QString &text);

} // namespace tollix::LeaderKeyDetector
