#include "app/markup/MarkupController.h"

#include "app/AppWindows.h"
#include "app/Toast.h"
#include "app/Toasts.h"
#include "app/markup/MarkupHub.h"
#include "app/recording/RecordingEngines.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/SketchPalette.h"
#include "storage/AppSettings.h"

#include <QCoro/QCoroFuture>

namespace tollix {

namespace {

QString stateName(RecordingState state)
{
    switch (state) {
    case RecordingState::idle:
        return QStringLiteral("idle");
    case RecordingState::starting:
        return QStringLiteral("starting");
    case RecordingState::recording:
        return QStringLiteral("recording");
    case RecordingState::stopping:
        return QStringLiteral("stopping");
    }
    return {};
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QColor accentTint()
{
    return hexColor(u"0A84FF");
}

Toast markupToast(const QString &title, const AppSettings &settings)
{
    return Toasts(settings.toastPosition())
        .notice(title, std::nullopt, QStringLiteral("pencil.tip"), accentTint(), 1.4);
}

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

MarkupController::MarkupController(MarkupHub &hub, AppSettings &settings, MarkupOverlays *overlays,
                                   ToolWheelPanel *toolWheel, ToastSink *toasts, QObject *parent)
    : QObject(parent), m_hub(hub), m_settings(settings), m_overlays(overlays),
      m_toolWheel(toolWheel), m_toasts(toasts)
{}

MarkupController::~MarkupController() = default;

void MarkupController::showToast(const Toast &toast)
{
    if (m_toasts)
        m_toasts->show(toast);
}

// --- Freezing and drawing

void MarkupController::toggleFreeze(bool freeze)
{
    const std::shared_ptr<RecordingEngine> recorder = m_hub.recorder();
    if (!freeze) {
        setIsFrozen(false);
        if (recorder)
            recorder->setFrozen(false);
        if (m_overlays)
            m_overlays->hideFreeze();
        return;
    }
    const RecordingState state = m_hub.recordingState();
    if (state != RecordingState::recording || !recorder) {
        AppLog::capture().error(QStringLiteral("freeze refused: state=%1 recorder=%2"),
                                logPublic(stateName(state)),
                                logPublic(boolText(recorder != nullptr)));
        m_hub.beep();
        return;
    }
    const std::optional<QRect> frame = m_hub.recordedFrame();
    if (!frame) {
        AppLog::capture().error(QStringLiteral("freeze refused: no frame rect (activeSource=%1)"),
                                logPublic(boolText(m_hub.hasActiveSource())));
        m_hub.beep();
        return;
    }
    recorder->setFrozen(true);
    setIsFrozen(true);
    showFreezeSnapshot(this, recorder, *frame);
}

QCoro::Task<void> MarkupController::showFreezeSnapshot(QPointer<MarkupController> controller,
                                                       std::shared_ptr<RecordingEngine> recorder,
                                                       QRect frame)
{
    QFuture<QImage> taking = recorder->snapshot();
    const QImage image = co_await taking;
    if (!controller)
        co_return;
    if (image.isNull()) {
        AppLog::capture().error(QStringLiteral("Freeze snapshot failed"));
        controller->toggleFreeze(false);
        controller->showToast(
            Toasts(controller->m_settings.toastPosition())
                .failure(QStringLiteral("Couldn't freeze the screen"), std::nullopt, 2.0));
        co_return;
    }
    AppLog::capture().info(QStringLiteral("Freeze snapshot %1x%2"), image.width(), image.height());
    // The user may have thawed the screen while the picture was taken.
    if (controller->m_isFrozen && controller->m_overlays)
        controller->m_overlays->showFreeze(image, frame);
}

void MarkupController::setDrawingActive(bool active)
{
    if (active && m_hub.recordingState() != RecordingState::recording) {
        m_hub.beep();
        return;
    }
    configureDrawingOverlay();
    setIsDrawing(active);
    if (active) {
        if (m_overlays) {
            m_overlays->setDrawingPassive(m_drawClickThrough);
            m_overlays->setPinNewStrokes(m_drawKeepVisible);
        }
        // Drawing on the overlay is not input to the recorded applications;
        // clicking through it is.
        m_hub.setInputPaused(!m_drawClickThrough);
        if (m_overlays)
            m_overlays->showDrawing();
        return;
    }
    setDrawClickThrough(false);
    setSketchOnce(false);
    if (m_overlays) {
        m_overlays->setDrawingPassive(false);
        m_overlays->setPinNewStrokes(m_drawKeepVisible);
    }
    m_hub.setInputPaused(false);
    if (m_overlays)
        m_overlays->hideDrawing();
}

MarkupOverlays::DrawingTool MarkupController::currentDrawingTool() const
{
    // The eraser keeps the shape of the tool before it.
    return {wheelToolShape(m_activeWheelTool).value_or(m_drawTool), m_drawColorHex,
            m_drawLineWidth};
}

void MarkupController::putAwayRecordingTools()
{
    if (m_isFrozen)
        toggleFreeze(false);
    if (m_isDrawing)
        setDrawingActive(false);
}

void MarkupController::configureDrawingOverlay()
{
    if (m_drawingConfigured)
        return;
    m_drawingConfigured = true;
    if (!m_overlays)
        return;
    QPointer<MarkupController> self(this);
    MarkupOverlays::DrawingHooks hooks;
    hooks.frameRect = [self]() -> std::optional<QRect> {
        return self ? self->m_hub.recordedFrame() : std::nullopt;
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
            self->m_hub.nameNoteElement(point, noteID);
    };
    m_overlays->setDrawingHooks(std::move(hooks));
    m_overlays->setErasing(m_activeWheelTool == WheelTool::eraser);
    connect(this, &MarkupController::activeWheelToolChanged, this,
            [this] { m_overlays->setErasing(m_activeWheelTool == WheelTool::eraser); });
}

// --- The capture bar and the markup strip

void MarkupController::toggleMarkup(bool keepOn)
{
    if (m_hub.recordingState() != RecordingState::recording) {
        showToast(Toasts(m_settings.toastPosition())
                      .refusal(QStringLiteral("Start recording first to use markup tools"),
                               std::nullopt, QStringLiteral("pencil.tip")));
        return;
    }
    const QString label = wheelToolTitle(m_activeWheelTool);
    if (m_isDrawing) {
        setDrawingActive(false);
        AppLog::capture().info(QStringLiteral("Markup off"));
        showToast(markupToast(label + QStringLiteral(" sketch off"), m_settings));
        return;
    }
    selectWheelTool(m_activeWheelTool);
    setSketchOnce(!keepOn);
    if (!m_isDrawing)
        return;
    AppLog::capture().info(
        QStringLiteral("Markup on with the %1, %2"), logPublic(toText(m_activeWheelTool)),
        logPublic(keepOn ? QStringLiteral("kept on") : QStringLiteral("for one sketch")));
    const QString colour =
        SketchPalette::colors().at(SketchPalette::nearestIndex(m_drawColorHex)).name;
    showToast(markupToast(label + QStringLiteral(" sketch on · ") + colour, m_settings));
}

void MarkupController::changeDrawKeepVisible(bool on)
{
    setDrawKeepVisible(on);
    if (m_overlays)
        m_overlays->setPinNewStrokes(on);
    if (on) {
        if (m_overlays)
            m_overlays->pinVisibleStrokes();
        return;
    }
    if (m_overlays)
        m_overlays->unpinAll();
    if (m_drawClickThrough)
        changeDrawClickThrough(false);
}

void MarkupController::changeDrawClickThrough(bool on)
{
    setDrawClickThrough(on);
    if (on && !m_drawKeepVisible) {
        setDrawKeepVisible(true);
        if (m_overlays) {
            m_overlays->setPinNewStrokes(true);
            m_overlays->pinVisibleStrokes();
        }
    }
    if (m_overlays)
        m_overlays->setDrawingPassive(on);
    m_hub.setInputPaused(m_isDrawing && !on);
}

void MarkupController::undoDrawing()
{
    if (m_overlays)
        m_overlays->undoDrawing();
}

void MarkupController::clearDrawings()
{
    if (m_overlays)
        m_overlays->clearDrawing();
}

void MarkupController::announceMarkup(const QString &title)
{
    showToast(markupToast(title, m_settings));
}

// --- The tool wheel

void MarkupController::showToolWheel()
{
    if (m_hub.recordingState() != RecordingState::recording) {
        showToast(Toasts(m_settings.toastPosition())
                      .refusal(QStringLiteral("Not recording"),
                               QStringLiteral("The tool wheel is for annotating a live recording"),
                               QStringLiteral("record.circle")));
        m_hub.beep();
        return;
    }
    if (!m_toolWheel) {
        m_hub.beep();
        return;
    }
    // Clicks on the wheel are not input to the recorded applications.
    m_hub.setInputPaused(true);

    const ToolWheelStyle style = m_settings.toolWheelStyle();
    if (style == ToolWheelStyle::pie) {
        // The pie offers only the sketch palette: show the nearest of it.
        const NamedColor &nearest =
            SketchPalette::colors().at(SketchPalette::nearestIndex(m_drawColorHex));
        if (SketchPalette::normalizedHex(m_drawColorHex) != nearest.hex)
            setDrawColorHex(nearest.hex);
    }

    QPointer<MarkupController> self(this);
    ToolWheelRequest request;
    request.style = style;
    request.tools = wheelTools(style);
    request.colors = toolWheelColors();
    request.tool = m_activeWheelTool;
    request.colorHex = m_drawColorHex;
    request.pickTool = [self](WheelTool tool) {
        if (self)
            self->selectWheelTool(tool);
    };
    request.pickColor = [self](const QString &hex) {
        if (self)
            self->setDrawColorHex(hex);
    };
    request.pickCustomColor = [self] {
        if (self)
            self->pickCustomSketchColor();
    };
    request.closed = [self] {
        if (self)
            self->toolWheelDidClose();
    };
    m_toolWheel->open(request);
}

void MarkupController::selectWheelTool(WheelTool tool)
{
    setActiveWheelTool(tool);
    if (const std::optional<ShapeKind> kind = wheelToolShape(tool))
        setDrawTool(*kind);
    setDrawErasing(tool == WheelTool::eraser);
    if (m_overlays)
        m_overlays->setErasing(tool == WheelTool::eraser);
    if (!m_isDrawing)
        setDrawingActive(true);
}

void MarkupController::pickCustomSketchColor()
{
    if (!m_toolWheel)
        return;
    m_toolWheel->close();
    QPointer<MarkupController> self(this);
    m_toolWheel->chooseColor(m_drawColorHex, [self](const QString &hex) {
        if (self)
            self->setDrawColorHex(hex);
    });
}

void MarkupController::toolWheelDidClose()
{
    m_hub.setInputPaused(m_isDrawing && !m_drawClickThrough);
}

} // namespace tollix
