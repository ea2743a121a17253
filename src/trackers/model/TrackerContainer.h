#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tollix {

// A place that issues are filed into: a project (GitLab, Jira) or a team
// (Linear). Lists and pickers tell containers apart by id.
struct TrackerContainer
{
    // The tracker's identifier, used in its requests.
    QString id;
    // The short project or team key the tracker shows; may be empty.
    QString key;
    QString name;
    // The container's page in the tracker's web interface.
    std::optional<QUrl> webURL;

    bool operator==(const TrackerContainer &) const = default;
};

size_t qHash(const TrackerContainer &container, size_t seed = 0);

} // namespace tollix
