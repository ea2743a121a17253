#pragma once

#include "ui/notch/NotchReviewModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPropertyAnimation;

namespace tollix {

class NotchReviewView;
class NotchUIState;

namespace platform {
class Clock;
}

// The review bar's window: frameless, above other windows, placed exactly
// where the bar says (the window manager does not move it), taking the
// keyboard only when one of its text fields is clicked. Reports the
// pointer entering and leaving.
class NotchPanelWindow final : public QWidget
{
    Q_OBJECT

public:
    NotchPanelWindow(const NotchReviewModel::Collaborators &model, NotchUIState &ui,
                     const platform::Clock &clock, std::function<void(bool inside)> onHoverChange,
                     QWidget *parent = nullptr);
    ~NotchPanelWindow() override;

    NotchReviewView *view() const { return m_view; }
    void setExpandedLook(bool expanded);
    void moveTo(const QRect &frame, bool animated, double seconds);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NotchReviewView *m_view = nullptr;
    std::function<void(bool)> m_onHoverChange;
    QPointer<QPropertyAnimation> m_animation;
};

} // namespace tollix
