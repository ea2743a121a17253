#pragma once

#include <QString>

#include <optional>

namespace tollix::LeaderKeyDetector {

// The leader key that an Emacs init file sets (plain, Doom or Spacemacs),
// as display text: the last leader form in reading order wins. The text is
// read into s-expressions without evaluating anything; unbalanced brackets
// and unterminated strings are read as far as they go, and so is a file
// nested deeper than readers can follow.
std::optional<QString> elispLeader(const QString &text);

// The display text of a key description in Emacs notation ("M-m", "C-c
// SPC", "<C-tab>"); none when a word of it names no key.
std::optional<QString> emacsKeyLabel(const QString &description);

} // namespace tollix::LeaderKeyDetector
