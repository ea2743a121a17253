#pragma once

#include "app/markup/MarkupOverlays.h"
#include "ui/markup/DrawingOverlay.h"
#include "ui/markup/DrawingPanels.h"
#include "ui/markup/FreezeOverlay.h"

namespace tollix {

// The model's markup layers on the real screens: the drawing overlay with
// a window per screen, and the freeze picture beneath it.
class SystemMarkupOverlays final : public MarkupOverlays
{
public:
    SystemMarkupOverlays(const platform::Clock &clock, platform::TimerSource &timers,
                         DrawingPanels::Display display = {});

    void setDrawingHooks(DrawingHooks hooks) override { m_drawing.setHooks(std::move(hooks)); }
    void showDrawing() override { m_drawing.show(); }
    void hideDrawing() override { m_drawing.hide(); }
    void clearDrawing() override { m_drawing.clear(); }
    void setDrawingPassive(bool passive) override { m_drawing.setPassive(passive); }
    void setPinNewStrokes(bool pinned) override { m_drawing.setPinNewStrokes(pinned); }
    void setErasing(bool erasing) override { m_drawing.setErasing(erasing); }
    void pinVisibleStrokes() override { m_drawing.pinVisibleStrokes(); }
    void unpinAll() override { m_drawing.unpinAll(); }
    void undoDrawing() override { m_drawing.undo(); }
    void setNoteSelector(const QUuid &noteID, const QString &selector) override
    {
        m_drawing.setNoteSelector(noteID, selector);
    }
    QList<DrawnShape> shapesBetween(double start, double end) const override
    {
        return m_drawing.shapes(start, end);
    }
    void showFreeze(const QImage &image, const QRect &frame) override
    {
        m_freeze.show(image, frame);
    }
    void hideFreeze() override { m_freeze.hide(); }

    DrawingOverlay &drawing() { return m_drawing; }
    DrawingPanels &panels() { return m_panels; }
    FreezeOverlay &freeze() { return m_freeze; }

private:
    DrawingOverlay m_drawing;
    DrawingPanels m_panels;
    FreezeOverlay m_freeze;
};

} // namespace tollix
