#pragma once

#include "ui/capture/AudioSourceMenu.h"
#include "ui/capture/CaptureBarPlacement.h"
#include "ui/capture/CaptureBarState.h"
#include "ui/capture/CaptureBarTooltips.h"
#include "ui/capture/CaptureBarWindow.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class ActiveRecording;
class AppSettings;
class BarTooltipWindow;
class CaptureBarPort;
class CaptureLibrary;
class MarkupController;
class MarkupStripController;
class NarrationController;
class ProblemsController;
namespace platform {
class ScheduledCall;
class TimerSource;
} // namespace platform
class ToastPresenter;
class ToolWheelPanel;

// The floating capture bar's controller: when the bar shows, where it goes
// and is kept, its expansion with the pointer, its tooltips, the audio
// source menu and the markup strip it opens, and its concealment while the
// quick capture window is open. One per process, on the main thread.
class RecordingControlBar : public QObject
{
    Q_OBJECT

public:
    static constexpr double introSeconds = 1.6;
    static constexpr double collapseGrace = 0.15;

    // What the bar shows and changes; each outlives the bar.
    struct Sources
    {
        AppSettings &settings;
        const CaptureLibrary &library;
        const ActiveRecording &recording;
        const ProblemsController &problems;
        // What the markup button and the strip show and change.
        MarkupController &markup;
        const NarrationController &narration;
        CaptureBarPort &actions;
    };

    struct Environment
    {
        platform::TimerSource *timers = nullptr;
        std::function<QList<CaptureBarPlacement::Screen>()> screens;
        // The pointer's root position now.
        std::function<QPointF()> pointer;
        std::function<bool()> screenCaptureAllowed;
        std::function<QList<AudioSourceMenu::Device>()> audioDevices;
        // The id of the system's default microphone, if any.
        std::function<std::optional<QString>()> defaultAudioDevice;
        // Whether the quick capture window is on screen.
        std::function<bool()> quickWindowVisible;
        ToastPresenter *toasts = nullptr;
        // The strip opens only with it.
        MarkupStripController *strip = nullptr;
        ToolWheelPanel *toolWheel = nullptr;
        // The width follows the pointer with a short animation.
        bool animate = true;
    };

    RecordingControlBar(Sources sources, Environment environment, QObject *parent = nullptr);
    ~RecordingControlBar() override;

    // The live controller, if any.
    static RecordingControlBar *current();

    const Sources &sources() const { return m_sources; }
    CaptureBarState &state() { return m_state; }
    CaptureBarWindow *panel() const { return m_panel; }
    BarTooltipWindow *tooltip() const { return m_tooltip.get(); }
    AudioSourceMenu *audioMenu() const { return m_audioMenu; }
    // The bar's frame in root coordinates while it is on screen (the quick
    // capture window anchors to it).
    std::optional<QRect> barFrame() const;

    // Onboarding is finished and not paused at the permissions.
    bool setupFinished() const;
    // Setup is finished and the screen can be recorded.
    bool shouldShow() const;
    // The active project remembers what to record; without an active
    // project the first one's source does not count.
    bool projectHasSource() const;
    // Why the running recording does not reach the disk, as its problem
    // tells it.
    std::optional<CaptureBarTooltips::Tooltip> notSaving() const;
    // What the buttons' tooltips read now.
    CaptureBarTooltips::Inputs tooltipInputs() const;
    void refresh();
    // The application was opened again: brings the bar to the front.
    void reveal();
    // The quick capture window covers the bar: invisible and unclickable.
    void setConcealed(bool concealed);
    bool concealed() const { return m_concealed; }

    // From the bar's content.
    void hoverButton(const std::optional<QString> &id, const QRectF &rect);
    void openMarkupStrip(const QRectF &rect);
    void toggleAudioMenu(const QRectF &rect);
    void openAudioMenuFromKeyboard();
    void closeAudioMenu();
    // Reads the pointer and updates hovering and the button under it.
    void updatePointer();
    // Stores [centre x, bottom edge] of the bar.
    void savePosition();
    // The screen holding a root point.
    std::optional<CaptureBarPlacement::Screen> screenAt(QPointF point) const;
    // A button's frame in root coordinates.
    QRectF screenRect(const QRectF &rect) const;

private:
    void scheduleRefresh();
    void showPanel();
    void hidePanel();
    void updateWidth(bool animated);
    void closeStripAndWheel();
    void followMenus();
    QList<CaptureBarPlacement::Screen> screens() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Sources m_sources;
    Environment m_env;
    CaptureBarState m_state;
    QPointer<CaptureBarWindow> m_panel;
    std::unique_ptr<BarTooltipWindow> m_tooltip;
    QPointer<AudioSourceMenu> m_audioMenu;
    std::shared_ptr<platform::ScheduledCall> m_intro;
    std::shared_ptr<platform::ScheduledCall> m_collapse;
    bool m_pointerLeft = false;
    bool m_refreshQueued = false;
    bool m_concealed = false;
};

} // namespace tollix
