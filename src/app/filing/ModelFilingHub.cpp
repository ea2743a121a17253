#include "app/filing/ModelFilingHub.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"

#include "app/AppModel.h"
#include "app/library/BugFilesController.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"

namespace tollix {

std::optional<BugCapture> ModelFilingHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

QList<BugCapture> ModelFilingHub::bugs() const
{
    return m_model.library().bugs();
}

void ModelFilingHub::updateBug(const BugCapture &capture)
{
    m_model.library().updateBug(capture);
}

std::optional<Session> ModelFilingHub::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

std::optional<Project> ModelFilingHub::projectForSession(const Session &session) const
{
    return m_model.library().projectForSession(session);
}

QList<Project> ModelFilingHub::projects() const
{
    return m_model.library().projects();
}

void ModelFilingHub::editProject(const QUuid &id, const std::function<void(Project &)> &change)
{
    m_model.library().editProject(id, change);
}

QList<InputEvent> ModelFilingHub::events(const BugCapture &capture)
{
    return m_model.captureEvents().events(capture);
}

std::optional<QString> ModelFilingHub::evidenceImageURL(const BugCapture &capture) const
{
    return m_model.bugFiles().evidenceImageURL(capture);
}

std::optional<QString> ModelFilingHub::evidenceClipURL(const BugCapture &capture) const
{
    return m_model.bugFiles().evidenceClipURL(capture);
}

QCoro::Task<IssueLink> ModelFilingHub::fileGitHubIssue(QUuid id)
{
    return m_model.bugFiles().fileGitHubIssue(id);
}

void ModelFilingHub::reportProblem(const FixableProblem &problem, bool toastAllowed,
                                   double duration)
{
    m_model.fixableProblems().reportProblem(problem, toastAllowed, duration);
}

void ModelFilingHub::clearProblem(FixableProblem::Key key)
{
    m_model.fixableProblems().clearProblem(key);
}

QString ModelFilingHub::redactedFailure(const QString &text) const
{
    return m_model.redactedFailure(text);
}

} // namespace tollix
