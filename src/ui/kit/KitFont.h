#pragma once

#include <QFont>

// Text sizes the way the design gives them: in device-independent pixels,
// the same unit every other size is in, never in points (a point is a third
// larger at 96 dpi) and never as a share of the desktop's font.
namespace tollix::KitFont {

// base (the application's font unless told otherwise) at pixels.
QFont sized(qreal pixels, QFont::Weight weight = QFont::Normal);
QFont sized(QFont base, qreal pixels, QFont::Weight weight = QFont::Normal);

} // namespace tollix::KitFont
