#include "capture/PickHighlight.h"

#include <algorithm>

namespace tollix {

QString PickHighlight::labelText() const
{
    return QStringLiteral("  ") + label + QStringLiteral("  ");
}

PickHighlight::Layout PickHighlight::layout(const QSize &bounds, const QSize &textSize) const
{
    Layout result;
    const int width = bounds.width();
    const int height = bounds.height();
    const QRect visible = rect ? rect->intersected(QRect(QPoint(0, 0), bounds)) : QRect();
    if (visible.isEmpty() || visible.width() <= 1) {
        result.dimmedBands = {QRect(QPoint(0, 0), bounds)};
        return result;
    }
    const int left = visible.x();
    const int top = visible.y();
    const int right = visible.x() + visible.width();
    const int bottom = visible.y() + visible.height();
    result.dimmedBands = {
        QRect(0, 0, width, top),
        QRect(0, bottom, width, std::max(height - bottom, 0)),
        QRect(0, top, left, visible.height()),
        QRect(right, top, std::max(width - right, 0), visible.height()),
    };
    result.fill = visible;
    result.fillOpacity = isDisplay ? 0.06 : 0.10;
    result.stroke = visible.adjusted(2, 2, -2, -2);
    if (label.isEmpty())
        return result;

    const int pillHeight = textSize.height() + 8;
    int pillTop = top + 10;
    // A highlight too low for the label keeps it 10 pixels above its bottom.
    if (pillTop + pillHeight > bottom)
        pillTop = bottom - 10 - pillHeight;
    const int x = std::min(left + 10, width - textSize.width() - 10);
    result.labelPill = QRect(x, pillTop, textSize.width(), pillHeight);
    result.labelText = QRect(x, pillTop + 4, textSize.width(), textSize.height());
    return result;
}

} // namespace tollix
