#pragma once

#include "model/Project.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tollix::test {

// What a fake port answers as the active project: the one with the active
// id, else the first; none without projects.
inline std::optional<Project> activeOrFirst(const QList<Project> &projects,
                                            const std::optional<QUuid> &activeID)
{
    for (const Project &project : projects)
        if (project.id == activeID)
            return project;
    return projects.isEmpty() ? std::nullopt : std::optional(projects.first());
}

} // namespace tollix::test
