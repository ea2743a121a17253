#pragma once

namespace tollix::platform {

// Seconds on the monotonic host clock. Every subsystem that compares host
// times (segments, input events, narration) reads this one function.
double hostTimeSeconds();

} // namespace tollix::platform
