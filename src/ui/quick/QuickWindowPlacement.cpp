#include "ui/quick/QuickWindowPlacement.h"

#include <cmath>
#include <limits>

namespace tollix::QuickWindowPlacement {

namespace {

qreal right(const QRectF &r)
{
    return r.x() + r.width();
}

qreal bottom(const QRectF &r)
{
    return r.y() + r.height();
}

} // namespace

QSizeF contentSize(qreal measuredHeight)
{
    return QSizeF(cardWidth,
                  std::max(measuredHeight - topMargin - bottomMargin, minimumContentHeight));
}

QRectF panelFrame(ToastPosition position, const QSizeF &size, const QRectF &visible,
                  const std::optional<QRectF> &barFrame)
{
    const QRectF &v = visible;
    const qreal w = size.width() + 2 * sideMargin;
    const qreal h = size.height() + topMargin + bottomMargin;
    qreal x = 0;
    qreal y = 0;
    if (barFrame) {
        // The card's top edge level with the bar's, the card over the bar.
        x = barFrame->center().x() - w / 2;
        y = barFrame->y() - topMargin;
    } else {
        switch (position) {
        case ToastPosition::topCenter:
            x = v.center().x() - w / 2;
            y = v.y() + edgeInset;
            break;
        case ToastPosition::topRight:
            x = right(v) - w - edgeInset;
            y = v.y() + edgeInset;
            break;
        case ToastPosition::bottomRight:
            x = right(v) - w - edgeInset;
            y = bottom(v) - edgeInset - h;
            break;
        case ToastPosition::bottomCenter:
            x = v.center().x() - w / 2;
            y = bottom(v) - edgeInset - h;
            break;
        }
    }
    x = std::max(x, v.x() - sideMargin);
    x = std::min(x, right(v) - w + sideMargin);
    // The card's top wins over its bottom when the panel cannot fit.
    y = std::min(y, bottom(v) + bottomMargin - h);
    y = std::max(y, v.y() - topMargin);
    return QRectF(x, y, w, h);
}

QRectF refitFrame(const QRectF &frame, qreal height, const std::optional<QRectF> &visible)
{
    QRectF fitted(frame.x(), frame.y(), frame.width(), height);
    if (visible && bottom(fitted) - bottomMargin > bottom(*visible))
        fitted.moveTop(bottom(*visible) + bottomMargin - height);
    return fitted;
}

qreal shiftClearOfLatest(const QRectF &frame, const QList<QRectF> &latest,
                         const std::optional<QRectF> &visible)
{
    if (latest.isEmpty())
        return 0;
    const QRectF card(frame.x() + sideMargin, frame.y() + topMargin, frame.width() - 2 * sideMargin,
                      frame.height() - topMargin - bottomMargin);
    QList<QRectF> kept;
    for (const QRectF &l : latest) {
        if (bottom(l) > card.y() && l.y() < bottom(card))
            kept.append(l);
    }
    if (kept.isEmpty())
        return 0;
    const qreal infinity = std::numeric_limits<qreal>::infinity();
    const qreal lo = visible ? visible->x() + avoidanceInset - card.x() : -infinity;
    const qreal hi = visible ? right(*visible) - avoidanceInset - right(card) : infinity;
    QList<qreal> candidates{0, lo, hi};
    for (const QRectF &l : kept) {
        candidates.append(l.x() - latestGap - right(card));
        candidates.append(right(l) + latestGap - card.x());
    }
    std::optional<qreal> best;
    for (qreal c : candidates) {
        c = std::min(std::max(c, lo), hi);
        if (!std::isfinite(c))
            continue;
        bool clears = true;
        for (const QRectF &l : kept) {
            if (!(right(card) + c <= l.x() - latestGap + tolerance ||
                  card.x() + c >= right(l) + latestGap - tolerance))
                clears = false;
        }
        if (clears && (!best || std::abs(c) < std::abs(*best)))
            best = c;
    }
    return best.value_or(0);
}

QRectF barCoverFrame(const QRectF &barFrame)
{
    return QRectF(barFrame.x() - sideMargin, barFrame.y() - topMargin,
                  barFrame.width() + 2 * sideMargin, barFrame.height() + topMargin + bottomMargin);
}

} // namespace tollix::QuickWindowPlacement
