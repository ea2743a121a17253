#pragma once

#include <QtGlobal>

namespace tollix {

// A text field of the review panel's report editor that can hold the
// keyboard focus; a step field carries its zero-based index.
struct NotchField
{
    enum class Kind { step, title, summary, expected, actual };

    Kind kind = Kind::title;
    qsizetype index = 0;

    static NotchField step(qsizetype index) { return {Kind::step, index}; }
    static NotchField title() { return {Kind::title, 0}; }
    static NotchField summary() { return {Kind::summary, 0}; }
    static NotchField expected() { return {Kind::expected, 0}; }
    static NotchField actual() { return {Kind::actual, 0}; }

    bool isStep() const { return kind == Kind::step; }

    friend bool operator==(const NotchField &a, const NotchField &b)
    {
        return a.kind == b.kind && (a.kind != Kind::step || a.index == b.index);
    }
};

} // namespace tollix
