#include "app/AppModel.h"

#include "app/library/CaptureLibrary.h"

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
    if (project->projectID && library().projectWithID(project->projectID))
        library().setActiveProjectID(project->projectID);
    if (m_services.windows)
        m_services.windows->showProjectWindow(project->section);
}

FixableProblem::Place AppModel::analysisSettingsPlace(const BugCapture &capture) const
{
    std::optional<Project> project;
    if (const auto owner = library().session(capture.sessionID))
        project = library().projectForSession(*owner);
    return FixableProblem::ProjectPlace{ProjectSection::analysis,
                                        project ? std::optional<QUuid>(project->id) : std::nullopt};
}

} // namespace tollix
