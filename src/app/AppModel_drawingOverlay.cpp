#include "app/AppModel.h"
#include "app/RecordingController.h"

#include "app/BrowserCaptureController.h"
#include "app/MarkupOverlays.h"
#include "app/RecordingEngines.h"

namespace tollix {

MarkupOverlays::DrawingTool AppModel::currentDrawingTool() const
{
    // The eraser keeps the shape of the tool before it.
    return {wheelToolShape(m_activeWheelTool).value_or(m_drawTool), m_drawColorHex,
            m_drawLineWidth};
}

void AppModel::configureDrawingOverlay()
{
    if (m_drawingConfigured)
        return;
    setDrawingConfigured(true);
    MarkupOverlays *overlay = m_services.markup;
    if (!overlay)
        return;
    QPointer<AppModel> self(this);
    MarkupOverlays::DrawingHooks hooks;
    hooks.frameRect = [self]() -> std::optional<QRect> {
        if (!self)
            return std::nullopt;
        const std::optional<AvailableContent> &content = self->recording().availableContent();
        if (!self->m_activeSource || !content || !self->m_services.capture)
            return std::nullopt;
        return self->m_services.capture->frameRect(*content, *self->m_activeSource);
    };
    hooks.tool = [self] {
        return self ? self->currentDrawingTool()
                    : MarkupOverlays::DrawingTool{ShapeKind::freehand, QStringLiteral("FF3B30"),
                                                  6.0};
    };
    hooks.escapePressed = [self] {
        if (self)
            self->setDrawingActive(false);
    };
    hooks.strokeFinished = [self] {
        if (self && self->m_sketchOnce)
            self->setDrawingActive(false);
    };
    hooks.notePlaced = [self](const QPointF &point, const QUuid &noteID) {
        if (self)
            self->m_browserCapture->nameNoteElement(point, noteID);
    };
    overlay->setDrawingHooks(std::move(hooks));
    overlay->setErasing(m_activeWheelTool == WheelTool::eraser);
    connect(this, &AppModel::activeWheelToolChanged, this, [this] {
        if (m_services.markup)
            m_services.markup->setErasing(m_activeWheelTool == WheelTool::eraser);
    });
}

} // namespace tollix
