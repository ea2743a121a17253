#pragma once

#include <QDir>
#include <QJsonObject>
#include <QJsonValue>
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

// A registration's text member, trimmed; empty when missing or not text.
inline QString oauthAppsField(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString().trimmed() : QString();
}

} // namespace tollix::platform
