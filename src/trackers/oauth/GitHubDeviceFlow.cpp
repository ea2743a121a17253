#include "trackers/oauth/GitHubDeviceFlow.h"

#include "model/CancellationError.h"
#include "model/Wakeup.h"
#include "platform/net/TokenLifetime.h"
#include "trackers/model/TrackerError.h"
#include "trackers/model/UntypedJson.h"
#include "trackers/oauth/OAuthProvider.h"

#include <QTimer>

#include <cmath>

namespace tollix {

namespace {

const QString expiredText = QStringLiteral("The GitHub code expired. Sign in again.");

std::optional<double> number(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

} // namespace

GitHubDeviceFlow::GitHubDeviceFlow(QString clientID, QUrl host, TrackerHTTP http, Sleep sleep,
                                   const platform::Clock *clock)
    : m_clientID(std::move(clientID)), m_host(std::move(host)), m_http(std::move(http)),
      m_sleep(sleep ? std::move(sleep) : defaultSleep()), m_clock(clock)
{}

QDateTime GitHubDeviceFlow::now() const
{
    return (m_clock ? *m_clock : platform::Clock::system()).now();
}

QString GitHubDeviceFlow::errorText(const QJsonObject &answer)
{
    return UntypedJson::string(answer, QStringLiteral("error_description"))
        .value_or(UntypedJson::string(answer, QStringLiteral("error"))
                      .value_or(QStringLiteral("no reply")));
}

QCoro::Task<QJsonObject> GitHubDeviceFlow::post(QString path,
                                                QMap<QString, QString> parameters) const
{
    HttpRequest request;
    const QUrl joined(m_host.toString() + path, QUrl::StrictMode);
    request.url = joined.isValid() ? joined : m_host;
    request.method = "POST";
    request.setHeader("Accept", "application/json");
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setHeader("User-Agent", "Tollix");
    request.body = formURLEncoded(parameters).toUtf8();
    const TrackerHTTP::Result result = co_await m_http.send(std::move(request));
    if (std::optional<QJsonObject> answer = UntypedJson::object(result.body))
        co_return *answer;
    QJsonObject failure;
    failure.insert(QStringLiteral("error"),
                   QStringLiteral("HTTP ") + QString::number(result.response.statusCode));
    co_return failure;
}

QCoro::Task<GitHubDeviceFlow::Code> GitHubDeviceFlow::start(QDateTime now) const
{
    return startWith(*this, std::move(now));
}

QCoro::Task<GitHubDeviceFlow::Code> GitHubDeviceFlow::startWith(GitHubDeviceFlow flow,
                                                                QDateTime now)
{
    const QString path = QStringLiteral("/login/device/code");
    QMap<QString, QString> parameters;
    parameters.insert(QStringLiteral("client_id"), flow.m_clientID);
    parameters.insert(QStringLiteral("scope"), QStringLiteral("repo"));
    const QJsonObject answer = co_await flow.post(path, std::move(parameters));
    const std::optional<QString> device =
        UntypedJson::string(answer, QStringLiteral("device_code"));
    const std::optional<QString> user = UntypedJson::string(answer, QStringLiteral("user_code"));
    const std::optional<QString> page =
        UntypedJson::string(answer, QStringLiteral("verification_uri"));
    const QUrl verification = page ? QUrl(*page, QUrl::StrictMode) : QUrl();
    if (!device || !user || !verification.isValid() || verification.isRelative())
        throw TrackerError::notConfigured(QStringLiteral("GitHub didn't start signing in: ") +
                                          errorText(answer));
    const double interval = number(answer, QStringLiteral("interval")).value_or(5);
    const double lifetime = number(answer, QStringLiteral("expires_in")).value_or(900);
    const std::chrono::milliseconds held =
        net::tokenLifetime(lifetime).value_or(std::chrono::seconds(900));
    co_return Code{*device, *user, verification, interval, now.addMSecs(held.count())};
}

QCoro::Task<QString> GitHubDeviceFlow::poll(Code code) const
{
    return pollWith(*this, std::move(code));
}

QCoro::Task<QString> GitHubDeviceFlow::pollWith(GitHubDeviceFlow flow, Code code)
{
    const QString tokenPath = QStringLiteral("/login/oauth/access_token");
    double interval = code.interval;
    for (;;) {
        co_await flow.m_sleep(interval);
        if (flow.now() >= code.expiresAt)
            throw TrackerError::notConfigured(expiredText);
        QMap<QString, QString> parameters;
        parameters.insert(QStringLiteral("client_id"), flow.m_clientID);
        parameters.insert(QStringLiteral("device_code"), code.deviceCode);
        parameters.insert(QStringLiteral("grant_type"),
                          QStringLiteral("urn:ietf:params:oauth:grant-type:device_code"));
        const QJsonObject answer = co_await flow.post(tokenPath, std::move(parameters));
        const std::optional<QString> token =
            UntypedJson::string(answer, QStringLiteral("access_token"));
        if (token && !token->isEmpty())
            co_return *token;
        const QString error =
            UntypedJson::string(answer, QStringLiteral("error")).value_or(QString());
        if (error == u"authorization_pending")
            continue;
        if (error == u"slow_down") {
            interval = number(answer, QStringLiteral("interval")).value_or(interval + 5);
            continue;
        }
        if (error == u"expired_token")
            throw TrackerError::notConfigured(expiredText);
        if (error == u"access_denied")
            throw TrackerError::notConfigured(QStringLiteral("GitHub sign-in was declined."));
        throw TrackerError::notConfigured(QStringLiteral("GitHub didn't finish signing in: ") +
                                          errorText(answer));
    }
}

namespace {

QCoro::Task<> sleepFor(double seconds, CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    // Not finite or negative waits nothing; a huge one is capped at a day.
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 86'400.0) : 0.0;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(std::chrono::milliseconds(qint64(std::llround(bounded * 1000.0))));
    const CancellationToken::Subscription subscription = cancellation.onCancel([&timer] {
        QMetaObject::invokeMethod(
            &timer,
            [&timer] {
                timer.setInterval(0);
                timer.start();
            },
            Qt::QueuedConnection);
    });
    Wakeup finished;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&finished] { finished.wake(); });
    timer.start();
    co_await finished.wait();
    cancellation.throwIfCancelled();
}

} // namespace

GitHubDeviceFlow::Sleep GitHubDeviceFlow::defaultSleep(CancellationToken cancellation)
{
    return [cancellation](double seconds) { return sleepFor(seconds, cancellation); };
}

} // namespace tollix
