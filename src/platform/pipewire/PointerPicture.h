#pragma once

#include <QImage>

#include <cstddef>

#include <spa/buffer/meta.h>

namespace tollix::platform {

// The largest pointer picture asked for; desktops draw theirs at 24 to 64
// pixels, bigger at high scales.
inline constexpr int largestPointerPicture = 256;

// The pointer picture that cursor metadata of metaSize bytes holds, read only
// inside those bytes: a null picture when it holds none, in a format other
// than RGBA or BGRA, larger than largestPointerPicture, or placed (by its
// offsets, stride and size) anywhere but wholly inside the metadata.
QImage pointerPicture(const spa_meta_cursor &meta, size_t metaSize);

} // namespace tollix::platform
