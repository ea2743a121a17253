#include "ai/AIProviderError.h"

namespace tollix {

AIProviderError::AIProviderError(Kind kind, int statusCode, QString text)
    : m_kind(kind), m_statusCode(statusCode), m_text(std::move(text))
{}

AIProviderError AIProviderError::missingCredentials(const QString &message)
{
    return {Kind::missingCredentials, 0, message};
}

AIProviderError AIProviderError::http(int statusCode, const QString &body)
{
    return {Kind::http, statusCode, body};
}

AIProviderError AIProviderError::invalidResponse(const QString &detail)
{
    return {Kind::invalidResponse, 0, detail};
}

AIProviderError AIProviderError::modelRefused(const QString &detail)
{
    return {Kind::modelRefused, 0, detail};
}

QString AIProviderError::description() const
{
    switch (m_kind) {
    case Kind::missingCredentials:
        return m_text;
    case Kind::http:
        return QStringLiteral("HTTP %1: ").arg(m_statusCode) + m_text;
    case Kind::invalidResponse:
        return QStringLiteral("Unexpected response: ") + m_text;
    case Kind::modelRefused:
        return QStringLiteral("The model declined: ") + m_text;
    }
    return m_text;
}

} // namespace tollix
