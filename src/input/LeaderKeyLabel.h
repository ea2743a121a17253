#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace tollix {

// One display form, in words, for the leader and prefix keys that editor
// and terminal configurations write in their own notations: "Ctrl + Space".
namespace LeaderKeyLabel {

// Physical modifier keys as configuration files name them, ordered by
// value.
enum class Modifier { control = 0, option = 1, shift = 2, command = 3 };

inline size_t qHash(Modifier modifier, size_t seed = 0)
{
    return ::qHash(static_cast<int>(modifier), seed);
}

// The display name of a key as a configuration names it ("SPC", "tab",
// "f5", "a"): a single character as written, or upper-cased when
// uppercaseSingle; named keys from a fixed table; "F1" to "F24". None for a
// name it does not know.
std::optional<QString> keyName(const QString &name, bool uppercaseSingle);

// The modifier words ("Ctrl", "Alt", "Shift", "Super") in that order, then
// the key's display name, joined by " + "; a single-character key is
// upper-cased when any modifier is held. None when the key is unknown.
std::optional<QString> format(const QSet<Modifier> &modifiers, const QString &keyName);

} // namespace LeaderKeyLabel

} // namespace tollix
