#pragma once

#include <QString>

#include <optional>

namespace tollix {

// Characters past a cut that are still scrubbed, so that a secret the cut
// splits is caught whole (the masks of quoted values need their closing
// quote).
inline constexpr qsizetype scrubMargin = 256;

// The first limit characters of text with its secrets masked. The text is
// cut before it is scrubbed, so a text of megabytes costs no more than a
// short one.
QString scrubbedCut(const QString &text, qsizetype limit);
std::optional<QString> scrubbedCut(const std::optional<QString> &text, qsizetype limit);

} // namespace tollix
