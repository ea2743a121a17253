#include "app/library/ModelBugListHub.h"

#include "app/AppModel.h"

namespace tollix {

const QList<Project> &ModelBugListHub::projects() const
{
    return m_model.projects();
}

const QList<Session> &ModelBugListHub::sessions() const
{
    return m_model.sessions();
}

const QList<BugCapture> &ModelBugListHub::bugs() const
{
    return m_model.bugs();
}

std::optional<QUuid> ModelBugListHub::activeSessionID() const
{
    return m_model.activeSessionID();
}

std::optional<Project> ModelBugListHub::projectForSession(const Session &session) const
{
    return m_model.projectForSession(session);
}

std::optional<QString> ModelBugListHub::bugFolderURL(const BugCapture &capture) const
{
    return m_model.bugFolderURL(capture);
}

void ModelBugListHub::select(const std::optional<QUuid> &projectID, const QUuid &sessionID,
                             const QUuid &bugID)
{
    m_model.setSelectedProjectID(projectID);
    m_model.setSelectedSessionID(sessionID);
    m_model.setSelectedBugID(bugID);
}

void ModelBugListHub::openBugsWindow()
{
    m_model.openBugsWindow();
}

} // namespace tollix
