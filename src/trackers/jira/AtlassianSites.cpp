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
    QString path = gateway.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    request.url.setPath(path + QStringLiteral("/oauth/token/accessible-resources"));
    request.method = "GET";
    request.setHeader("Authorization", "Bearer " + accessToken.toUtf8());
    request.setHeader("Accept", "application/json");
    const TrackerHTTP::Result answer = co_await http.send(std::move(request));
    if (answer.response.statusCode == 401)
        throw TrackerError::unauthorized();
    const std::optional<QJsonArray> list =
        answer.response.isSuccess() ? UntypedJson::array(answer.body) : std::optional<QJsonArray>();
    const bool allObjects = list && std::all_of(list->begin(), list->end(),
                                                [](const QJsonValue &v) { return v.isObject(); });
    if (!allObjects)
        throw TrackerError::invalidResponse(
            QStringLiteral("Atlassian didn't list the sites this sign-in reaches"));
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
