#pragma once

#include "model/AnnotationShape.h"
#include "model/ShapeKind.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

// The on-screen layers of a recording: the drawing overlay over every
// screen, and the still picture that covers the recorded area while the
// screen is frozen. Lives on the main thread.
class MarkupOverlays
{
public:
    // One drawn shape and the host time it was drawn at.
    struct DrawnShape
    {
        double bornHost = 0;
        AnnotationShape shape;
    };

    // What a new stroke is drawn with.
    struct DrawingTool
    {
        ShapeKind kind = ShapeKind::freehand;
        QString colorHex;
        double lineWidth = 0;
    };

    // What the overlay asks of its owner. Every one may be empty.
    struct DrawingHooks
    {
        // The recorded area in root coordinates; none without a recording.
        std::function<std::optional<QRect>()> frameRect;
        std::function<DrawingTool()> tool;
        // Escape while no note is being typed.
        std::function<void()> escapePressed;
        std::function<void()> strokeFinished;
        // A note was placed at point (root coordinates).
        std::function<void(const QPointF &point, const QUuid &noteID)> notePlaced;
    };

    virtual ~MarkupOverlays() = default;

    virtual void setDrawingHooks(DrawingHooks hooks) = 0;

    virtual void showDrawing() = 0;
    // Hides the overlay; its strokes stay until clearDrawing.
    virtual void hideDrawing() = 0;
    virtual void clearDrawing() = 0;
    // A passive overlay lets clicks through to the windows below.
    virtual void setDrawingPassive(bool passive) = 0;
    // New strokes stay on screen instead of fading.
    virtual void setPinNewStrokes(bool pinned) = 0;
    // The pointer erases strokes instead of drawing.
    virtual void setErasing(bool erasing) = 0;
    // Keeps every stroke still visible on screen.
    virtual void pinVisibleStrokes() = 0;
    // Lets every stroke fade by its age.
    virtual void unpinAll() = 0;
    // Drops the stroke being drawn, else the newest one.
    virtual void undoDrawing() = 0;
    // Stores the page element's selector under the note.
    virtual void setNoteSelector(const QUuid &noteID, const QString &selector) = 0;
    // The shapes drawn from start to end (host seconds), in drawing order.
    virtual QList<DrawnShape> shapesBetween(double start, double end) const = 0;

    // Covers frame (root coordinates) with image.
    virtual void showFreeze(const QImage &image, const QRect &frame) = 0;
    virtual void hideFreeze() = 0;
};

} // namespace tollix
