#pragma once

#include <array>

namespace tollix::test {

// The bars of tollix_test_wayland_pattern, left to right, as 0xRRGGBB. All
// bright and far from one another, so that a reader of the screen can tell
// them from a black, grey or single-coloured desktop.
inline constexpr std::array<unsigned, 6> patternColours{0xff0000, 0x00ff00, 0x0000ff,
                                                        0xffff00, 0x00ffff, 0xff00ff};
inline constexpr int patternBarWidth = 64;

} // namespace tollix::test
