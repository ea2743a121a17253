#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tollix {

// A newly filed issue.
struct CreatedIssue
{
    // The issue's key or number as the tracker shows it.
    QString identifier;
    QUrl url;
    // One note for each part of the draft the tracker did not take
    // (attachments, labels); empty when everything was applied.
    QStringList warnings;

    bool operator==(const CreatedIssue &) const = default;
};

} // namespace tollix
