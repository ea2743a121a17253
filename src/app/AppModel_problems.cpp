#include "app/AppModel.h"

#include "app/AppWindows.h"
#include "app/ProblemsController.h"

namespace tollix {

const AppModel::ProblemMap &AppModel::problems() const
{
    return m_problems->problems();
}

void AppModel::setProblems(const ProblemMap &value)
{
    m_problems->setProblems(value);
}

void AppModel::reportProblem(const FixableProblem &problem, bool toastAllowed, double duration)
{
    m_problems->reportProblem(problem, toastAllowed, duration);
}

void AppModel::clearProblem(FixableProblem::Key key)
{
    m_problems->clearProblem(key);
}

void AppModel::openProblemPlace(const FixableProblem::Place &place)
{
    const auto *project = std::get_if<FixableProblem::ProjectPlace>(&place);
    if (!project) {
        refreshPermissions();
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

void AppModel::reportLibraryWriteFailure(const QString &message)
{
    m_problems->reportLibraryWriteFailure(message);
}

void AppModel::reportCaptureWriteFailure(const QString &verb, const BugCapture &capture,
                                         const QString &reason)
{
    m_problems->reportCaptureWriteFailure(verb, capture, reason);
}

} // namespace tollix
