#pragma once

#include <chrono>
#include <functional>

namespace tollix::test {

// Long enough that a loaded machine never trips it; tests that wait for
// something to happen should never reach it.
inline constexpr std::chrono::milliseconds defaultWaitLimit{10'000};

// Runs the calling thread's event loop until condition() holds or limit
// passes, and returns whether it holds. The condition is checked after every
// batch of events and at least every few milliseconds, so it may also watch
// state that another thread changes.
bool waitFor(const std::function<bool()> &condition,
             std::chrono::milliseconds limit = defaultWaitLimit);

} // namespace tollix::test
