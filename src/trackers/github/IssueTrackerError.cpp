#include "trackers/github/IssueTrackerError.h"

namespace tollix {

IssueTrackerError::IssueTrackerError(Kind kind, int status, QString message)
    : m_kind(kind), m_status(status), m_message(std::move(message))
{}

IssueTrackerError IssueTrackerError::notConfigured(const QString &message)
{
    return {Kind::notConfigured, 0, message};
}

IssueTrackerError IssueTrackerError::http(int status, const QString &message)
{
    return {Kind::http, status, message};
}

IssueTrackerError IssueTrackerError::invalidResponse()
{
    return {Kind::invalidResponse, 0, {}};
}

QString IssueTrackerError::description() const
{
    switch (m_kind) {
    case Kind::notConfigured:
        return m_message;
    case Kind::http:
        return QStringLiteral("HTTP ") + QString::number(m_status) + QStringLiteral(": ") +
               m_message;
    case Kind::invalidResponse:
        return QStringLiteral("Unexpected response from the issue tracker.");
    }
    return {};
}

} // namespace tollix
