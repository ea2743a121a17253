#pragma once

#include "trackers/model/TrackerHTTP.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace tollix {

// The Jira Cloud sites an Atlassian sign-in reaches, from the API gateway's
// accessible-resources list.
struct AtlassianSite
{
    QString id;
    QString name;
    QString url;

    bool operator==(const AtlassianSite &) const = default;

    // Atlassian's API gateway.
    static QUrl defaultGateway() { return QUrl(QStringLiteral("https://api.atlassian.com")); }

    // Entries without an id or a url are skipped; a missing name reads as
    // the url. Throws TrackerError: unauthorized when Atlassian refused the
    // token, invalidResponse for any other failure or for something else
    // than the list, and the HTTP layer's errors.
    static QCoro::Task<QList<AtlassianSite>> accessibleSites(QString accessToken, QUrl gateway,
                                                             TrackerHTTP http);
};

} // namespace tollix
