#include "app/AppModel.h"

#include "app/AppWindows.h"
#include "app/MarkupOverlays.h"
#include "app/RecordingEngines.h"
#include "app/Toasts.h"
#include "model/HexColor.h"
#include "model/SketchPalette.h"
#include "storage/AppSettings.h"

namespace tollix {

namespace {

QList<WheelTool> wheelTools(ToolWheelStyle style)
{
    // The pie has no eraser; the wheels show it fourth.
    if (style == ToolWheelStyle::pie)
        return {WheelTool::pen, WheelTool::marker, WheelTool::rectangle, WheelTool::circle,
                WheelTool::text};
    return {WheelTool::pen,    WheelTool::marker, WheelTool::rectangle,
            WheelTool::eraser, WheelTool::circle, WheelTool::text};
}

} // namespace

void AppModel::showToolWheel()
{
    if (m_recordingState != RecordingState::recording) {
        showToast(
            toasts().refusal(QStringLiteral("Not recording"),
                             QStringLiteral("The tool wheel is for annotating a live recording"),
                             QStringLiteral("record.circle")));
        beep();
        return;
    }
    if (!m_services.toolWheel) {
        beep();
        return;
    }
    // Clicks on the wheel are not input to the recorded applications.
    if (m_services.input)
        m_services.input->setPaused(true);

    const ToolWheelStyle style = m_settings.toolWheelStyle();
    if (style == ToolWheelStyle::pie) {
        // The pie offers only the sketch palette: show the nearest of it.
        const NamedColor &nearest =
            SketchPalette::colors().at(SketchPalette::nearestIndex(m_drawColorHex));
        if (SketchPalette::normalizedHex(m_drawColorHex) != nearest.hex)
            setDrawColorHex(nearest.hex);
    }

    QPointer<AppModel> model(this);
    ToolWheelRequest request;
    request.style = style;
    request.tools = wheelTools(style);
    request.colors = toolWheelColors();
    request.tool = m_activeWheelTool;
    request.colorHex = m_drawColorHex;
    request.pickTool = [model](WheelTool tool) {
        if (model)
            model->selectWheelTool(tool);
    };
    request.pickColor = [model](const QString &hex) {
        if (model)
            model->setDrawColorHex(hex);
    };
    request.pickCustomColor = [model] {
        if (model)
            model->pickCustomSketchColor();
    };
    request.closed = [model] {
        if (model)
            model->toolWheelDidClose();
    };
    m_services.toolWheel->open(request);
}

void AppModel::selectWheelTool(WheelTool tool)
{
    setActiveWheelTool(tool);
    if (const std::optional<ShapeKind> kind = wheelToolShape(tool))
        setDrawTool(*kind);
    setDrawErasing(tool == WheelTool::eraser);
    if (m_services.markup)
        m_services.markup->setErasing(tool == WheelTool::eraser);
    if (!m_isDrawing)
        setDrawingActive(true);
}

void AppModel::pickCustomSketchColor()
{
    if (!m_services.toolWheel)
        return;
    m_services.toolWheel->close();
    QPointer<AppModel> model(this);
    m_services.toolWheel->chooseColor(m_drawColorHex, [model](const QString &hex) {
        if (model)
            model->setDrawColorHex(hex);
    });
}

void AppModel::toolWheelDidClose()
{
    if (m_services.input)
        m_services.input->setPaused(m_isDrawing && !m_drawClickThrough);
}

} // namespace tollix
