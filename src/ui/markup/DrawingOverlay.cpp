#include "ui/markup/DrawingOverlay.h"

#include "input/PassiveOverlayWindows.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "ui/markup/DrawingSurfaces.h"

#include <algorithm>
#include <cmath>

namespace tollix {

namespace {

constexpr double fadeFrameSeconds = 1.0 / 60.0;
// A shape may start a little outside the recorded frame.
constexpr double frameMargin = 0.02;

const DrawingOverlay::DrawingTool &fallbackTool()
{
    static const DrawingOverlay::DrawingTool tool{ShapeKind::freehand, QStringLiteral("FF3B30"),
                                                  6.0};
    return tool;
}

bool twoPointKind(ShapeKind kind)
{
    return kind == ShapeKind::rectangle || kind == ShapeKind::ellipse || kind == ShapeKind::arrow;
}

bool insideWithMargin(const NPoint &point)
{
    return point.x >= -frameMargin && point.x <= 1 + frameMargin && point.y >= -frameMargin &&
           point.y <= 1 + frameMargin;
}

NPoint clamped(const NPoint &point)
{
    return {std::clamp(point.x, 0.0, 1.0), std::clamp(point.y, 0.0, 1.0)};
}

} // namespace

DrawingOverlay::DrawingOverlay(const platform::Clock &clock, platform::TimerSource &timers)
    : m_clock(clock), m_timers(timers)
{}

DrawingOverlay::~DrawingOverlay() = default;

double DrawingOverlay::now() const
{
    return m_clock.hostTime();
}

bool DrawingOverlay::isShown() const
{
    return m_surfaces && m_surfaces->hasPanels();
}

DrawingOverlay::DrawingTool DrawingOverlay::currentTool() const
{
    return m_hooks.tool ? m_hooks.tool() : fallbackTool();
}

bool DrawingOverlay::isTextTool() const
{
    return m_hooks.tool && m_hooks.tool().kind == ShapeKind::text;
}

void DrawingOverlay::show()
{
    if (!m_surfaces || m_surfaces->hasPanels())
        return;
    m_surfaces->showPanels(m_passive);
    publishPassiveWindows();
    rescheduleFade();
}

void DrawingOverlay::hide()
{
    m_fadeTimer.reset();
    if (m_surfaces)
        m_surfaces->hidePanels();
    m_inProgress.reset();
    setPassiveOverlayWindowNumbers({});
}

void DrawingOverlay::setPassive(bool passive)
{
    if (passive == m_passive)
        return;
    m_passive = passive;
    if (m_surfaces)
        m_surfaces->setPassive(passive);
    m_inProgress.reset();
    publishPassiveWindows();
    redrawAll();
}

void DrawingOverlay::publishPassiveWindows()
{
    setPassiveOverlayWindowNumbers(m_passive && isShown() ? m_surfaces->windowNumbers()
                                                          : QSet<quint32>());
}

void DrawingOverlay::beginStroke(const QPointF &point)
{
    const DrawingTool tool = currentTool();
    LiveStroke stroke;
    stroke.id = QUuid::createUuid();
    stroke.kind = tool.kind;
    stroke.colorHex = tool.colorHex;
    stroke.lineWidth = tool.lineWidth;
    stroke.points = {point};
    stroke.bornHost = now();
    m_inProgress = stroke;
    redraw(QRectF(point.x() - 16, point.y() - 16, 32, 32));
}

void DrawingOverlay::extendStroke(const QPointF &point)
{
    if (!m_inProgress)
        return;
    LiveStroke &stroke = *m_inProgress;
    const QRectF before = strokeBounds(stroke);
    if (twoPointKind(stroke.kind)) {
        if (stroke.points.size() < 2)
            stroke.points.append(point);
        else
            stroke.points[1] = point;
        redraw(before.united(strokeBounds(stroke)));
        return;
    }
    if (stroke.kind == ShapeKind::freehand || stroke.kind == ShapeKind::marker) {
        if (!stroke.points.isEmpty()) {
            const QPointF last = stroke.points.last();
            if (std::hypot(point.x() - last.x(), point.y() - last.y()) < 1.5)
                return;
            stroke.points.append(point);
            const double grow = std::max(2 * stroke.effectiveWidth(), 16.0);
            redraw(QRectF(last, point).normalized().adjusted(-grow, -grow, grow, grow));
            return;
        }
    }
    stroke.points.append(point);
    redraw(before.united(strokeBounds(stroke)));
}

void DrawingOverlay::finishStroke()
{
    if (!m_inProgress)
        return;
    LiveStroke stroke = *m_inProgress;
    m_inProgress.reset();
    if (stroke.points.size() < 2) {
        redraw(strokeBounds(stroke));
        return;
    }
    stroke.shape = makeShape(stroke);
    stroke.pinned = m_pinNewStrokes;
    m_strokes.append(stroke);
    pruneStrokes();
    redraw(strokeBounds(stroke));
    rescheduleFade();
    if (m_hooks.strokeFinished)
        m_hooks.strokeFinished();
}

void DrawingOverlay::placeNote(const QString &text, const QPointF &anchor)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        redrawAll();
        return;
    }
    const DrawingTool tool = currentTool();
    LiveStroke note;
    note.id = QUuid::createUuid();
    note.kind = ShapeKind::text;
    note.colorHex = tool.colorHex;
    note.lineWidth = tool.lineWidth;
    note.points = {anchor};
    note.bornHost = now();
    note.text = trimmed;
    note.pinned = m_pinNewStrokes;
    note.shape = makeShape(note);
    // A note only means something on the recording.
    if (!note.shape) {
        redrawAll();
        return;
    }
    m_strokes.append(note);
    pruneStrokes();
    redraw(strokeBounds(note));
    rescheduleFade();
    if (m_hooks.notePlaced)
        m_hooks.notePlaced(anchor, note.id);
}

