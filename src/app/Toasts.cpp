#include "app/Toasts.h"

#include "model/HexColor.h"

namespace tollix {

Toast Toasts::confirmation(const QString &title, const std::optional<QString> &subtitle,
                           double duration) const
{
    return notice(title, subtitle, QStringLiteral("checkmark.circle.fill"), systemGreen(),
                  duration);
}

Toast Toasts::refusal(const QString &title, const std::optional<QString> &subtitle,
                      const QString &symbol, double duration) const
{
    return notice(title, subtitle, symbol, systemOrange(), duration);
}

Toast Toasts::failure(const QString &title, const std::optional<QString> &reason, double duration,
                      const QString &symbol) const
{
    return notice(title, reason, symbol, systemOrange(), duration);
}

Toast Toasts::notice(const QString &title, const std::optional<QString> &subtitle,
                     const QString &symbol, const QColor &tint, double duration) const
{
    Toast toast;
    toast.title = title;
    toast.subtitle = subtitle;
    toast.symbol = symbol;
    toast.tint = tint;
    toast.position = m_position;
    toast.duration = duration;
    return toast;
}

} // namespace tollix
