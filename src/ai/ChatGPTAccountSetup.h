#pragma once

#include <QByteArray>
#include <QString>

namespace tollix {

// Where the ChatGPT account sign-in and back end are reached, and as which
// client. Nothing of it is built into the program: it comes from the OAuth
// configuration file (platform::oauthAppsFilePath()), whose string members
// "chatgptClientID", "chatgptAuthorizeURL", "chatgptTokenURL",
// "chatgptRedirectURI", "chatgptBackendURL", and optionally
// "chatgptOriginator" and "chatgptAccountClaim" it reads. Without the first
// five the ChatGPT account is not set up, and the choice says so.
struct ChatGPTAccountSetup
{
    QString clientID;
    QString authorizeURL;
    QString tokenURL;
    // The loopback address the browser comes back to; its port is where the
    // sign-in listens.
    QString redirectURI;
    // The back end's base; its responses and models endpoints hang below.
    QString backendURL;
    // Sent as the "originator" header and query item when set.
    QString originator;
    // The token claim (an object) that holds "chatgpt_account_id".
    QString accountClaim;

    bool operator==(const ChatGPTAccountSetup &) const = default;

    bool isConfigured() const;

    // Values are trimmed; anything unreadable counts as unset.
    static ChatGPTAccountSetup fromJson(const QByteArray &json);
    // The process-wide setup, read from the file on first use.
    static const ChatGPTAccountSetup &current();
};

} // namespace tollix
