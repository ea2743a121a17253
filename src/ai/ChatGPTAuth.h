#pragma once

#include "ai/ChatGPTAccountSetup.h"
#include "ai/ChatGPTTokens.h"

#include <QDateTime>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace tollix {

// The ChatGPT sign-in's tokens in the keyring, kept usable: a record more
// than five minutes from expiry is used as it is, an older one is refreshed
// at the sign-in service's token endpoint first.
class ChatGPTAuth
{
public:
    // Refreshed this long before the access token expires.
    static constexpr qint64 refreshMarginSeconds = 300;
    // When a token answer names no lifetime.
    static constexpr qint64 defaultLifetimeSeconds = 3600;

    // The stored record; nothing when there is none or it does not decode.
    // Blocks on the keyring: never on the main thread.
    static std::optional<ChatGPTTokens> storedTokens();
    // Stores the record. Throws KeychainStore::KeychainError when the keyring
    // refuses. Blocks on the keyring: never on the main thread.
    static void storeTokens(const ChatGPTTokens &tokens);
    // The same two on the thread pool, for a caller that must not wait on
    // the keyring; a refused store ends the future with its KeychainError.
    static QFuture<std::optional<ChatGPTTokens>> storedTokensInBackground();
    static QFuture<void> storeTokensInBackground(const ChatGPTTokens &tokens);

    // A record usable at now, refreshed and stored when it was not. Calls
    // that meet while a refresh runs share it, so two analyses never send
    // two refresh grants. Main thread; the keyring is read and written on
    // the thread pool. Throws ChatGPTAuthError (notSignedIn,
    // notSetUp, flowFailed when the service refuses the refresh; the stored
    // record then stays as it was) or the network's and JSON's own errors.
    static QCoro::Task<ChatGPTTokens> validTokens(ChatGPTAccountSetup setup, QDateTime now);

    // The seconds a token answer's "expires_in" gives, held to a range that
    // a date can take; defaultLifetimeSeconds when it gives no number.
    static qint64 lifetimeSeconds(const QJsonObject &tokenAnswer);
    // The claims of a JSON Web Token, unchecked; empty when it is not one.
    static QJsonObject jwtClaims(const QString &token);
    // The "chatgpt_account_id" text of a claim object.
    static std::optional<QString> chatgptAccountID(const QJsonValue &claim);
    // length characters of A-Z, a-z, 0-9, "-" and "_", from the system's
    // secure random source.
    static QString randomURLSafeString(int length);
    // "key=value" per field, values percent-encoded except letters and
    // digits; the caller joins them with "&".
    static QStringList formURLEncoded(const QList<std::pair<QString, QString>> &fields);

    ChatGPTAuth() = delete;

private:
    static QCoro::Task<ChatGPTTokens> refresh(ChatGPTAccountSetup setup, ChatGPTTokens stored);
};

} // namespace tollix
