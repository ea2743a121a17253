#pragma once

#include "app/markup/MarkupOverlays.h"
#include "model/ObservableProperty.h"
#include "model/ShapeKind.h"
#include "model/WheelTool.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class ActiveRecording;
class AppSettings;
class BrowserCaptureController;
class CaptureEngines;
class InputLog;
class RecordingEngine;
class ToastSink;
class ToolWheelPanel;
struct Toast;

// The markup of a running recording: drawing on the overlay with the tool
// and colour the capture bar, the markup strip or the tool wheel chose,
// freezing the recorded picture under a still image, and putting both away
// when the recording ends. Main thread.
class MarkupController : public QObject
{
    Q_OBJECT

public:
    // Any of them may be missing: that part is not there (without capture
    // the recorded area is unknown).
    struct Services
    {
        // Tells the recorded area.
        CaptureEngines *capture = nullptr;
        // Paused while the user draws.
        InputLog *input = nullptr;
        MarkupOverlays *overlays = nullptr;
        ToolWheelPanel *toolWheel = nullptr;
        ToastSink *toasts = nullptr;
        // The system's beep for refused actions.
        std::function<void()> beep;
    };

    // The browser names the page element under a note.
    MarkupController(const ActiveRecording &activeRecording,
                     BrowserCaptureController &browserCapture, AppSettings &settings,
                     Services services, QObject *parent = nullptr);
    ~MarkupController() override;

    // The drawing overlay takes strokes.
    TOLLIX_OBSERVABLE(bool, isDrawing, setIsDrawing, false)
    // The overlay turns itself off after the next stroke.
    TOLLIX_OBSERVABLE(bool, sketchOnce, setSketchOnce, false)
    TOLLIX_OBSERVABLE(ShapeKind, drawTool, setDrawTool, ShapeKind::freehand)
    TOLLIX_OBSERVABLE(QString, drawColorHex, setDrawColorHex, QStringLiteral("FF3B30"))
    TOLLIX_OBSERVABLE(double, drawLineWidth, setDrawLineWidth, 6.0)
    // Strokes stay on screen instead of fading.
    TOLLIX_OBSERVABLE(bool, drawKeepVisible, setDrawKeepVisible, false)
    // Clicks go through the overlay to the windows below.
    TOLLIX_OBSERVABLE(bool, drawClickThrough, setDrawClickThrough, false)
    TOLLIX_OBSERVABLE(bool, isFrozen, setIsFrozen, false)
    TOLLIX_OBSERVABLE(WheelTool, activeWheelTool, setActiveWheelTool, WheelTool::pen)
    // The drawing overlay rubs out strokes instead of drawing.
    TOLLIX_OBSERVABLE(bool, drawErasing, setDrawErasing, false)

    // Whether the overlay has been given its hooks (the first time drawing
    // was turned on or off).
    bool drawingConfigured() const { return m_drawingConfigured; }

    // --- Freezing and drawing

    // Holds the recorded picture still, with a still image over the
    // recorded area, or lets it move again. Freezing needs a recording.
    void toggleFreeze(bool freeze);
    // Turns the drawing overlay on (needs a recording) or off.
    void setDrawingActive(bool active);
    // The tool new strokes are drawn with: the chosen tool's shape, the
    // markup colour and line width.
    MarkupOverlays::DrawingTool currentDrawingTool() const;
    // At the end of a recording: the frozen picture and the drawing overlay
    // go away.
    void putAwayRecordingTools();

    // --- The capture bar and the markup strip

    // Markup off, or on with the last chosen tool; keepOn leaves it on after
    // the first sketch. Needs a running recording; says what it did in a toast.
    void toggleMarkup(bool keepOn);
    // The strip's two switches: kept drawings stop fading (and pin what is
    // on screen); click-through always comes with kept drawings.
    void changeDrawKeepVisible(bool on);
    void changeDrawClickThrough(bool on);
    // The overlay's last stroke, or all of them.
    void undoDrawing();
    void clearDrawings();
    // The markup strip's confirmations ("Circle sketch on").
    void announceMarkup(const QString &title);

    // --- The tool wheel

    // Opens the markup tool wheel; it needs a running recording.
    void showToolWheel();
    // Applies a tool picked on the wheel: the active tool, the shape kind
    // the overlay draws (the eraser keeps it and erases instead), and the
    // overlay turned on.
    void selectWheelTool(WheelTool tool);
    // Closes the wheel and opens the system's colour chooser on the sketch
    // colour; every colour chosen there becomes the sketch colour.
    void pickCustomSketchColor();
    // Resumes input logging as far as the markup allows.
    void toolWheelDidClose();

private:
    // Gives the drawing overlay, once, what it asks of the model: the
    // recorded area, the current tool, and what Escape, a finished stroke
    // and a placed note do.
    void configureDrawingOverlay();
    static QCoro::Task<void> showFreezeSnapshot(QPointer<MarkupController> controller,
                                                std::shared_ptr<RecordingEngine> recorder,
                                                QRect frame);
    // The recorded area in root-window coordinates; none when it cannot be
    // told.
    std::optional<QRect> recordedFrame() const;
    // A paused input log keeps what the user does out of the timeline.
    void setInputPaused(bool paused);
    void beep();
    void showToast(const Toast &toast);

    const ActiveRecording &m_activeRecording;
    BrowserCaptureController &m_browserCapture;
    AppSettings &m_settings;
    Services m_services;
    bool m_drawingConfigured = false;
};

} // namespace tollix
