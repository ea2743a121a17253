#include "ai/ChatGPTAuthError.h"

namespace tollix {

ChatGPTAuthError ChatGPTAuthError::flowFailed(const QString &message)
{
    return {Kind::flowFailed, QStringLiteral("Sign-in failed: ") + message};
}

ChatGPTAuthError ChatGPTAuthError::portBusy(int port)
{
    return {Kind::portBusy,
            QStringLiteral("Port %1 is in use by another app – close it and try again.").arg(port)};
}

ChatGPTAuthError ChatGPTAuthError::notSignedIn()
{
    return {Kind::notSignedIn,
            QStringLiteral("Not signed in with ChatGPT. Sign in under Settings → AI.")};
}

ChatGPTAuthError ChatGPTAuthError::notSetUp()
{
    return {Kind::notSetUp,
            QStringLiteral("ChatGPT sign-in isn't set up on this computer: its registration is "
                           "missing from the OAuth configuration file.")};
}

} // namespace tollix
