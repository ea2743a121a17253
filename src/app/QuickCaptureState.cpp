#include "app/QuickCaptureState.h"

namespace tollix {

QString QuickCaptureState::contextLine(const std::optional<QString> &title,
                                       const std::optional<QString> &second)
{
    QString first = title.value_or(QString()).trimmed();
    if (first.endsWith(QLatin1Char(')'))) {
        const qsizetype open = first.lastIndexOf(QStringLiteral(" ("));
        if (open >= 0)
            first = first.left(open);
    }
    QStringList parts;
    for (const QString &part : {first, second.value_or(QString())}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.isEmpty() ? QStringLiteral("Recording") : parts.join(QStringLiteral(" · "));
}

} // namespace tollix
