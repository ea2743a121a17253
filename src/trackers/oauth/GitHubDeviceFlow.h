#pragma once

#include "platform/clock/Clock.h"
#include "trackers/model/TrackerHTTP.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>

namespace tollix {

// GitHub's OAuth device flow: ask for a user code, let the user enter it on
// GitHub's page, poll until GitHub hands out the token. The token has no
// expiry and no refresh. Failures are TrackerError (notConfigured);
// cancellation of the wait between polls is CancellationError.
class GitHubDeviceFlow
{
public:
    // Waits that many seconds; throws CancellationError when cancelled. An
    // empty one is defaultSleep().
    using Sleep = std::function<QCoro::Task<>(double seconds)>;

    struct Code
    {
        QString deviceCode;
        QString userCode;
        QUrl verificationURL;
        double interval = 5;
        QDateTime expiresAt;

        bool operator==(const Code &) const = default;
    };

    static QUrl publicHost() { return QUrl(QStringLiteral("https://github.com")); }

    GitHubDeviceFlow(QString clientID, QUrl host, TrackerHTTP http, Sleep sleep = {},
                     const platform::Clock *clock = nullptr);

    QCoro::Task<Code> start(QDateTime now) const;
    // Returns only when GitHub grants the token.
    QCoro::Task<QString> poll(Code code) const;

    // Sleeps on a timer, ended early by cancellation's CancellationError.
    static Sleep defaultSleep(CancellationToken cancellation = {});
    static QString errorText(const QJsonObject &answer);

private:
    // The coroutines work on a copy, so a caller may let its flow go.
    static QCoro::Task<Code> startWith(GitHubDeviceFlow flow, QDateTime now);
    static QCoro::Task<QString> pollWith(GitHubDeviceFlow flow, Code code);
    QCoro::Task<QJsonObject> post(QString path, QMap<QString, QString> parameters) const;
    QDateTime now() const;

    QString m_clientID;
    QUrl m_host;
    TrackerHTTP m_http;
    Sleep m_sleep;
    const platform::Clock *m_clock;
};

} // namespace tollix
