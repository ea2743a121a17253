#pragma once

#include "app/Toast.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

namespace platform {
class ScheduledCall;
class TimerSource;
} // namespace platform

// Shows toasts in one floating panel near a screen edge, on the screen under
// the pointer and clear of the application's other floating windows: always
// on top, never taking the focus, placed before it shows, faded in, and
// faded out after the toast's duration. The newest toast replaces the one shown.
// A toast without a button lets every click through to what lies below; one
// with a button takes clicks on the button only. Main thread.
class ToastPresenter final : public QObject, public ToastSink
{
    Q_OBJECT

public:
    explicit ToastPresenter(platform::TimerSource &timers, QObject *parent = nullptr);
    ~ToastPresenter() override;

    void show(const Toast &toast) override;
    // Fades the toast out; nothing when none is shown.
    void hide();

    // A rectangle in root coordinates that toasts keep clear of (the capture
    // bar's, while it shows), read at every show.
    std::function<std::optional<QRect>()> avoidRectProvider;
    // The frames of the application's open floating windows, which toasts
    // keep clear of too, read at every show; by default the visible tool
    // windows of the application.
    std::function<QList<QRect>()> floatingFramesProvider;

    // The panel, made by the first toast and then kept.
    QWidget *panel() const { return m_panel; }
    // The current toast's button, when it has one.
    QPushButton *actionButton() const { return m_button; }

private:
    void ensurePanel();
    void setInputShape(bool hasAction);
    void fade(double to, double seconds);

    platform::TimerSource &m_timers;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_card;
    QPointer<QPushButton> m_button;
    QPointer<QPropertyAnimation> m_fade;
    std::shared_ptr<platform::ScheduledCall> m_hideCall;
};

} // namespace tollix
