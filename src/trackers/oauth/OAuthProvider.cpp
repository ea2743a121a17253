#include "trackers/oauth/OAuthProvider.h"

#include "platform/net/TokenLifetime.h"
#include "trackers/model/TrackerError.h"
#include "trackers/model/UntypedJson.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <cmath>

namespace tollix {

namespace {

QUrl withPath(QUrl base, const QString &path)
{
    base.setPath(path);
    return base;
}

QString queryValue(const QList<std::pair<QString, QString>> &items, const QString &name)
{
    for (const auto &[key, value] : items) {
        if (key == name)
            return value;
    }
    return {};
}

bool hasQueryItem(const QList<std::pair<QString, QString>> &items, const QString &name)
{
    for (const auto &item : items) {
        if (item.first == name)
            return !item.second.isEmpty();
    }
    return false;
}

std::optional<double> lifetime(const QJsonObject &answer)
{
    const QJsonValue value = answer.value(QStringLiteral("expires_in"));
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const QString text = value.toString();
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    const double seconds = text.toDouble(&ok);
    return ok ? std::optional<double>(seconds) : std::nullopt;
}

} // namespace

OAuthProvider OAuthProvider::linear(const QString &clientID, const OAuthEndpoints &endpoints)
{
    return {QStringLiteral("Linear"),
            withPath(endpoints.linearWeb, QStringLiteral("/oauth/authorize")),
            withPath(endpoints.linearAPI, QStringLiteral("/oauth/token")),
            clientID,
            std::nullopt,
            {QStringLiteral("read"), QStringLiteral("write")},
            QStringLiteral(","),
            true,
            TokenBody::form,
            {},
            QStringLiteral("linear")};
}

OAuthProvider OAuthProvider::gitLab(const QString &clientID, const OAuthEndpoints &endpoints)
{
    return {QStringLiteral("GitLab"),
            withPath(endpoints.gitLab, QStringLiteral("/oauth/authorize")),
            withPath(endpoints.gitLab, QStringLiteral("/oauth/token")),
            clientID,
            std::nullopt,
            {QStringLiteral("api")},
            QStringLiteral(" "),
            true,
            TokenBody::form,
            {},
            QStringLiteral("gitlab")};
}

OAuthProvider OAuthProvider::jira(const QString &clientID, const QString &clientSecret,
                                  const OAuthEndpoints &endpoints)
{
    return {QStringLiteral("Jira"),
            withPath(endpoints.atlassianAuth, QStringLiteral("/authorize")),
            withPath(endpoints.atlassianAuth, QStringLiteral("/oauth/token")),
            clientID,
            clientSecret,
            {QStringLiteral("read:jira-work"), QStringLiteral("write:jira-work"),
             QStringLiteral("read:jira-user"), QStringLiteral("offline_access")},
            QStringLiteral(" "),
            false,
            TokenBody::json,
            {{QStringLiteral("audience"), endpoints.atlassianAudience},
             {QStringLiteral("prompt"), QStringLiteral("consent")}},
            QStringLiteral("jira"),
            false};
}

QUrl OAuthProvider::authorizationURL(const QString &redirectURI, const QString &state,
                                     const std::optional<QString> &codeChallenge) const
{
    QList<std::pair<QString, QString>> items{
        {QStringLiteral("client_id"), clientID},
        {QStringLiteral("redirect_uri"), redirectURI},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), scopes.join(scopeSeparator)},
        {QStringLiteral("state"), state},
    };
    if (usesPKCE && codeChallenge) {
        items.append({QStringLiteral("code_challenge"), *codeChallenge});
        items.append({QStringLiteral("code_challenge_method"), QStringLiteral("S256")});
    }
    items.append(extraAuthorizeItems);
    QStringList pairs;
    for (const auto &[name, value] : items) {
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(name, ":/,")) + u'=' +
                     QString::fromLatin1(QUrl::toPercentEncoding(value, ":/,")));
    }
    QUrl url = authorizeURL;
    url.setQuery(pairs.join(u'&'), QUrl::StrictMode);
    return url.isValid() ? url : authorizeURL;
}

HttpRequest OAuthProvider::tokenRequest(QMap<QString, QString> parameters) const
{
    parameters.insert(QStringLiteral("client_id"), clientID);
    if (clientSecret)
        parameters.insert(QStringLiteral("client_secret"), *clientSecret);
    HttpRequest request;
    request.url = tokenURL;
    request.method = "POST";
    request.setHeader("Accept", "application/json");
    request.setHeader("User-Agent", "Tollix");
    if (tokenBody == TokenBody::json) {
        QJsonObject object;
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            object.insert(it.key(), it.value());
        request.setHeader("Content-Type", "application/json");
        request.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    } else {
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
        request.body = formURLEncoded(parameters).toUtf8();
    }
    return request;
}

