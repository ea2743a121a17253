#pragma once

#include "model/AnnotationShape.h"

#include <QImage>
#include <QList>
#include <QRect>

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

    virtual ~MarkupOverlays() = default;

    virtual void showDrawing() = 0;
    // Hides the overlay; its strokes stay until clearDrawing.
    virtual void hideDrawing() = 0;
    virtual void clearDrawing() = 0;
    // A passive overlay lets clicks through to the windows below.
    virtual void setDrawingPassive(bool passive) = 0;
    // New strokes stay on screen instead of fading.
    virtual void setPinNewStrokes(bool pinned) = 0;
    // Takes back the newest stroke.
    virtual void undo() {}
    // Every stroke still on screen stays; unpinAll lets them all fade again.
    virtual void pinVisibleStrokes() {}
    virtual void unpinAll() {}
    // Pointer strokes erase instead of drawing.
    virtual void setErasing(bool erasing) { Q_UNUSED(erasing); }
    // The shapes drawn from start to end (host seconds), in drawing order.
    virtual QList<DrawnShape> shapesBetween(double start, double end) const = 0;

    // Covers frame (root coordinates) with image.
    virtual void showFreeze(const QImage &image, const QRect &frame) = 0;
    virtual void hideFreeze() = 0;
};

} // namespace tollix
