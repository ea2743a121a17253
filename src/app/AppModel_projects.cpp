#include "app/AppModel.h"

#include "app/ProblemsController.h"
#include "model/AppLog.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

namespace tollix {

std::optional<Project> AppModel::projectWithID(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    for (const Project &project : m_projects) {
        if (project.id == *id)
            return project;
    }
    return std::nullopt;
}

std::optional<Project> AppModel::projectForSession(const Session &session) const
{
    if (auto project = projectWithID(session.projectID))
        return project;
    if (m_projects.isEmpty())
        return std::nullopt;
    return m_projects.first();
}

std::optional<Project> AppModel::activeProject() const
{
    if (auto project = projectWithID(m_activeProjectID))
        return project;
    if (m_projects.isEmpty())
        return std::nullopt;
    return m_projects.first();
}

void AppModel::saveProjects()
{
    try {
        m_store.saveProjects(m_projects);
        m_projectsUnsaved = false;
        retryUnsavedWrites();
    } catch (const LibraryError &error) {
        AppLog::store().error(QStringLiteral("Saving projects failed: %1"), error.description());
        keepProjectsUnsaved();
        fixableProblems().reportLibraryWriteFailure(
            QStringLiteral("Saving your projects failed: ") + error.description() +
            QStringLiteral(". Your edits may not be saved. Check the disk "
                           "has space and that the library folder is "
                           "writable."));
    }
}

} // namespace tollix
