#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace tollix::platform {

// The configuration file that holds the application's OAuth client
// registrations (trackers, the ChatGPT account): never built into the
// program, set up by whoever installs it.
inline QString oauthAppsFilePath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("tollix/oauth-apps.json"));
}

} // namespace tollix::platform
