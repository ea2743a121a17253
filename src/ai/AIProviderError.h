#pragma once

#include "platform/errors/Error.h"

#include <QString>

namespace tollix {

// A provider's failure, with the text the user sees. A QException, so it
// keeps its type across QFuture boundaries.
class AIProviderError : public platform::Error<AIProviderError>
{
public:
    enum class Kind { missingCredentials, http, invalidResponse, modelRefused };

    // The message is shown unchanged.
    static AIProviderError missingCredentials(const QString &message);
    // "HTTP <code>: <body>".
    static AIProviderError http(int statusCode, const QString &body);
    // "Unexpected response: <detail>".
    static AIProviderError invalidResponse(const QString &detail);
    // "The model declined: <detail>".
    static AIProviderError modelRefused(const QString &detail);

    Kind kind() const { return m_kind; }
    // The HTTP status of an http error; 0 for the other kinds.
    int statusCode() const { return m_statusCode; }
    // The message, body or detail the error carries.
    const QString &text() const { return m_text; }
    QString description() const;

    bool operator==(const AIProviderError &other) const
    {
        return m_kind == other.m_kind && m_statusCode == other.m_statusCode &&
               m_text == other.m_text;
    }

private:
    AIProviderError(Kind kind, int statusCode, QString text);

    Kind m_kind;
    int m_statusCode;
    QString m_text;
};

} // namespace tollix
