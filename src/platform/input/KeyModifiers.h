#pragma once

#include <QtGlobal>

namespace tollix::platform {

// The modifier bits that key events and global hot keys carry. They have the
// values of the stored hot-key modifier mask, so a mask read from the
// settings means the same here.
namespace KeyModifiers {

inline constexpr quint32 ctrl = 0x100;
inline constexpr quint32 shift = 0x200;
inline constexpr quint32 alt = 0x800;
inline constexpr quint32 super = 0x1000;
inline constexpr quint32 all = ctrl | shift | alt | super;

} // namespace KeyModifiers

} // namespace tollix::platform