bool DrawingOverlay::erase(const QPointF &point)
{
    for (qsizetype i = m_strokes.size() - 1; i >= 0; --i) {
        if (!strokeHit(m_strokes[i], point))
            continue;
        const QRectF area = strokeBounds(m_strokes[i]);
        m_strokes.removeAt(i);
        redraw(area);
        rescheduleFade();
        return true;
    }
    return false;
}

void DrawingOverlay::escapePressed()
{
    if (m_surfaces && m_surfaces->closeNoteFields())
        return;
    if (m_hooks.escapePressed)
        m_hooks.escapePressed();
}

void DrawingOverlay::undo()
{
    std::optional<QRectF> area;
    if (m_inProgress) {
        area = strokeBounds(*m_inProgress);
        m_inProgress.reset();
    } else if (!m_strokes.isEmpty()) {
        area = strokeBounds(m_strokes.takeLast());
    }
    if (area)
        redraw(*area);
    rescheduleFade();
}

void DrawingOverlay::clear()
{
    m_strokes.clear();
    m_inProgress.reset();
    redrawAll();
    rescheduleFade();
}

void DrawingOverlay::pinVisibleStrokes()
{
    const double current = now();
    for (LiveStroke &stroke : m_strokes) {
        const double age = current - stroke.bornHost;
        if (age <= m_timing.holdSeconds ||
            1 - (age - m_timing.holdSeconds) / m_timing.fadeSeconds > invisibleOpacity)
            stroke.pinned = true;
    }
    redrawAll();
    rescheduleFade();
}

void DrawingOverlay::unpinAll()
{
    for (LiveStroke &stroke : m_strokes)
        stroke.pinned = false;
    redrawAll();
    rescheduleFade();
}

void DrawingOverlay::setNoteSelector(const QUuid &id, const QString &selector)
{
    const auto found = std::find_if(m_strokes.begin(), m_strokes.end(),
                                    [&](const LiveStroke &stroke) { return stroke.id == id; });
    if (found != m_strokes.end() && found->shape)
        found->shape->domSelector = selector;
}

QList<DrawingOverlay::DrawnShape> DrawingOverlay::shapes(double start, double end) const
{
    QList<DrawnShape> found;
    for (const LiveStroke &stroke : m_strokes) {
        if (stroke.shape && stroke.bornHost >= start && stroke.bornHost <= end)
            found.append(DrawnShape{stroke.bornHost, *stroke.shape});
    }
    return found;
}

