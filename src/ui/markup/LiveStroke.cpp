#include "ui/markup/LiveStroke.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace tollix {

double strokeOpacity(const LiveStroke &stroke, double now, const StrokeTiming &timing)
{
    const double age = now - stroke.bornHost;
    if (stroke.pinned || age < 0.05 || age <= timing.holdSeconds)
        return 1.0;
    return std::min(1.0, 1.0 - (age - timing.holdSeconds) / timing.fadeSeconds);
}

int noteLength(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, *text);
    int count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QRectF strokeBounds(const LiveStroke &stroke)
{
    if (stroke.points.isEmpty())
        return {};
    QRectF box;
    if (stroke.kind == ShapeKind::text) {
        const QPointF anchor = stroke.points.first();
        const int length = noteLength(stroke.text);
        box = QRectF(anchor.x(), anchor.y() - 21, length > 0 ? 9.0 * length + 30 : 30, 42);
    } else {
        double left = stroke.points.first().x(), right = left;
        double top = stroke.points.first().y(), bottom = top;
        for (const QPointF &point : stroke.points) {
            left = std::min(left, point.x());
            right = std::max(right, point.x());
            top = std::min(top, point.y());
            bottom = std::max(bottom, point.y());
        }
        box = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    const double grow = std::max(4 * stroke.effectiveWidth(), 16.0);
    return box.adjusted(-grow, -grow, grow, grow);
}

namespace {

double distanceToSegment(const QPointF &point, const QPointF &start, const QPointF &end)
{
    const QPointF along = end - start;
    const double lengthSquared = QPointF::dotProduct(along, along);
    if (lengthSquared == 0)
        return std::hypot(point.x() - start.x(), point.y() - start.y());
    const double t =
        std::clamp(QPointF::dotProduct(point - start, along) / lengthSquared, 0.0, 1.0);
    const QPointF closest = start + t * along;
    return std::hypot(point.x() - closest.x(), point.y() - closest.y());
}

bool containsInclusive(const QRectF &rect, const QPointF &point)
{
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top() &&
           point.y() <= rect.bottom();
}

} // namespace

bool strokeHit(const LiveStroke &stroke, const QPointF &point)
{
    if (stroke.points.isEmpty())
        return false;
    const double tolerance = std::max(stroke.effectiveWidth(), 10.0);
    switch (stroke.kind) {
    case ShapeKind::rectangle:
    case ShapeKind::ellipse: {
        const QRectF spanned = QRectF(stroke.points.first(), stroke.points.last())
                                   .normalized()
                                   .adjusted(-tolerance, -tolerance, tolerance, tolerance);
        return containsInclusive(spanned, point);
    }
    case ShapeKind::text: {
        const QPointF anchor = stroke.points.first();
        const int length = noteLength(stroke.text);
        const QRectF label(anchor.x() - 6, anchor.y() - 20, length > 0 ? 8.0 * length + 24 : 24,
                           40);
        return containsInclusive(label, point);
    }
    case ShapeKind::arrow:
    case ShapeKind::freehand:
    case ShapeKind::marker:
        break;
    }
    for (qsizetype i = 0; i + 1 < stroke.points.size(); ++i) {
        if (distanceToSegment(point, stroke.points[i], stroke.points[i + 1]) <= tolerance)
            return true;
    }
    return std::any_of(stroke.points.begin(), stroke.points.end(), [&](const QPointF &p) {
        return std::hypot(point.x() - p.x(), point.y() - p.y()) <= tolerance;
    });
}

} // namespace tollix
