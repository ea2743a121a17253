#pragma once

#include "model/Project.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

namespace tollix {

// The whole content of projects.json: every project of the library, in the
// application model's order.
struct ProjectsFile
{
    QList<Project> projects;

    friend bool operator==(const ProjectsFile &, const ProjectsFile &) = default;

    // {"projects": [...]}, also for an empty list.
    QJsonObject toJson() const;
    // Throws json::DecodeError when the top level is not an object. The list
    // is read whole: a missing `projects`, one that is not a list, or one
    // project without a readable id gives an empty list.
    static ProjectsFile fromJson(const QJsonValue &value,
                                 const platform::Clock &clock = platform::Clock::system());
};

size_t qHash(const ProjectsFile &file, size_t seed = 0);

} // namespace tollix
