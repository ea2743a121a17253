#pragma once

namespace tollix::platform {

// Whether an X display can be reached over DISPLAY.
bool xDisplayIsReachable();
// Whether that display has XInput 2, which the input tap reads.
bool xDisplayHasXInput2();

} // namespace tollix::platform
