#include "trackers/oauth/TrackerOAuthApps.h"

#include "platform/auth/OAuthAppsFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tollix {

namespace {

QString field(const QJsonObject &object, const char *key)
{
    return platform::oauthAppsField(object, key);
}

} // namespace

const TrackerOAuthApps &TrackerOAuthApps::current()
{
    static const TrackerOAuthApps apps = read(configurationPath());
    return apps;
}

QString TrackerOAuthApps::configurationPath()
{
    return platform::oauthAppsFilePath();
}

TrackerOAuthApps TrackerOAuthApps::fromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return {};
    const QJsonObject object = document.object();
    return {field(object, "gitLabClientID"), field(object, "gitHubClientID"),
            field(object, "linearClientID"), field(object, "jiraClientID"),
            field(object, "jiraClientSecret")};
}

TrackerOAuthApps TrackerOAuthApps::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromJson(file.readAll());
}

bool TrackerOAuthApps::isConfigured(IssueProvider provider) const
{
    switch (provider) {
    case IssueProvider::linear:
        return !linearClientID.isEmpty();
    case IssueProvider::github:
        return !gitHubClientID.isEmpty();
    case IssueProvider::gitlab:
        return !gitLabClientID.isEmpty();
    case IssueProvider::jira:
        return !jiraClientID.isEmpty() && !jiraClientSecret.isEmpty();
    }
    return false;
}

} // namespace tollix
