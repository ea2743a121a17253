#include "trackers/jira/AtlassianSites.h"

#include "trackers/model/TrackerError.h"
#include "trackers/model/UntypedJson.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tollix {

QCoro::Task<QList<AtlassianSite>> AtlassianSite::accessibleSites(QString accessToken, QUrl gateway,
                                                                 TrackerHTTP http)
{
    HttpRequest request;
    request.url = gateway;
    request.url.setPath(QStringLiteral("/oauth/token/accessible-resources"));
    request.method = "GET";
    request.setHeader("Authorization", "Bearer " + accessToken.toUtf8());
    request.setHeader("Accept", "application/json");
    const TrackerHTTP::Result answer = co_await http.send(std::move(request));
    const std::optional<QJsonArray> list =
        answer.response.isSuccess() ? UntypedJson::array(answer.body) : std::optional<QJsonArray>();
    if (!list)
        throw TrackerError::notConfigured(
            QStringLiteral("Atlassian didn't list the sites this sign-in reaches. Sign in again."));
    QList<AtlassianSite> sites;
    for (const QJsonValue &value : *list) {
        const QJsonObject entry = value.toObject();
        const std::optional<QString> id = UntypedJson::string(entry, QStringLiteral("id"));
        const std::optional<QString> url = UntypedJson::string(entry, QStringLiteral("url"));
        if (!id || !url)
            continue;
        sites.append(
            {*id, UntypedJson::string(entry, QStringLiteral("name")).value_or(*url), *url});
    }
    co_return sites;
}

} // namespace tollix
