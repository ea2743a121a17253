#pragma once

#include <QString>

#include <optional>

namespace tollix {

// How a run of Markdown text is formatted.
struct MarkdownMarks
{
    bool strong = false;
    bool em = false;
    bool strike = false;
    // The run is the content of a code span.
    bool code = false;
    // The address of the link the run belongs to.
    std::optional<QString> link;

    bool operator==(const MarkdownMarks &) const = default;
};

size_t qHash(const MarkdownMarks &marks, size_t seed = 0);

} // namespace tollix
