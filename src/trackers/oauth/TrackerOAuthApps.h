#pragma once

#include "model/IssueProvider.h"

#include <QByteArray>
#include <QString>

namespace tollix {

// The application's OAuth client registrations with the trackers. They are
// never built into the program: they come from the configuration file
// $XDG_CONFIG_HOME/tollix/oauth-apps.json, read once at start-up, a JSON
// object with the string members "gitLabClientID", "gitHubClientID",
// "linearClientID", "jiraClientID" and "jiraClientSecret". A member that is
// missing or not a string is empty, and an empty registration means sign-in
// is not offered for that tracker (its token fields remain).
struct TrackerOAuthApps
{
    QString gitLabClientID;
    QString gitHubClientID;
    QString linearClientID;
    QString jiraClientID;
    QString jiraClientSecret;

    bool operator==(const TrackerOAuthApps &) const = default;

    // The process-wide registrations, read from the file on first use.
    static const TrackerOAuthApps &current();
    static QString configurationPath();
    // Values are trimmed; anything unreadable counts as unset.
    static TrackerOAuthApps fromJson(const QByteArray &json);
    static TrackerOAuthApps read(const QString &path);

    bool isConfigured(IssueProvider provider) const;
};

} // namespace tollix
