#include "ui/detail/TimelineLayout.h"

#include "ui/detail/SystemColors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tollix {

namespace {

double fraction(double t, double duration)
{
    const double q = t / duration;
    if (std::isnan(q))
        return 0;
    return std::clamp(q, 0.0, 1.0);
}

template<class T> bool sameEnds(const QList<T> &a, const QList<T> &b)
{
    if (a.size() != b.size())
        return false;
    return a.isEmpty() || (a.first().id == b.first().id && a.last().id == b.last().id);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

TimelineGlyph rect(const QRectF &r, const QColor &fill)
{
    return {TimelineGlyph::Shape::rectangle, r, {}, fill, std::nullopt};
}

TimelineGlyph ellipse(const QRectF &r, const QColor &fill)
{
    return {TimelineGlyph::Shape::ellipse, r, {}, fill, std::nullopt};
}

TimelineGlyph triangle(QPointF a, QPointF b, QPointF c, const QColor &fill)
{
    return {TimelineGlyph::Shape::triangle, {}, QPolygonF{{a, b, c}}, fill, std::nullopt};
}

} // namespace

bool TimelineLayout::drawsSameAs(const TimelineLayout &other) const
{
    return duration == other.duration && width == other.width && height == other.height &&
           markOffset == other.markOffset && sameEnds(events, other.events) &&
           sameEnds(annotations, other.annotations) && relevant == other.relevant &&
           bugWindow == other.bugWindow && trim == other.trim;
}

double TimelineLayout::x(double t) const
{
    return width * fraction(t, duration);
}

QList<TimelineGlyph> TimelineLayout::glyphs() const
{
    QList<TimelineGlyph> out;
    if (duration <= 0)
        return out;
    const double W = width;
    const double H = height;
    const double M = H / 2;
    out.reserve(events.size() + annotations.size() + relevant.size() + 4);

    if (bugWindow && bugWindow->first < bugWindow->second) {
        const double x1 = x(bugWindow->first);
        const double x2 = x(bugWindow->second);
        out.append({TimelineGlyph::Shape::roundedRectangle,
                    QRectF(x1, 0, std::max(x2 - x1, 2.0), H),
                    {},
                    withAlpha(SystemColors::red(), 0.14),
                    withAlpha(SystemColors::red(), 0.5)});
    }

    using K = InputEventKind;
    for (const InputEvent &event : events) {
        const double ex = x(event.time);
        const double xe = x(event.endTime.value_or(event.time));
        switch (event.kind) {
        case K::click:
        case K::rightClick:
        case K::doubleClick:
            out.append(ellipse({ex - 3, M - 3, 6, 6}, SystemColors::yellow()));
            break;
        case K::drag:
            out.append(rect({ex, M - 2, std::max(xe - ex, 3.0), 4},
                            withAlpha(SystemColors::yellow(), 0.8)));
            break;
        case K::scroll:
            out.append(rect({ex - 1, M - 8, 2, 4}, SystemColors::gray()));
            break;
        case K::keyPress:
        case K::shortcut:
            out.append(rect({ex - 1, M + 5, 2, 5}, SystemColors::cyan()));
            break;
        case K::typing:
            out.append(
                rect({ex, M + 5, std::max(xe - ex, 2.0), 4}, withAlpha(SystemColors::cyan(), 0.9)));
            break;
        case K::appFocus:
            out.append(
                rect({ex - 0.5, 2, 1, H - 4}, withAlpha(SystemColors::secondaryLabel(), 0.5)));
            break;
        case K::speech:
            out.append(rect({ex, H - 4, std::max(xe - ex, 3.0), 3},
                            withAlpha(SystemColors::green(), 0.8)));
            break;
        case K::consoleError:
        case K::jsError:
        case K::networkError:
            out.append(ellipse({ex - 2.5, M - 12, 5, 5}, SystemColors::red()));
            break;
        case K::networkRequest:
            out.append(rect({ex - 0.5, M - 11, 1, 3}, withAlpha(SystemColors::blue(), 0.6)));
            break;
        case K::windowFocus:
        case K::bugMark:
        case K::navigation:
        case K::consoleLog:
            break;
        }
    }

    for (const TimestampNote &note : relevant) {
        const auto seconds = note.seconds();
        if (!seconds)
            continue;
        const double nx = x(*seconds);
        out.append(triangle({nx, H - 1}, {nx - 5, H - 8}, {nx + 5, H - 8}, SystemColors::purple()));
    }

    for (const Annotation &annotation : annotations) {
        const double ax = x(annotation.time);
        out.append(triangle({ax, 8}, {ax - 5, 1}, {ax + 5, 1}, SystemColors::orange()));
    }

    if (trim && trim->first < trim->second) {
        const QColor shade(0, 0, 0, 128);
        out.append(rect({0, 0, x(trim->first), H}, shade));
        const double xe = x(trim->second);
        out.append(rect({xe, 0, std::max(W - xe, 0.0), H}, shade));
    }

    if (markOffset)
        out.append(rect({x(*markOffset) - 1, 0, 2, H}, SystemColors::red()));
    return out;
}

void TimelineLayout::paint(QPainter &painter) const
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // Runs of plain rectangles of one colour go out in one call, without
    // antialiasing: thousands of event ticks stay cheap to draw.
    QList<QRectF> run;
    QColor runFill;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(runFill);
        painter.drawRects(run.constData(), int(run.size()));
        run.clear();
    };
    for (const TimelineGlyph &glyph : glyphs()) {
        if (glyph.shape == TimelineGlyph::Shape::rectangle) {
            if (glyph.fill != runFill)
                flush();
            runFill = glyph.fill;
            run.append(glyph.rect);
            continue;
        }
        flush();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glyph.fill);
        switch (glyph.shape) {
        case TimelineGlyph::Shape::rectangle:
            break;
        case TimelineGlyph::Shape::roundedRectangle:
            painter.drawRoundedRect(glyph.rect, 3, 3);
            if (glyph.stroke) {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(*glyph.stroke, 1));
                painter.drawRoundedRect(glyph.rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
                painter.setPen(Qt::NoPen);
            }
            break;
        case TimelineGlyph::Shape::ellipse:
            painter.drawEllipse(glyph.rect);
            break;
        case TimelineGlyph::Shape::triangle:
            painter.drawPolygon(glyph.triangle);
            break;
        }
    }
    flush();
    painter.restore();
}

double TimelineLayout::playheadX(double duration, double currentTime, double width)
{
    if (duration <= 0)
        return 0;
    return width * fraction(currentTime, duration);
}

double TimelineLayout::scrubTime(double x, double width, double duration)
{
    const double w = std::max(width, 1.0);
    return duration * std::clamp(x, 0.0, w) / w;
}

QPointF TimelineLayout::labelOffset(double t, double width, double duration)
{
    const double dx = std::min(std::max(width * t / duration - 24, 0.0), width - 52);
    return {dx, -20};
}

TimeRange TimelineLayout::dragStartHandle(double x, double width, double duration, TimeRange trim)
{
    const double t = x / std::max(width, 1.0) * duration;
    const double start = std::max(0.0, std::min(trim.second - minimumTrim, std::max(t, 0.0)));
    return {start, trim.second};
}

TimeRange TimelineLayout::dragEndHandle(double x, double width, double duration, TimeRange trim)
{
    const double t = x / std::max(width, 1.0) * duration;
    const double end = std::max(trim.first + minimumTrim, std::min(duration, t));
    return {trim.first, end};
}

} // namespace tollix
