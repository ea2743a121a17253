#pragma once

#include "model/AnnotationShape.h"
#include "model/ShapeKind.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// One stroke of the on-screen markup. Points are X root coordinates, the
// space of the recorded source's frame; bornHost is host-clock seconds.
struct LiveStroke
{
    QUuid id;
    ShapeKind kind = ShapeKind::freehand;
    QString colorHex;
    // As the user chose it, in pixels.
    double lineWidth = 0;
    QList<QPointF> points;
    double bornHost = 0;
    // What a capture stores of the stroke; none when the recorded frame was
    // unknown or the stroke lies outside it.
    std::optional<AnnotationShape> shape;
    // A note's text.
    std::optional<QString> text;
    // A pinned stroke neither fades nor ages out.
    bool pinned = false;

    bool operator==(const LiveStroke &) const = default;

    // A marker is a broad, see-through line.
    double effectiveWidth() const
    {
        return kind == ShapeKind::marker ? lineWidth * 3.5 : lineWidth;
    }
};

// How long strokes stay, fade and are kept.
struct StrokeTiming
{
    double holdSeconds = 3.0;
    double fadeSeconds = 1.2;
    double retentionSeconds = 660.0;
};

// The stroke's opacity at now (host seconds): full while pinned, new or
// held, then falling linearly over the fade.
double strokeOpacity(const LiveStroke &stroke, double now, const StrokeTiming &timing);
// Strokes at or below this opacity are not drawn.
inline constexpr double invisibleOpacity = 0.02;
inline bool isVisibleOpacity(double opacity)
{
    return opacity > invisibleOpacity;
}

// The area a stroke paints on, with room for its width; empty without
// points.
QRectF strokeBounds(const LiveStroke &stroke);
// Whether the eraser at point touches the stroke.
bool strokeHit(const LiveStroke &stroke, const QPointF &point);
// The characters of a note's text as the user sees them.
int noteLength(const std::optional<QString> &text);

} // namespace tollix