QCoro::Task<OAuthGrant> OAuthProvider::requestGrant(HttpRequest request, TrackerHTTP http,
                                                    std::optional<OAuthGrant> previous,
                                                    QDateTime now) const
{
    return requestGrantWith(*this, std::move(request), std::move(http), std::move(previous),
                            std::move(now));
}

// The coroutines work on a copy of the provider, so a caller may let its own go.
QCoro::Task<OAuthGrant> requestGrantWith(OAuthProvider provider, HttpRequest request,
                                         TrackerHTTP http, std::optional<OAuthGrant> previous,
                                         QDateTime now)
{
    const QString name = provider.name;
    const TrackerHTTP::Result result = co_await http.send(std::move(request));
    const int status = result.response.statusCode;
    const QJsonObject answer = UntypedJson::object(result.body).value_or(QJsonObject());
    const std::optional<QString> access =
        UntypedJson::string(answer, QStringLiteral("access_token"));
    if (status >= 200 && status <= 299 && access && !access->isEmpty()) {
        OAuthGrant grant{*access, UntypedJson::string(answer, QStringLiteral("refresh_token")),
                         std::nullopt};
        if (!grant.refreshToken && previous)
            grant.refreshToken = previous->refreshToken;
        if (const std::optional<double> seconds = lifetime(answer))
            if (const auto held = net::tokenLifetime(*seconds))
                grant.expiresAt = now.addMSecs(held->count());
        co_return grant;
    }
    const QString detail =
        UntypedJson::string(answer, QStringLiteral("error_description"))
            .value_or(UntypedJson::string(answer, QStringLiteral("error"))
                          .value_or(QStringLiteral("HTTP ") + QString::number(status)));
    if (!previous)
        throw TrackerError::notConfigured(name + QStringLiteral(" didn't finish signing in: ") +
                                          detail);
    throw TrackerError::notConfigured(name + QStringLiteral(" ended Tollix's sign-in (") + detail +
                                      QStringLiteral("). Sign in to ") + name +
                                      QStringLiteral(" again in the project's settings."));
}

QCoro::Task<OAuthGrant> OAuthProvider::refresh(OAuthGrant grant, TrackerHTTP http,
                                               const platform::Clock *clock) const
{
    return refreshWith(*this, std::move(grant), std::move(http), clock);
}

QCoro::Task<OAuthGrant> refreshWith(OAuthProvider provider, OAuthGrant grant, TrackerHTTP http,
                                    const platform::Clock *clock)
{
    const QDateTime now = (clock ? *clock : platform::Clock::system()).now();
    if (!grant.refreshToken)
        co_return grant;
    QMap<QString, QString> parameters;
    parameters.insert(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    parameters.insert(QStringLiteral("refresh_token"), *grant.refreshToken);
    HttpRequest request = provider.tokenRequest(std::move(parameters));
    co_return co_await requestGrantWith(provider, std::move(request), std::move(http), grant, now);
}

QString formURLEncoded(const QMap<QString, QString> &parameters)
{
    QStringList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        pairs.append(it.key() + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
    return pairs.join(u'&');
}

QString pkceChallenge(const QString &verifier)
{
    const QByteArray digest =
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomURLSafeString(int length)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(64)]));
    return text;
}

OAuthCallbackResult parseOAuthCallback(const QUrl &url, const QString &expectedRedirect,
                                       const QString &state)
{
    const OAuthCallbackResult invalid;
    if (!url.isValid())
        return invalid;
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    const QString bare = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    if (bare != expectedRedirect)
        return invalid;
    if (!hasQueryItem(items, QStringLiteral("state")) ||
        queryValue(items, QStringLiteral("state")) != state)
        return invalid;
    if (hasQueryItem(items, QStringLiteral("error"))) {
        const QString text = hasQueryItem(items, QStringLiteral("error_description"))
                                 ? queryValue(items, QStringLiteral("error_description"))
                                 : queryValue(items, QStringLiteral("error"));
        return {OAuthCallbackResult::Kind::error, text};
    }
    if (!hasQueryItem(items, QStringLiteral("code")))
        return invalid;
    return {OAuthCallbackResult::Kind::code, queryValue(items, QStringLiteral("code"))};
}

} // namespace tollix
