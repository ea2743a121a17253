#include "model/BugWindowTrim.h"

#include <gtest/gtest.h>

#include <string>

using namespace tollix;

TEST(BugWindowTrim, WidensTheWindowWithinTheClip)
{
    struct Case
    {
        const char *start;
        const char *end;
        double clipLength;
        std::optional<BugWindowTrim> trim;
        bool worthApplying;
    };
    const Case cases[] = {
        {"0:10", "0:20", 60, BugWindowTrim{6, 24}, true},
        // Cut at the clip's start and at its end.
        {"0:01", "0:03", 60, BugWindowTrim{0, 7}, true},
        {"0:50", "0:58", 60, BugWindowTrim{46, 60}, true},
        // Starting past the end, the margin still reaches into the clip.
        {"1:02", "1:10", 60, BugWindowTrim{58, 60}, true},
        // Keeping (nearly) everything or nearly nothing is not worth it.
        {"0:02", "0:57", 60, BugWindowTrim{0, 60}, false},
        {"0:00", "0:01", 1, BugWindowTrim{0, 1}, false},
        {"0:01", "0:02", 5, BugWindowTrim{0, 5}, false},
        // Fractions and hours read as clip times do.
        {"0:07.5", "1:00:00", 7200, BugWindowTrim{3.5, 3604}, true},
        // No trim from a window that does not read, is empty or inverted,
        // or lies wholly outside the clip.
        {"0:20", "0:10", 60, std::nullopt, false},
        {"0:10", "0:10", 60, std::nullopt, false},
        {"0:1O", "0:20", 60, std::nullopt, false},
        {"", "0:20", 60, std::nullopt, false},
        {"1:10", "1:20", 60, std::nullopt, false},
        {"0:10", "0:20", 0, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end + " of " + std::to_string(c.clipLength));
        const BugWindow window{QString::fromUtf8(c.start), QString::fromUtf8(c.end)};
        const auto trim = BugWindowTrim::around(window, c.clipLength);
        EXPECT_EQ(trim, c.trim);
        if (trim) {
            EXPECT_EQ(trim->isWorthApplying(c.clipLength), c.worthApplying);
        }
    }
}

TEST(BugWindowTrim, AStoredTrimMatchesToAHundredthOfASecond)
{
    const BugWindowTrim trim{6, 24};
    const struct
    {
        double start;
        double end;
        bool matches;
    } cases[] = {
        {6, 24, true},     {6.005, 23.995, true}, {6.02, 24, false},
        {6, 24.02, false}, {0, 24, false},        {24, 6, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(trim.matches(c.start, c.end), c.matches) << c.start << "-" << c.end;
}
