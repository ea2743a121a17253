#include "app/library/ModelLibraryHealthHub.h"

#include "app/AppModel.h"
#include "app/projects/ProjectsController.h"

namespace tollix {

std::optional<BugCapture> ModelLibraryHealthHub::bug(const QUuid &id) const
{
    return m_model.bug(id);
}

std::optional<Session> ModelLibraryHealthHub::session(const QUuid &id) const
{
    return m_model.session(id);
}

bool ModelLibraryHealthHub::hasStartedUp() const
{
    return m_model.hasStartedUp();
}

bool ModelLibraryHealthHub::retryUnsavedProjects()
{
    return m_model.projectsController().retryUnsavedSave();
}

} // namespace tollix
