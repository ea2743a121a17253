#pragma once

#include "app/marking/QuickCaptureState.h"
#include "platform/clock/TimerSource.h"

#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace tollix {

class DictationMicButton;
class QuickActionControl;
class QuickNoteField;
class TollixLogo;

// What the quick capture window's card reports; the controller decides
// what each does.
struct QuickWindowCallbacks
{
    std::function<void()> onSend;
    std::function<void()> onDismiss;
    std::function<void()> onToggleDictation;
    std::function<void(bool down)> onHoldDictation;
    std::function<void(const std::optional<QString> &uid)> onSelectMicrophone;
    std::function<void()> onMarkup;
    // The markup key's frame, in the view's coordinates.
    std::function<void(const QRect &)> onOpenMarkupStrip;
    // The chevron's frame, in the view's coordinates.
    std::function<void(const QRect &)> onToggleFixMenu;
};

// The card of the quick capture window over its state: the microphone,
// the note with the context line and pasted screenshots, the send and
// markup keys, and the quick actions drawer with the outcome control. The
// widget includes the transparent margins around the card (28 left and
// right, 14 above, 34 below) and is 676 wide.
class QuickWindowView final : public QWidget
{
    Q_OBJECT

public:
    QuickWindowView(QuickCaptureState &state, QuickWindowCallbacks callbacks,
                    QWidget *parent = nullptr,
                    platform::TimerSource &timers = platform::TimerSource::system());
    ~QuickWindowView() override;

    QuickCaptureState *state() const { return m_state; }
    QuickNoteField *noteField() const { return m_note; }
    DictationMicButton *micButton() const { return m_mic; }
    QuickActionControl *actionControl() const { return m_control; }
    // Draws the card opaque, for displays without a compositor.
    void setOpaque(bool opaque);
    // The card as it is drawn, within the view's transparent margins.
    QPainterPath outline() const;
    int noteFocusToken() const { return m_noteFocusToken; }
    // Opens and closes the drawer at once, without its easing.
    void setReduceMotion(bool reduceMotion);
    // The height the drawer adds to the card now: 0 closed, 40 open, and in
    // between while the card eases from one to the other.
    int drawerShare() const;
    // The easing under way between the drawer's states, if any.
    const QVariantAnimation *drawerEasing() const { return m_drawerEasing; }

    QSize sizeHint() const override;

signals:
    // The content's height may have changed.
    void contentResized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildThumbnails();
    void refresh();
    void toggleDrawer();
    void showDrawer(bool open);
    void setDrawerProgress(double progress, bool entering);

    QPointer<QuickCaptureState> m_state;
    QuickWindowCallbacks m_callbacks;
    platform::TimerSource &m_timers;
    DictationMicButton *m_mic = nullptr;
    QuickNoteField *m_note = nullptr;
    QLabel *m_context = nullptr;
    QLabel *m_placeholder = nullptr;
    QHBoxLayout *m_thumbnails = nullptr;
    QWidget *m_compactKeys = nullptr;
    QWidget *m_compactSend = nullptr;
    QWidget *m_drawerSend = nullptr;
    QWidget *m_compactMarkup = nullptr;
    QWidget *m_drawerMarkup = nullptr;
    QWidget *m_handle = nullptr;
    QWidget *m_drawerSlot = nullptr;
    QWidget *m_drawer = nullptr;
    // The drawer's state as last shown, and how far open it stands (0 to 1).
    std::optional<bool> m_drawerOpen;
    double m_drawerProgress = 0;
    QPointer<QVariantAnimation> m_drawerEasing;
    bool m_reduceMotion = false;
    QuickActionControl *m_control = nullptr;
    int m_noteFocusToken = 0;
    bool m_opaque = false;
};

} // namespace tollix
