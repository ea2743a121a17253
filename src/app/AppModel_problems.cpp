#include "app/AppModel.h"

#include "app/AppWindows.h"
#include "app/permissions/PermissionsController.h"

namespace tollix {

void AppModel::openProblemPlace(const FixableProblem::Place &place)
{
    const auto *project = std::get_if<FixableProblem::ProjectPlace>(&place);
    if (!project) {
        permissions().refreshPermissions();
        return;
    }
    if (project->projectID && projectWithID(project->projectID))
        setActiveProjectID(project->projectID);
    if (m_services.windows)
        m_services.windows->showProjectWindow(project->section);
}

FixableProblem::Place AppModel::analysisSettingsPlace(const BugCapture &capture) const
{
    std::optional<Project> project;
    if (const auto owner = session(capture.sessionID))
        project = projectForSession(*owner);
    return FixableProblem::ProjectPlace{ProjectSection::analysis,
                                        project ? std::optional<QUuid>(project->id) : std::nullopt};
}

} // namespace tollix