std::optional<AnnotationShape> DrawingOverlay::makeShape(const LiveStroke &stroke) const
{
    return makeShape(stroke, m_hooks.frameRect ? m_hooks.frameRect() : std::nullopt);
}

std::optional<AnnotationShape> DrawingOverlay::makeShape(const LiveStroke &stroke,
                                                         const std::optional<QRect> &frame)
{
    if (!frame || frame->width() <= 1 || frame->height() <= 1 || stroke.points.isEmpty())
        return std::nullopt;
    const auto normalised = [&](const QPointF &point) {
        return NPoint{(point.x() - frame->x()) / frame->width(),
                      (point.y() - frame->y()) / frame->height()};
    };
    AnnotationShape shape;
    shape.id = QUuid::createUuid();
    shape.kind = stroke.kind;
    shape.colorHex = stroke.colorHex;
    shape.lineWidth = stroke.lineWidth;
    if (stroke.kind == ShapeKind::text) {
        const NPoint anchor = normalised(stroke.points.first());
        if (!insideWithMargin(anchor))
            return std::nullopt;
        shape.points = {clamped(anchor)};
        shape.text = stroke.text;
        return shape;
    }
    QList<NPoint> points;
    if (twoPointKind(stroke.kind)) {
        points = {normalised(stroke.points.first()), normalised(stroke.points.last())};
    } else {
        for (const QPointF &point : stroke.points)
            points.append(normalised(point));
    }
    if (std::none_of(points.begin(), points.end(), insideWithMargin))
        return std::nullopt;
    for (NPoint &point : points)
        point = clamped(point);
    shape.points = points;
    return shape;
}

void DrawingOverlay::pruneStrokes()
{
    const double oldest = now() - m_timing.retentionSeconds;
    m_strokes.removeIf(
        [&](const LiveStroke &stroke) { return !stroke.pinned && stroke.bornHost < oldest; });
    if (m_strokes.size() > maxStrokes)
        m_strokes.remove(0, m_strokes.size() - maxStrokes);
}

bool DrawingOverlay::hasFadeTimer() const
{
    return m_fadeTimer && m_fadeTimer->isPending();
}

void DrawingOverlay::rescheduleFade()
{
    m_fadeTimer.reset();
    if (!isShown())
        return;
    const double current = now();
    std::optional<double> start;
    for (const LiveStroke &stroke : m_strokes) {
        if (stroke.pinned ||
            current - stroke.bornHost >= m_timing.holdSeconds + m_timing.fadeSeconds)
            continue;
        const double fadeStart = stroke.bornHost + m_timing.holdSeconds;
        start = start ? std::min(*start, fadeStart) : fadeStart;
    }
    if (!start)
        return;
    if (current < *start) {
        m_fadeTimer = m_timers.schedule(std::max(*start - current, 0.01), [this] {
            m_fadeTimer.reset();
            rescheduleFade();
            fadeTick();
        });
        return;
    }
    armFadeFrame();
}

void DrawingOverlay::armFadeFrame()
{
    m_fadeTimer = m_timers.schedule(fadeFrameSeconds, [this] {
        armFadeFrame();
        fadeTick();
    });
}

void DrawingOverlay::fadeTick()
{
    const double current = now();
    const double fadeEnd = m_timing.holdSeconds + m_timing.fadeSeconds;
    std::optional<QRectF> area;
    bool fading = false;
    for (const LiveStroke &stroke : m_strokes) {
        if (stroke.pinned)
            continue;
        const double age = current - stroke.bornHost;
        if (age >= m_timing.holdSeconds && age <= fadeEnd + 0.05)
            area = area ? area->united(strokeBounds(stroke)) : strokeBounds(stroke);
        if (age >= m_timing.holdSeconds && age <= fadeEnd)
            fading = true;
    }
    if (area)
        redraw(*area);
    if (!fading)
        rescheduleFade();
}

void DrawingOverlay::redraw(const QRectF &area)
{
    if (isShown() && !area.isEmpty())
        m_surfaces->redraw(area);
}

void DrawingOverlay::redrawAll()
{
    if (isShown())
        m_surfaces->redrawAll();
}

} // namespace tollix
