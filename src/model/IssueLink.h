#pragma once

#include "model/UrlText.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace tollix {

// One issue filed in a tracker for a capture. Two links made separately for
// the same issue differ in id and createdAt.
struct IssueLink
{
    QUuid id;
    // The tracker's IssueProvider text: "github", "gitlab", "jira" or "linear".
    QString tracker;
    // The issue's short name, such as "#12" or an issue key.
    QString identifier;
    UrlText url;
    // When the link was made.
    QDateTime createdAt;

    bool operator==(const IssueLink &) const = default;

    // A new link with a new id, made now.
    static IssueLink create(const QString &tracker, const QString &identifier, const QUrl &url);

    // Every key is required; url must be an absolute http or https address.
    static IssueLink fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const IssueLink &link, size_t seed = 0);

} // namespace tollix
