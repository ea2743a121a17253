#include "app/AppModel.h"

#include "app/projects/ProjectsController.h"

namespace tollix {

const QList<Project> &AppModel::projects() const
{
    return projectsController().projects();
}

void AppModel::setProjects(const QList<Project> &value)
{
    projectsController().setProjects(value);
}

const std::optional<QUuid> &AppModel::activeProjectID() const
{
    return projectsController().activeProjectID();
}

void AppModel::setActiveProjectID(const std::optional<QUuid> &value)
{
    projectsController().setActiveProjectID(value);
}

std::optional<Project> AppModel::projectWithID(const std::optional<QUuid> &id) const
{
    return projectsController().projectWithID(id);
}

std::optional<Project> AppModel::projectForSession(const Session &session) const
{
    return projectsController().projectForSession(session);
}

std::optional<Project> AppModel::activeProject() const
{
    return projectsController().activeProject();
}

} // namespace tollix
