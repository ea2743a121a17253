#include "app/library/ModelBugListHub.h"

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"

namespace tollix {

const QList<Project> &ModelBugListHub::projects() const
{
    return m_model.library().projects();
}

const QList<Session> &ModelBugListHub::sessions() const
{
    return m_model.library().sessions();
}

const QList<BugCapture> &ModelBugListHub::bugs() const
{
    return m_model.library().bugs();
}

std::optional<QUuid> ModelBugListHub::activeSessionID() const
{
    return m_model.activeRecording().activeSessionID();
}

std::optional<Project> ModelBugListHub::projectForSession(const Session &session) const
{
    return m_model.library().projectForSession(session);
}

std::optional<QString> ModelBugListHub::bugFolderURL(const BugCapture &capture) const
{
    return m_model.library().bugFolderURL(capture);
}

} // namespace tollix
