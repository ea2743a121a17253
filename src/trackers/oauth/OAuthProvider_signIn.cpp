#include "trackers/oauth/OAuthProvider.h"

#include "model/CancellationError.h"
#include "trackers/model/TrackerError.h"

#include <QPointer>

#include <memory>

#include "model/Wakeup.h"

namespace tollix {

namespace {

constexpr int verifierLength = 64;
constexpr int stateLength = 32;

// Waits for the browser; returns the URL it came back on.
QCoro::Task<QUrl> browserCallback(QString name, QString callbackPath, bool loopback, QString state,
                                  OAuthSignInOptions options, QString *redirectURI,
                                  std::function<QUrl(const QString &)> pageFor)
{
    options.cancellation.throwIfCancelled();
    // Resumed from inside the waiter's own signal: it may only go once that returns.
    const std::unique_ptr<platform::BrowserSignIn, void (*)(platform::BrowserSignIn *)> owner(
        new platform::BrowserSignIn(std::move(callbackPath)),
        [](platform::BrowserSignIn *waiter) { waiter->deleteLater(); });
    platform::BrowserSignIn &waiter = *owner;
    const QString unopened = QStringLiteral("The system didn't open the ") + name +
                             QStringLiteral(" sign-in window. Try again.");
    if (!loopback)
        waiter.useCustomScheme();
    else if (!waiter.listen())
        throw TrackerError::notConfigured(unopened);
    waiter.expectState(state);
    *redirectURI = waiter.redirectURI();
    QPointer<platform::BrowserSignIn> guard(&waiter);
    const CancellationToken::Subscription subscription = options.cancellation.onCancel([guard] {
        if (guard)
            guard->cancel();
    });
    Wakeup finished;
    QObject::connect(&waiter, &platform::BrowserSignIn::finished, &waiter,
                     [&finished] { finished.wake(); });
    waiter.start(pageFor(*redirectURI), options.opener, options.timeout);
    if (waiter.outcome() == platform::BrowserSignIn::Outcome::waiting)
        co_await finished.wait();
    switch (waiter.outcome()) {
    case platform::BrowserSignIn::Outcome::redirected:
        co_return waiter.callbackURL();
    case platform::BrowserSignIn::Outcome::browserFailed:
        throw TrackerError::notConfigured(unopened);
    case platform::BrowserSignIn::Outcome::timedOut:
        throw TrackerError::notConfigured(
            name + QStringLiteral(" didn't send the sign-in back in time. Sign in again."));
    case platform::BrowserSignIn::Outcome::cancelled:
    case platform::BrowserSignIn::Outcome::waiting:
        break;
    }
    throw CancellationError();
}

} // namespace

QCoro::Task<OAuthGrant> OAuthProvider::signIn(TrackerHTTP http, OAuthSignInOptions options) const
{
    return signInWith(*this, std::move(http), std::move(options));
}

QCoro::Task<OAuthGrant> signInWith(OAuthProvider provider, TrackerHTTP http,
                                   OAuthSignInOptions options)
{
    const QString name = provider.name;
    const QString callbackName = provider.callbackName;
    const bool usesPKCE = provider.usesPKCE;
    const bool loopback = provider.loopbackRedirect;
    const QString verifier = randomURLSafeString(verifierLength);
    const QString state = randomURLSafeString(stateLength);
    const std::optional<QString> challenge =
        usesPKCE ? std::optional<QString>(pkceChallenge(verifier)) : std::nullopt;
    QString redirectURI;
    const OAuthProvider self = provider;
    // Arguments of awaited calls are named first: the compiler mishandles
    // temporaries inside co_await expressions.
    const QString callbackPath = QStringLiteral("/oauth/") + callbackName;
    const std::function<QUrl(const QString &)> pageFor = [self, state,
                                                          challenge](const QString &redirect) {
        return self.authorizationURL(redirect, state, challenge);
    };
    const QUrl callback = co_await browserCallback(name, callbackPath, loopback, state, options,
                                                   &redirectURI, pageFor);
    const OAuthCallbackResult result = parseOAuthCallback(callback, redirectURI, state);
    if (result.kind == OAuthCallbackResult::Kind::error)
        throw TrackerError::notConfigured(name + QStringLiteral(" didn't connect Tollix: ") +
                                          result.text);
    if (result.kind == OAuthCallbackResult::Kind::invalid)
        throw TrackerError::notConfigured(
            name + QStringLiteral(" sent the sign-in back without an answer Tollix asked for. "
                                  "Sign in again."));
    const QDateTime now = (options.clock ? *options.clock : platform::Clock::system()).now();
    QMap<QString, QString> parameters{
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code"), result.text},
        {QStringLiteral("redirect_uri"), redirectURI},
    };
    if (usesPKCE)
        parameters.insert(QStringLiteral("code_verifier"), verifier);
    HttpRequest request = provider.tokenRequest(std::move(parameters));
    const std::optional<OAuthGrant> noPrevious;
    co_return co_await requestGrantWith(provider, std::move(request), std::move(http), noPrevious,
                                        now);
}

} // namespace tollix
