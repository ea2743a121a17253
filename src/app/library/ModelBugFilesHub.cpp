#include "app/library/ModelBugFilesHub.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"

#include "app/AppModel.h"
#include "app/problems/ProblemsController.h"

namespace tollix {

std::optional<BugCapture> ModelBugFilesHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

std::optional<Session> ModelBugFilesHub::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

std::optional<Project> ModelBugFilesHub::projectForSession(const Session &session) const
{
    return m_model.library().projectForSession(session);
}

void ModelBugFilesHub::replaceBug(const BugCapture &capture)
{
    m_model.library().updateBug(capture);
}

QList<InputEvent> ModelBugFilesHub::events(const BugCapture &capture)
{
    return m_model.captureEvents().events(capture);
}

void ModelBugFilesHub::clearProblem(FixableProblem::Key key)
{
    m_model.fixableProblems().clearProblem(key);
}

} // namespace tollix
