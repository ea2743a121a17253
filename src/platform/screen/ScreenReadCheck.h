#pragma once

namespace tollix::platform {

namespace x11 {
class XConnection;
} // namespace x11

// Whether a copy of the X root window really reads the screen. A rootless
// XWayland takes the copy into shared memory without an error and writes
// nothing (and refuses a read over the wire): its screen counts as missing.
// A screen that is black all over is read: the copy changes the buffer.
bool readsRootWindow(const x11::XConnection &connection);

} // namespace tollix::platform
