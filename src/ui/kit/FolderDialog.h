#pragma once

#include <QString>

#include <optional>

namespace tollix::FolderDialog {

// Asks for one folder in a modal dialog opened at start, its button reading
// "Choose"; none when the user cancels.
std::optional<QString> choose(const QString &start);

} // namespace tollix::FolderDialog
