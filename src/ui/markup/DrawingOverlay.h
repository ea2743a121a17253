#pragma once

#include "app/markup/MarkupOverlays.h"
#include "ui/markup/LiveStroke.h"

#include <QList>
#include <QPointF>

#include <memory>
#include <optional>

namespace tollix {

class DrawingSurfaces;

namespace platform {
class ScheduledCall;
class TimerSource;
class Clock;
} // namespace platform

// Everything drawn on the screen during a recording: the strokes, the one
// being drawn, their fading, and what a capture keeps of them. The windows
// that show the strokes and take the pointer are its surfaces; they call
// the stroke operations and read the strokes back to paint them. Main
// thread only.
class DrawingOverlay
{
public:
    using DrawingTool = MarkupOverlays::DrawingTool;
    using DrawingHooks = MarkupOverlays::DrawingHooks;
    using DrawnShape = MarkupOverlays::DrawnShape;

    static constexpr qsizetype maxStrokes = 400;

    DrawingOverlay(const platform::Clock &clock, platform::TimerSource &timers);
    ~DrawingOverlay();

    DrawingOverlay(const DrawingOverlay &) = delete;
    DrawingOverlay &operator=(const DrawingOverlay &) = delete;

    // The windows; set once, before the first show.
    void setSurfaces(DrawingSurfaces *surfaces) { m_surfaces = surfaces; }
    void setHooks(DrawingHooks hooks) { m_hooks = std::move(hooks); }
    const DrawingHooks &hooks() const { return m_hooks; }
    void setTiming(const StrokeTiming &timing) { m_timing = timing; }
    const StrokeTiming &timing() const { return m_timing; }

    // Shows one window per screen; the strokes survive hide.
    void show();
    void hide();
    bool isShown() const;

    bool isPassive() const { return m_passive; }
    // Drops a stroke in progress.
    void setPassive(bool passive);
    bool pinNewStrokes() const { return m_pinNewStrokes; }
    void setPinNewStrokes(bool pinned) { m_pinNewStrokes = pinned; }
    bool isErasing() const { return m_erasing; }
    void setErasing(bool erasing) { m_erasing = erasing; }

    // The tool of new strokes; the red pen without a hook.
    DrawingTool currentTool() const;
    // Whether the current tool writes notes instead of drawing.
    bool isTextTool() const;

    // Oldest first.
    const QList<LiveStroke> &strokes() const { return m_strokes; }
    const std::optional<LiveStroke> &inProgress() const { return m_inProgress; }
    double now() const;

    // Pointer operations of the surfaces, in root coordinates.
    void beginStroke(const QPointF &point);
    void extendStroke(const QPointF &point);
    void finishStroke();
    // Removes the newest stroke under point; whether one went.
    bool erase(const QPointF &point);
    void placeNote(const QString &text, const QPointF &anchor);
    // The Escape key while shown; whether it was taken.
    void escapePressed();

    void undo();
    void clear();
    void pinVisibleStrokes();
    void unpinAll();
    void setNoteSelector(const QUuid &id, const QString &selector);
    // The shapes of the strokes born from start to end, both included.
    QList<DrawnShape> shapes(double start, double end) const;

    // The shape a capture stores of stroke, normalised to the recorded
    // frame; none without a frame or outside it.
    std::optional<AnnotationShape> makeShape(const LiveStroke &stroke) const;
    static std::optional<AnnotationShape> makeShape(const LiveStroke &stroke,
                                                    const std::optional<QRect> &frame);

    // Whether the fade timer waits or runs; for tests.
    bool hasFadeTimer() const;

private:
    void pruneStrokes();
    void rescheduleFade();
    void fadeTick();
    void armFadeFrame();
    void redraw(const QRectF &area);
    void redrawAll();
    void publishPassiveWindows();

    const platform::Clock &m_clock;
    platform::TimerSource &m_timers;
    DrawingSurfaces *m_surfaces = nullptr;
    DrawingHooks m_hooks;
    StrokeTiming m_timing;
    bool m_pinNewStrokes = false;
    bool m_erasing = false;
    bool m_passive = false;
    QList<LiveStroke> m_strokes;
    std::optional<LiveStroke> m_inProgress;
    // Dropping it cancels it, so its action may use this.
    std::shared_ptr<platform::ScheduledCall> m_fadeTimer;
};

} // namespace tollix
