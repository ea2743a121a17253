#pragma once

#include "app/Toast.h"

namespace tollix {

// The kinds of toast, each with its own look, so a caller says what
// happened rather than how the card is dressed. Every toast made here shows
// where the user placed toasts.
class Toasts
{
public:
    explicit Toasts(ToastPosition position) : m_position(position) {}

    // Something done as asked: a green check.
    Toast confirmation(const QString &title, const std::optional<QString> &subtitle,
                       double duration = 1.6) const;
    // Something asked for that cannot be done now, and what stands in the way.
    Toast refusal(const QString &title, const std::optional<QString> &subtitle,
                  const QString &symbol, double duration = 1.6) const;
    // Something that went wrong, with the reason; it stays long enough to read.
    Toast failure(const QString &title, const std::optional<QString> &reason, double duration = 6.0,
                  const QString &symbol = QStringLiteral("exclamationmark.triangle.fill")) const;
    // News in passing, in the caller's colour.
    Toast notice(const QString &title, const std::optional<QString> &subtitle,
                 const QString &symbol, const QColor &tint, double duration = 1.6) const;

private:
    ToastPosition m_position;
};

} // namespace tollix
