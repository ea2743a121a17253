#pragma once

#include <QString>

#include <optional>

namespace tollix {

// The page element a browser reported: under a click, or under a screen
// point that was asked about. Each part is cut to its limit (selector 300,
// tag 40, text 120 characters) and the text is scrubbed; a secret field
// comes without its text.
struct ElementHit
{
    std::optional<QString> selector;
    std::optional<QString> tag;
    std::optional<QString> text;

    bool operator==(const ElementHit &) const = default;
};

} // namespace tollix
