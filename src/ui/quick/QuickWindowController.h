#pragma once

#include "app/marking/QuickCaptureState.h"
#include "app/ports/QuickWindowActions.h"
#include "model/ToastPosition.h"
#include "platform/clock/TimerSource.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QClipboard;
class QKeyEvent;
class QWidget;

namespace tollix {

class QuickWindowView;

// Shows the quick capture window after a mark and takes it away again.
// Every way out commits the window's state at most once: send commits the
// chosen outcome, dismiss and quitting commit it as saved for later. While open, the
// window conceals the capture bar, reads its own keys (dictation, the
// microphone menu, pasting pictures, Esc) and closes its fix-target menu on
// clicks elsewhere. It takes the keyboard when it opens and hands it back
// to the window that had it when it closes.
class QuickWindowController final : public QObject
{
    Q_OBJECT

public:
    // What the window needs of the rest of the application; each may be
    // empty, and then that part is skipped.
    struct Environment
    {
        // The visible capture bar's frame on screen.
        std::function<std::optional<QRect>()> captureBarFrame;
        std::function<void(bool concealed)> concealCaptureBar;
        // The frames of the Latest panel while it hangs under the tray.
        std::function<QList<QRect>()> latestPanelFrames;
        // The visible frame of the screen under the pointer.
        std::function<std::optional<QRect>()> pointerScreen;
        std::function<bool()> reduceMotion;
        // Fades and grows need a compositor; without one the window shows
        // and hides at once.
        std::function<bool()> hasCompositor;
        std::function<bool()> isMarkupStripOpen;
        std::function<void(const FixTarget &)> rememberFixTarget;
        std::function<void(const QString &name)> playSound;
        QClipboard *clipboard = nullptr;
        platform::TimerSource *timers = nullptr;
    };

    explicit QuickWindowController(Environment environment, QObject *parent = nullptr);
    ~QuickWindowController() override;

    // The capture bar: its frame while visible, and hiding it while the
    // window is open. Without it the window goes where toasts appear.
    void setCaptureBar(std::function<std::optional<QRect>()> frame,
                       std::function<void(bool concealed)> conceal)
    {
        m_env.captureBarFrame = std::move(frame);
        m_env.concealCaptureBar = std::move(conceal);
    }

    // Opens the window for state; an open window is sent first.
    void show(std::unique_ptr<QuickCaptureState> state, ToastPosition position,
              QuickWindowActions actions);
    // Commits the chosen outcome once and closes at once. A running
    // dictation is stopped first and its transcript kept in the note.
    void send();
    // Sends only while the window shows that capture.
    void sendIfShowing(const QUuid &bugID);
    // Commits once as saved for later, keeping a running dictation's text,
    // and closes.
    void dismiss();
    // Tollix is quitting: commits once as dismiss does (nothing the user
    // did not send goes anywhere), keeping the note and a running
    // dictation's text, and closes at once.
    void commitForQuit();
    // Takes the window away without committing.
    void close();

    // The view's send: while dictating, dictation ends and the capture is
    // sent once the transcript is in the note.
    void viewSend();
    // The view's dismiss: closes an open fix-target menu only.
    void viewDismiss();

    bool isOpen() const { return m_panel != nullptr; }
    QWidget *panel() const { return m_panel; }
    QuickWindowView *view() const;
    QWidget *menuPanel() const { return m_menuPanel; }
    QuickCaptureState *state() const { return m_state.get(); }
    bool isClosing() const { return m_isClosing; }

    void openFixMenu(const QRect &anchor);
    void closeFixMenu();
    void toggleFixMenu(const QRect &anchor);
    // Re-applies the project's defaults after the active project changed.
    void activeProjectChanged();
    // Pastes the clipboard's picture into the window; false when it holds
    // text or no picture (the note pastes then).
    bool pasteImage();
    // Re-applies the shift that keeps clear of the Latest panel.
    void reAvoid();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Commits the window's state as saved for later unless it was
    // committed already; whether it committed now.
    bool commitSavedForLater();
    bool handleKey(QKeyEvent *event);
    void queueRefit();
    void refit();
    void trackState();
    void openMarkupStrip(const QRect &keyRect);
    void pollMarkupStrip();
    void finishClose();
    QRectF visibleFrame() const;

    Environment m_env;
    QPointer<QWidget> m_panel;
    QPointer<QuickWindowView> m_view;
    QPointer<QWidget> m_menuPanel;
    std::unique_ptr<QuickCaptureState> m_state;
    std::optional<QuickWindowActions> m_actions;
    bool m_isClosing = false;
    bool m_refitQueued = false;
    qreal m_avoidShift = 0;
    std::optional<std::uint32_t> m_previousFocus;
    std::shared_ptr<platform::ScheduledCall> m_markupPoll;
};

} // namespace tollix
