#include "app/markup/MarkupController.h"

#include "app/AppWindows.h"
#include "app/Toast.h"
#include "app/Toasts.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/recording/ActiveRecording.h"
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

MarkupController::MarkupController(const ActiveRecording &activeRecording,
                                   BrowserCaptureController &browserCapture, AppSettings &settings,
                                   Services services, QObject *parent)
    : QObject(parent), m_activeRecording(activeRecording), m_browserCapture(browserCapture),
      m_settings(settings), m_services(std::move(services))
{}

MarkupController::~MarkupController() = default;

std::optional<QRect> MarkupController::recordedFrame() const
{
    const std::optional<AvailableContent> &content = m_activeRecording.availableContent();
    const std::optional<CaptureSource> &source = m_activeRecording.activeSource();
    if (!content || !source || !m_services.capture)
        return std::nullopt;
    return m_services.capture->frameRect(*content, *source);
}

void MarkupController::setInputPaused(bool paused)
{
    if (m_services.input)
        m_services.input->setPaused(paused);
}

void MarkupController::beep()
{
    if (m_services.beep)
        m_services.beep();
}

void MarkupController::showToast(const Toast &toast)
{
    if (m_services.toasts)
        m_services.toasts->show(toast);
}

// --- Freezing and drawing

void MarkupController::toggleFreeze(bool freeze)
{
    const std::shared_ptr<RecordingEngine> recorder = m_activeRecording.recorder();
    if (!freeze) {
        setIsFrozen(false);
        if (recorder)
            recorder->setFrozen(false);
        if (m_services.overlays)
            m_services.overlays->hideFreeze();
        return;
    }
    const RecordingState state = m_activeRecording.recordingState();
    if (state != RecordingState::recording || !recorder) {
        AppLog::capture().error(QStringLiteral("freeze refused: state=%1 recorder=%2"),
                                logPublic(stateName(state)),
                                logPublic(boolText(recorder != nullptr)));
        beep();
        return;
    }
    const std::optional<QRect> frame = recordedFrame();
    if (!frame) {
        AppLog::capture().error(QStringLiteral("freeze refused: no frame rect (activeSource=%1)"),
                                logPublic(boolText(m_activeRecording.activeSource().has_value())));
        beep();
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
    if (controller->m_isFrozen && controller->m_services.overlays)
        controller->m_services.overlays->showFreeze(image, frame);
}

void MarkupController::setDrawingActive(bool active)
{
    if (active && m_activeRecording.recordingState() != RecordingState::recording) {
        beep();
        return;
    }
    configureDrawingOverlay();
    setIsDrawing(active);
    if (active) {
        if (m_services.overlays) {
            m_services.overlays->setDrawingPassive(m_drawClickThrough);
            m_services.overlays->setPinNewStrokes(m_drawKeepVisible);
        }
        // Drawing on the overlay is not input to the recorded applications;
        // clicking through it is.
        setInputPaused(!m_drawClickThrough);
        if (m_services.overlays)
            m_services.overlays->showDrawing();
        return;
    }
    setDrawClickThrough(false);
    setSketchOnce(false);
    if (m_services.overlays) {
        m_services.overlays->setDrawingPassive(false);
        m_services.overlays->setPinNewStrokes(m_drawKeepVisible);
    }
    setInputPaused(false);
    if (m_services.overlays)
        m_services.overlays->hideDrawing();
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
    if (!m_services.overlays)
        return;
    QPointer<MarkupController> self(this);
    MarkupOverlays::DrawingHooks hooks;
    hooks.frameRect = [self]() -> std::optional<QRect> {
        return self ? self->recordedFrame() : std::nullopt;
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
            self->m_browserCapture.nameNoteElement(point, noteID);
    };
    m_services.overlays->setDrawingHooks(std::move(hooks));
    m_services.overlays->setErasing(m_activeWheelTool == WheelTool::eraser);
    connect(this, &MarkupController::activeWheelToolChanged, this,
            [this] { m_services.overlays->setErasing(m_activeWheelTool == WheelTool::eraser); });
}

// --- The capture bar and the markup strip

void MarkupController::toggleMarkup(bool keepOn)
{
    if (m_activeRecording.recordingState() != RecordingState::recording) {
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
    if (m_services.overlays)
        m_services.overlays->setPinNewStrokes(on);
    if (on) {
        if (m_services.overlays)
            m_services.overlays->pinVisibleStrokes();
        return;
    }
    if (m_services.overlays)
        m_services.overlays->unpinAll();
    if (m_drawClickThrough)
        changeDrawClickThrough(false);
}

void MarkupController::changeDrawClickThrough(bool on)
{
    setDrawClickThrough(on);
    if (on && !m_drawKeepVisible) {
        setDrawKeepVisible(true);
        if (m_services.overlays) {
            m_services.overlays->setPinNewStrokes(true);
            m_services.overlays->pinVisibleStrokes();
        }
    }
    if (m_services.overlays)
        m_services.overlays->setDrawingPassive(on);
    setInputPaused(m_isDrawing && !on);
}

void MarkupController::undoDrawing()
{
    if (m_services.overlays)
        m_services.overlays->undoDrawing();
}

void MarkupController::clearDrawings()
{
    if (m_services.overlays)
        m_services.overlays->clearDrawing();
}

void MarkupController::announceMarkup(const QString &title)
{
    showToast(markupToast(title, m_settings));
}

// --- The tool wheel

void MarkupController::showToolWheel()
{
    if (m_activeRecording.recordingState() != RecordingState::recording) {
        showToast(Toasts(m_settings.toastPosition())
                      .refusal(QStringLiteral("Not recording"),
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
    setInputPaused(true);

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
    m_services.toolWheel->open(request);
}

void MarkupController::selectWheelTool(WheelTool tool)
{
    setActiveWheelTool(tool);
    if (const std::optional<ShapeKind> kind = wheelToolShape(tool))
        setDrawTool(*kind);
    setDrawErasing(tool == WheelTool::eraser);
    if (m_services.overlays)
        m_services.overlays->setErasing(tool == WheelTool::eraser);
    if (!m_isDrawing)
        setDrawingActive(true);
}

void MarkupController::pickCustomSketchColor()
{
    if (!m_services.toolWheel)
        return;
    m_services.toolWheel->close();
    QPointer<MarkupController> self(this);
    m_services.toolWheel->chooseColor(m_drawColorHex, [self](const QString &hex) {
        if (self)
            self->setDrawColorHex(hex);
    });
}

void MarkupController::toolWheelDidClose()
{
    setInputPaused(m_isDrawing && !m_drawClickThrough);
}

} // namespace tollix
