#pragma once

#include "ui/notch/NotchPanelWindow.h"
#include "ui/notch/NotchReviewModel.h"
#include "ui/notch/NotchUIState.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

namespace platform {
class ScheduledCall;
class TimerSource;
class Clock;
} // namespace platform

// The review bar at the top centre of the primary screen: a small strip
// that grows into the review panel while the pointer is over it and shrinks
// 0.22 s after the pointer left, unless the user is typing there or a
// confirmation is open. It shows itself while the setting allows it and
// analysis can run, and follows the screens. One per process, made at
// launch; nothing else drives it.
class NotchReviewBar : public QObject
{
    Q_OBJECT

public:
    static constexpr double collapseDelay = 0.22;
    static constexpr double resizeSeconds = 0.24;

    enum class State { hidden, collapsed, expanded };

    struct Environment
    {
        platform::TimerSource *timers = nullptr;
        const platform::Clock *clock = nullptr;
        // The screens in root coordinates, the primary first.
        std::function<QList<QRectF>()> screens;
        // The pointer's root position now.
        std::function<QPointF()> pointer;
        // Size changes are animated.
        bool animate = true;
    };

    NotchReviewBar(const NotchReviewModel::Collaborators &model, Environment environment,
                   QObject *parent = nullptr);
    ~NotchReviewBar() override;

    // The real screens, pointer, clock and timers.
    static Environment systemEnvironment();

    NotchUIState &ui() { return m_ui; }
    State state() const;
    NotchPanelWindow *panel() const { return m_panel; }
    // Where the bar is (or is moving to) in root coordinates, while shown.
    std::optional<QRectF> frame() const;

    // Shows, places or hides the bar as the setting, the analysis and the
    // screens say now.
    void refresh();
    // The pointer entered (true) or left (false) the bar.
    void hoverChanged(bool inside);
    // The panel stopped typing or closed its confirmation: collapses when
    // the pointer has meanwhile left.
    void editingEnded();

private:
    bool shouldShow() const;
    std::optional<QRectF> notchScreen() const;
    void buildPanel(const QRectF &screen);
    void applyLayout(bool expanded, bool animated, std::optional<QRectF> screen);
    void setExpanded(bool expanded);
    void hidePanel();
    void scheduleRefresh();

    NotchReviewModel::Collaborators m_model;
    Environment m_env;
    NotchUIState m_ui;
    QPointer<NotchPanelWindow> m_panel;
    std::shared_ptr<platform::ScheduledCall> m_collapseWork;
    std::optional<QRectF> m_frame;
    bool m_refreshQueued = false;
};

} // namespace tollix
