#pragma once

#include <QString>

#include <optional>

namespace tollix {

// Vim-like movement through a list: j/k and the arrows (wrapping), "G" to
// the last row and "g" then "o" within a second to the first. Each list
// view keeps one in its state; the only thing it remembers is a pending
// "g".
struct ListKeyNavigator
{
    enum class Arrow { none, down, up };

    // The answer to one key.
    struct Outcome
    {
        enum class Kind { notHandled, consumed, move };
        Kind kind = Kind::notHandled;
        int index = 0;

        static Outcome moveTo(int i) { return {Kind::move, i}; }
        bool operator==(const Outcome &) const = default;
    };

    // How long "g" waits for "o", in seconds.
    static constexpr double chordWindow = 1.0;

    // Whether an "o" exactly chordWindow after its "g" still completes the
    // chord: lists differ in this.
    enum class WindowEnd { included, excluded };
    WindowEnd windowEnd = WindowEnd::included;

    // When the "g" of a "g" then "o" was pressed (host time, seconds).
    std::optional<double> gPressedAt;

    // Every key ends a half-typed chord. Characters compare exactly, so "G"
    // and "g" differ; a selection out of range is wrapped back into it.
    Outcome handle(Arrow arrow, const QString &characters, std::optional<int> selection, int count,
                   double now);
};

} // namespace tollix
