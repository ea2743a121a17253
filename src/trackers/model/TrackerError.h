#pragma once

#include "platform/errors/Error.h"
#include "platform/net/NetworkError.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// The one failure type of the GitLab, Jira and Linear clients. Each case
// carries what its user-facing text needs; the clients map HTTP statuses to
// cases by their own rules.
class TrackerError : public platform::Error<TrackerError>
{
public:
    enum class Kind {
        notConfigured,
        forbidden,
        notFound,
        rateLimited,
        attachmentTooLarge,
        validation,
        transport,
        invalidResponse,
        unexpected,
        unauthorized,
    };

    // message: a complete sentence that says what to do.
    static TrackerError notConfigured(const QString &message);
    static TrackerError forbidden(const std::optional<QString> &detail = std::nullopt);
    static TrackerError notFound(const std::optional<QString> &detail = std::nullopt);
    static TrackerError rateLimited(std::optional<double> retryAfterSeconds);
    static TrackerError attachmentTooLarge(const QString &filename,
                                           std::optional<qint64> limitBytes);
    static TrackerError validation(const QStringList &messages);
    static TrackerError transport(const NetworkError &error);
    static TrackerError invalidResponse(const QString &text);
    static TrackerError unexpected(int status, const QString &body);
    static TrackerError unauthorized();

    Kind kind() const { return m_kind; }
    // The message, detail, file name, invalid-response text or body of the
    // cases that carry one.
    const std::optional<QString> &text() const { return m_text; }
    const std::optional<double> &retryAfter() const { return m_retryAfter; }
    const std::optional<qint64> &limitBytes() const { return m_limitBytes; }
    const QStringList &messages() const { return m_messages; }
    const std::optional<NetworkError> &networkError() const { return m_networkError; }
    int status() const { return m_status; }

    // The user-facing text.
    QString description() const;

private:
    explicit TrackerError(Kind kind);

    Kind m_kind;
    std::optional<QString> m_text;
    std::optional<double> m_retryAfter;
    std::optional<qint64> m_limitBytes;
    QStringList m_messages;
    std::optional<NetworkError> m_networkError;
    int m_status = 0;
};

} // namespace tollix
