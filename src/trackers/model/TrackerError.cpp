#include "trackers/model/TrackerError.h"

#include "model/TextCut.h"
#include "model/TimeFormat.h"

#include <QLocale>

#include <cmath>

namespace tollix {

namespace {

QString detailSuffix(const std::optional<QString> &detail)
{
    if (!detail || detail->isEmpty())
        return {};
    return QStringLiteral(" (") + *detail + u')';
}

QString waitText(double seconds)
{
    const qint64 whole = TimeFormat::clampedWholeSeconds(std::ceil(seconds));
    if (whole > 89)
        return QString::number(whole / 60 + (whole % 60 != 0 ? 1 : 0)) + QStringLiteral(" minutes");
    return QString::number(whole) + QStringLiteral(" seconds");
}

QString rateLimitText(const std::optional<double> &retryAfter)
{
    if (!retryAfter || !std::isfinite(*retryAfter) || *retryAfter <= 0)
        return QStringLiteral("The tracker is rate-limiting requests. Try again in a minute.");
    return QStringLiteral("The tracker is rate-limiting requests. Try again in ") +
           waitText(*retryAfter) + u'.';
}

QString tooLargeText(const QString &filename, const std::optional<qint64> &limit)
{
    if (!limit)
        return filename + QStringLiteral(" is larger than the tracker accepts.");
    const QString size = QLocale().formattedDataSize(*limit, 1, QLocale::DataSizeSIFormat);
    return filename + QStringLiteral(" is larger than the tracker's ") + size +
           QStringLiteral(" upload limit.");
}

QString unexpectedText(int status, const QString &body)
{
    const QString trimmed = body.trimmed();
    QString text = QStringLiteral("The tracker answered HTTP ") + QString::number(status);
    if (trimmed.isEmpty())
        return text + u'.';
    return text + QStringLiteral(": ") + leadingCharacters(trimmed, 300);
}

} // namespace

TrackerError::TrackerError(Kind kind) : m_kind(kind) {}

TrackerError TrackerError::notConfigured(const QString &message)
{
    TrackerError error(Kind::notConfigured);
    error.m_text = message;
    return error;
}

TrackerError TrackerError::forbidden(const std::optional<QString> &detail)
{
    TrackerError error(Kind::forbidden);
    error.m_text = detail;
    return error;
}

TrackerError TrackerError::notFound(const std::optional<QString> &detail)
{
    TrackerError error(Kind::notFound);
    error.m_text = detail;
    return error;
}

TrackerError TrackerError::rateLimited(std::optional<double> retryAfterSeconds)
{
    TrackerError error(Kind::rateLimited);
    error.m_retryAfter = retryAfterSeconds;
    return error;
}

TrackerError TrackerError::attachmentTooLarge(const QString &filename,
                                              std::optional<qint64> limitBytes)
{
    TrackerError error(Kind::attachmentTooLarge);
    error.m_text = filename;
    error.m_limitBytes = limitBytes;
    return error;
}

TrackerError TrackerError::validation(const QStringList &messages)
{
    TrackerError error(Kind::validation);
    error.m_messages = messages;
    return error;
}

TrackerError TrackerError::transport(const NetworkError &networkError)
{
    TrackerError error(Kind::transport);
    error.m_networkError = networkError;
    return error;
}

TrackerError TrackerError::invalidResponse(const QString &text)
{
    TrackerError error(Kind::invalidResponse);
    error.m_text = text;
    return error;
}

TrackerError TrackerError::unexpected(int status, const QString &body)
{
    TrackerError error(Kind::unexpected);
    error.m_status = status;
    error.m_text = body;
    return error;
}

TrackerError TrackerError::unauthorized()
{
    return TrackerError(Kind::unauthorized);
}

QString TrackerError::description() const
{
    switch (m_kind) {
    case Kind::notConfigured:
        return m_text.value_or(QString());
    case Kind::forbidden:
        return QStringLiteral("The token doesn't have permission for this.") + detailSuffix(m_text);
    case Kind::notFound:
        return QStringLiteral("Not found — it may not exist, or this token can't see it.") +
               detailSuffix(m_text);
    case Kind::rateLimited:
        return rateLimitText(m_retryAfter);
    case Kind::attachmentTooLarge:
        return tooLargeText(m_text.value_or(QString()), m_limitBytes);
    case Kind::validation:
        if (m_messages.isEmpty())
            return QStringLiteral("The tracker rejected the issue.");
        return m_messages.join(u'\n');
    case Kind::transport:
        return QStringLiteral("Couldn't reach the tracker: ") +
               (m_networkError ? m_networkError->description() : QString());
    case Kind::invalidResponse:
        return QStringLiteral("Unexpected response from the tracker: ") +
               m_text.value_or(QString());
    case Kind::unexpected:
        return unexpectedText(m_status, m_text.value_or(QString()));
    case Kind::unauthorized:
        return QStringLiteral("The tracker no longer accepts Tollix's connection. It may have "
                              "been revoked or expired — connect the tracker again under Issues.");
    }
    return {};
}

} // namespace tollix
