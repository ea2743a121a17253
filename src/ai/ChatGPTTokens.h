#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tollix {

// What a ChatGPT sign-in leaves behind, kept in the keyring as JSON with
// the field names as keys; the expiry is an ISO 8601 UTC text without a
// fraction of a second.
struct ChatGPTTokens
{
    QString accessToken;
    QString refreshToken;
    QString idToken;
    QDateTime expiresAt;
    std::optional<QString> accountID;
    std::optional<QString> email;

    bool operator==(const ChatGPTTokens &) const = default;

    // now plus seconds, in whole seconds as the stored form keeps it.
    static QDateTime expiryIn(qint64 seconds);

    QByteArray toJson() const;
    // Nothing for any other shape.
    static std::optional<ChatGPTTokens> fromJson(const QByteArray &json);
};

} // namespace tollix
