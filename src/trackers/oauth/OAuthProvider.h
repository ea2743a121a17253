#pragma once

#include "model/CancellationToken.h"
#include "platform/auth/BrowserSignIn.h"
#include "platform/clock/Clock.h"
#include "platform/net/HttpRequest.h"
#include "trackers/model/TrackerHTTP.h"
#include "trackers/oauth/OAuthGrant.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <utility>

namespace tollix {

// How a sign-in reaches the browser and how long it waits for it.
struct OAuthSignInOptions
{
    platform::BrowserOpener opener = platform::systemBrowserOpener();
    std::chrono::milliseconds timeout{std::chrono::minutes(10)};
    // Cancelling ends the wait with CancellationError.
    CancellationToken cancellation;
    const platform::Clock *clock = nullptr;
};

// Where the hosted services take sign-ins; tests point them at loopback.
struct OAuthEndpoints
{
    QUrl linearWeb{QStringLiteral("https://linear.app")};
    QUrl linearAPI{QStringLiteral("https://api.linear.app")};
    QUrl gitLab{QStringLiteral("https://gitlab.com")};
    QUrl atlassianAuth{QStringLiteral("https://auth.atlassian.com")};
    QString atlassianAudience = QStringLiteral("api.atlassian.com");
};

// One authorization-code provider: where to send the user and where to
// exchange and refresh tokens. No client secret is built in; the Jira one
// comes from the configuration file with the client ids.
struct OAuthProvider
{
    enum class TokenBody { form, json };

    QString name;
    QUrl authorizeURL;
    QUrl tokenURL;
    QString clientID;
    std::optional<QString> clientSecret;
    QStringList scopes;
    QString scopeSeparator;
    bool usesPKCE = true;
    TokenBody tokenBody = TokenBody::form;
    QList<std::pair<QString, QString>> extraAuthorizeItems;
    QString callbackName;
    // Whether the provider takes a redirect to a loopback address; the
    // others come back as "tollix://oauth/" and the callback name.
    bool loopbackRedirect = true;

    static OAuthProvider linear(const QString &clientID, const OAuthEndpoints &endpoints = {});
    static OAuthProvider gitLab(const QString &clientID, const OAuthEndpoints &endpoints = {});
    static OAuthProvider jira(const QString &clientID, const QString &clientSecret,
                              const OAuthEndpoints &endpoints = {});

    // The whole authorization-code flow: opens the provider's page in the
    // browser with a fresh state (and PKCE verifier), takes the redirect on
    // a loopback listener, checks it and exchanges the code. Stores nothing.
    // Throws TrackerError (notConfigured with a sentence naming the tracker)
    // and CancellationError.
    QCoro::Task<OAuthGrant> signIn(TrackerHTTP http, OAuthSignInOptions options = {}) const;

    // The page to open, with the standard items, the PKCE challenge when the
    // provider uses one, then the provider's extra items.
    QUrl authorizationURL(const QString &redirectURI, const QString &state,
                          const std::optional<QString> &codeChallenge) const;
    // A POST to the token endpoint with client_id (and client_secret) added.
    HttpRequest tokenRequest(QMap<QString, QString> parameters) const;
    // Sends a token request and reads the grant. previous is the grant being
    // refreshed (absent during sign-in); the expiry counts from now. Throws
    // TrackerError: notConfigured when the provider refused, and the HTTP
    // layer's errors.
    QCoro::Task<OAuthGrant> requestGrant(HttpRequest request, TrackerHTTP http,
                                         std::optional<OAuthGrant> previous, QDateTime now) const;
    // The refresh_token grant; a grant without a refresh token comes back as
    // it is, without a request.
    QCoro::Task<OAuthGrant> refresh(OAuthGrant grant, TrackerHTTP http,
                                    const platform::Clock *clock = nullptr) const;
};

QCoro::Task<OAuthGrant> requestGrantWith(OAuthProvider provider, HttpRequest request,
                                         TrackerHTTP http, std::optional<OAuthGrant> previous,
                                         QDateTime now);
QCoro::Task<OAuthGrant> refreshWith(OAuthProvider provider, OAuthGrant grant, TrackerHTTP http,
                                    const platform::Clock *clock);
QCoro::Task<OAuthGrant> signInWith(OAuthProvider provider, TrackerHTTP http,
                                   OAuthSignInOptions options);

// The outcome of checking the URL a sign-in came back on.
struct OAuthCallbackResult
{
    enum class Kind { code, error, invalid };
    Kind kind = Kind::invalid;
    // The code, or the provider's error text.
    QString text;

    bool operator==(const OAuthCallbackResult &) const = default;
};

// key=value pairs sorted by key, values percent-encoded outside RFC 3986's
// unreserved characters, joined with "&".
QString formURLEncoded(const QMap<QString, QString> &parameters);
// RFC 7636 S256: Base64url of the verifier's SHA-256, without padding.
QString pkceChallenge(const QString &verifier);
// Random characters from the Base64url alphabet, from the system's source.
QString randomURLSafeString(int length);
// The state is checked before anything else is read, so an error answer
// with the wrong state is invalid too.
OAuthCallbackResult parseOAuthCallback(const QUrl &url, const QString &expectedRedirect,
                                       const QString &state);

} // namespace tollix
