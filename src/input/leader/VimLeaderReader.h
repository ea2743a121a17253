#pragma once

#include <QString>

#include <optional>

namespace tollix::LeaderKeyDetector {

// The leader key that a vimscript file (.vimrc, init.vim, .exrc) or a Lua
// init.lua sets through mapleader, as display text: the last assignment
// that names a key wins. Nothing is evaluated; a handful of statement
// shapes are recognised line by line, outside Lua block comments.
std::optional<QString> vimLeader(const QString &text);

// The display text of the value assigned to mapleader: one character,
// several characters typed one after another (",x" gives ", x"), or
// angle-bracket notation ("<C-Space>", "<leader>" gives none).
std::optional<QString> vimKeyLabel(const QString &raw);

} // namespace tollix::LeaderKeyDetector
