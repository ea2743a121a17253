#pragma once

#include "model/Annotation.h"
#include "model/InputEvent.h"
#include "model/TimestampNote.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <optional>
#include <utility>

class QPainter;

namespace tollix {

using TimeRange = std::pair<double, double>;

// One filled mark of the timeline strip.
struct TimelineGlyph
{
    enum class Shape { rectangle, roundedRectangle, ellipse, triangle };
    Shape shape = Shape::rectangle;
    QRectF rect;
    QPolygonF triangle;
    QColor fill;
    // Only the bug window is outlined too.
    std::optional<QColor> stroke;
};

// Everything the timeline strip draws that does not move with the playhead,
// and the rules of its gestures, for a strip W points wide and H high.
struct TimelineLayout
{
    static constexpr double trackHeight = 28;
    // Room above the track for the time label and the handles' tops.
    static constexpr double headroom = 18;
    static constexpr double minimumTrim = 0.5;

    double duration = 0;
    double width = 1;
    double height = trackHeight;
    std::optional<double> markOffset;
    QList<InputEvent> events;
    QList<Annotation> annotations;
    QList<TimestampNote> relevant;
    std::optional<TimeRange> bugWindow;
    std::optional<TimeRange> trim;

    // Whether the static picture would look the same: lengths and sizes
    // exactly, the events and annotations by count and their first and last
    // ids, the report's few key moments whole. Cheap whatever the number of
    // events.
    bool drawsSameAs(const TimelineLayout &other) const;

    // Where time t lies across the strip.
    double x(double t) const;
    // In drawing order, later over earlier.
    QList<TimelineGlyph> glyphs() const;
    void paint(QPainter &painter) const;

    // The playhead's x for the time.
    static double playheadX(double duration, double currentTime, double width);
    // The time under x while scrubbing.
    static double scrubTime(double x, double width, double duration);
    // Where the floating time label's top left goes, from the strip's top left.
    static QPointF labelOffset(double t, double width, double duration);
    // The trim range a handle drag to x makes from trim.
    static TimeRange dragStartHandle(double x, double width, double duration, TimeRange trim);
    static TimeRange dragEndHandle(double x, double width, double duration, TimeRange trim);
};

} // namespace tollix
