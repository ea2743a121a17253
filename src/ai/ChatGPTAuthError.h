#pragma once

#include "platform/errors/Error.h"

#include <QString>

namespace tollix {

// Why a ChatGPT sign-in or its refresh failed, in the words the user sees.
class ChatGPTAuthError : public platform::Error<ChatGPTAuthError>
{
public:
    enum class Kind { flowFailed, portBusy, notSignedIn, notSetUp };

    // "Sign-in failed: " and the message.
    static ChatGPTAuthError flowFailed(const QString &message);
    static ChatGPTAuthError portBusy(int port);
    static ChatGPTAuthError notSignedIn();
    // The OAuth configuration file has no ChatGPT registration.
    static ChatGPTAuthError notSetUp();

    Kind kind() const { return m_kind; }
    QString description() const { return m_text; }

private:
    ChatGPTAuthError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    QString m_text;
};

} // namespace tollix
