#pragma once

#include "trackers/markdown/MarkdownMarks.h"

#include <QString>

namespace tollix {

// One run of a Markdown block's text: formatted text, or a line break.
struct MarkdownInline
{
    enum class Kind { text, hardBreak };

    Kind kind = Kind::text;
    // The text of a text run; never empty in a parsed list.
    QString text;
    MarkdownMarks marks;

    static MarkdownInline textRun(QString text, MarkdownMarks marks = {})
    {
        return {Kind::text, std::move(text), std::move(marks)};
    }
    static MarkdownInline hardBreak() { return {Kind::hardBreak, {}, {}}; }

    bool isHardBreak() const { return kind == Kind::hardBreak; }

    bool operator==(const MarkdownInline &) const = default;
};

size_t qHash(const MarkdownInline &run, size_t seed = 0);

} // namespace tollix
