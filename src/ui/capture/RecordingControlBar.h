#pragma once

#include "ui/capture/AudioSourceMenu.h"
#include "ui/capture/CaptureBarPlacement.h"
#include "ui/capture/CaptureBarState.h"
#include "ui/capture/CaptureBarWindow.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class BarTooltipWindow;
class CaptureBarPort;
class MarkupStripController;
class MarkupStripPort;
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
        MarkupStripController *strip = nullptr;
        // What the strip shows and changes; the strip opens only with it.
        MarkupStripPort *markup = nullptr;
        ToolWheelPanel *toolWheel = nullptr;
        // The width follows the pointer with a short animation.
        bool animate = true;
    };

    RecordingControlBar(CaptureBarPort &port, Environment environment, QObject *parent = nullptr);
    ~RecordingControlBar() override;

    // The live controller, if any.
    static RecordingControlBar *current();

    CaptureBarPort &port() const { return m_port; }
    CaptureBarState &state() { return m_state; }
    CaptureBarWindow *panel() const { return m_panel; }
    BarTooltipWindow *tooltip() const { return m_tooltip.get(); }
    AudioSourceMenu *audioMenu() const { return m_audioMenu; }
    // The bar's frame in root coordinates while it is on screen (the quick
    // capture window anchors to it).
    std::optional<QRect> barFrame() const;

    // Onboarding is finished (and not paused at the permissions) and the
    // screen can be recorded.
    bool shouldShow() const;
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

    CaptureBarPort &m_port;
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
