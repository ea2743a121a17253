#include "ui/kit/KitFont.h"

#include <algorithm>

namespace tollix::KitFont {

QFont sized(qreal pixels, QFont::Weight weight)
{
    return sized(QFont(), pixels, weight);
}

QFont sized(QFont base, qreal pixels, QFont::Weight weight)
{
    base.setPixelSize(qRound(std::max(pixels, smallestText)));
    base.setWeight(weight);
    return base;
}

QFont countBadge(QFont base)
{
    base.setPixelSize(qRound(countDigits));
    base.setWeight(QFont::Bold);
    return base;
}

} // namespace tollix::KitFont
