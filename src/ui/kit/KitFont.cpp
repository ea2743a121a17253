#include "ui/kit/KitFont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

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

int textWidth(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace tollix::KitFont
