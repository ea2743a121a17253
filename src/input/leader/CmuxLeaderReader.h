#pragma once

#include <QString>

#include <optional>

namespace tollix::LeaderKeyDetector {

// The leader that cmux's settings imply: the chord that begins more than
// half of the two-step shortcuts under shortcuts.bindings, as display text.
// None for a file that is not JSON5, has no bindings, or no such chord.
std::optional<QString> cmuxLeader(const QString &text);

// The display text of a chord in cmux notation ("ctrl+b", "cmd + shift + k",
// "cmd++" for the plus key).
std::optional<QString> cmuxChordLabel(const QString &chord);

} // namespace tollix::LeaderKeyDetector
