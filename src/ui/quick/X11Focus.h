#pragma once

#include <cstdint>
#include <optional>

namespace tollix::X11Focus {

// The X window that has the keyboard focus; none without an X display.
std::optional<std::uint32_t> current();
// Gives the focus back to window when it still exists; an error (the
// window is gone) is dropped.
void restore(std::uint32_t window);

} // namespace tollix::X11Focus
