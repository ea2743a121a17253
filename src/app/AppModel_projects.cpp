#include "app/AppModel.h"

#include "app/ProjectsController.h"

namespace tollix {

const QList<Project> &AppModel::projects() const
{
    return m_projectsController->projects();
}

void AppModel::setProjects(const QList<Project> &value)
{
    m_projectsController->setProjects(value);
}

const std::optional<QUuid> &AppModel::activeProjectID() const
{
    return m_projectsController->activeProjectID();
}

void AppModel::setActiveProjectID(const std::optional<QUuid> &value)
{
    m_projectsController->setActiveProjectID(value);
}

std::optional<Project> AppModel::projectWithID(const std::optional<QUuid> &id) const
{
    return m_projectsController->projectWithID(id);
}

std::optional<Project> AppModel::projectForSession(const Session &session) const
{
    return m_projectsController->projectForSession(session);
}

std::optional<Project> AppModel::activeProject() const
{
    return m_projectsController->activeProject();
}

} // namespace tollix
