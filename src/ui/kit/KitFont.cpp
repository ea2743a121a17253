#include "ui/kit/KitFont.h"

#include <algorithm>

namespace tollix::KitFont {

QFont sized(qreal pixels, QFont::Weight weight)
{
    return sized(QFont(), pixels, weight);
}

QFont sized(QFont base, qreal pixels, QFont::Weight weight)
{
    base.setPixelSize(std::max(1, qRound(pixels)));
    base.setWeight(weight);
    return base;
}

} // namespace tollix::KitFont
