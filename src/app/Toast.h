#pragma once

#include "model/ToastPosition.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace tollix {

// One transient card: what happened, and at most one thing to do about it.
struct Toast
{
    QString title;
    std::optional<QString> subtitle;
    // A system symbol name ("checkmark.circle.fill", "mic.slash").
    QString symbol;
    QColor tint;
    ToastPosition position = ToastPosition::topCenter;
    std::optional<QString> actionTitle;
    std::function<void()> action;
    double duration = 2.0;

    // A button only when both its title and its action are given.
    bool hasAction() const { return actionTitle.has_value() && bool(action); }

    // The same toast with a button.
    Toast withAction(const QString &title, std::function<void()> run) const
    {
        Toast toast = *this;
        toast.actionTitle = title;
        toast.action = std::move(run);
        return toast;
    }
};

// Whatever shows toasts: the presenter on screen, a recorder in tests.
class ToastSink
{
public:
    virtual ~ToastSink() = default;
    // Shows toast in place of the one on screen.
    virtual void show(const Toast &toast) = 0;
};

} // namespace tollix
